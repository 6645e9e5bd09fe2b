/*
 * Converts through char8_t strings, which std::filesystem takes as UTF-8 whatever the system's
 * narrow encoding is.
 */
#include "platform/file_path.h"

namespace zelm {

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace zelm
