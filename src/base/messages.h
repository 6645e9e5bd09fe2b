#pragma once
// The messages that several commands share, formatted in the program's own
// text (CP932). File names arrive in the file system's encoding.

#include <string>
#include <string_view>

namespace zelm {

// A file name as the program's text shows it.
std::string fileNameText(std::string_view nativeName);

std::string cannotWriteMessage(std::string_view nativeName);  // "%sに書き込めませんでした"
std::string cannotReadMessage(std::string_view nativeName);   // "%sが読み込めません"
std::string notEnoughRoomMessage();                           // "容量が足りません"

}  // namespace zelm
