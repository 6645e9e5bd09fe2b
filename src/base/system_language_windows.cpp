/*
 * Always gives a language, never nullopt: all but Japanese become English.
 */
#include "base/system_language.h"

#include <windows.h>

namespace zelm {

std::optional<Language> systemUiLanguage() {
    // PRIMARYLANGID masks off the sublanguage: 0x0411 compares as 0x11.
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese : Language::English;
}

}  // namespace zelm
