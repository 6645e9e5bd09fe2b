/*
 * Always answers nullopt, so the caller must find the language elsewhere.
 */
#include "base/system_language.h"

namespace zelm {

std::optional<Language> systemUiLanguage() { return std::nullopt; }

}  // namespace zelm
