#pragma once
// Texts between the program and Windows: the wide (UTF-16) calls take every
// character, whatever the ANSI code page of the machine.

#include <string>
#include <string_view>

namespace zelm {

std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);

// Screen text of the program's own text (UTF-8), and of the CP932 that the
// file dialogs' filters are written in.
inline std::wstring screenText(std::string_view utf8) { return wideFromUtf8(utf8); }
std::wstring screenTextOfCp932(std::string_view cp932);

}  // namespace zelm
