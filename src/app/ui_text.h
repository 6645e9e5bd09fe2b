#pragma once
// The program's texts are CP932; Qt wants QString. Every text shown in a
// widget goes through here.

#include <QString>

#include <string>
#include <string_view>

#include "base/cp932.h"

namespace zelm {

// Screen text from the program's own text (CP932).
inline QString uiText(std::string_view cp932) { return QString::fromStdString(utf8FromCp932(cp932)); }

// Screen text from a UTF-8 source literal, taken through CP932 so that the
// screen shows exactly what the program's text holds.
inline QString uiLiteral(std::string_view utf8) { return uiText(cp932FromUtf8(utf8)); }

}  // namespace zelm
