#pragma once
// The language the operating system's own settings give the user, where the
// system has such a setting apart from the environment: on Windows, which
// sets no locale variables, the user's UI language. Elsewhere none: the
// locale variables say it.

#include <optional>

#include "base/messages.h"

namespace zelm {

std::optional<Language> systemUiLanguage();

}  // namespace zelm
