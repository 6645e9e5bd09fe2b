#pragma once
// Helpers shared by the tests.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_path.h"

namespace zelm::test {

// A fresh folder under the system's temporary folder, removed at destruction.
// Its name holds Japanese characters and a space, so every test that writes
// files shows that such folders work. Names joined with / are UTF-8.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / pathFromUtf8(name); }

private:
    std::filesystem::path path_;
};

// Program text (CP932) from UTF-8 source text, for comparing messages.
std::string sjis(std::string_view utf8);

}  // namespace zelm::test
