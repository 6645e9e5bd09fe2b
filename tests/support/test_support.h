#pragma once
// Helpers shared by the tests.

#include <filesystem>
#include <string>
#include <string_view>

namespace zelm::test {

// A fresh folder under the system's temporary folder, removed at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / std::string(name); }

private:
    std::filesystem::path path_;
};

// Program text (CP932) from UTF-8 source text, for comparing messages.
std::string sjis(std::string_view utf8);

// A whole file's bytes, and a file written whole from bytes.
std::string fileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zelm::test
