#pragma once
// The program's texts are UTF-8; Qt wants QString. Every text shown in a
// widget goes through here.

#include <QString>

#include <string>
#include <string_view>

#include "base/cp932.h"

namespace zelm {

// Screen text from the program's own text (UTF-8).
inline QString uiText(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Screen text from CP932 (the file dialogs' filters).
inline QString uiTextOfCp932(std::string_view cp932) { return uiText(utf8FromCp932(cp932)); }

// Screen text from a UTF-8 source literal.
inline QString uiLiteral(std::string_view utf8) { return uiText(utf8); }

}  // namespace zelm
