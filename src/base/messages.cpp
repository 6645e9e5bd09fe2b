#include "base/messages.h"

#include "base/cp932.h"

namespace zelm {

std::string fileNameText(std::string_view nativeName) { return cp932FromUtf8(nativeName); }

std::string cannotWriteMessage(std::string_view nativeName) {
    return formatText(cp932FromUtf8("%sに書き込めませんでした"), fileNameText(nativeName).c_str());
}

std::string cannotReadMessage(std::string_view nativeName) {
    return formatText(cp932FromUtf8("%sが読み込めません"), fileNameText(nativeName).c_str());
}

std::string notEnoughRoomMessage() { return cp932FromUtf8("容量が足りません"); }

}  // namespace zelm
