#pragma once
// Helpers shared by the tests.

#include <filesystem>
#include <optional>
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

// Sets an environment variable (or unsets it, for nullptr) until destruction,
// then puts back what it was: for tests that choose the language.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// The tests assert the program's Japanese texts: every test main calls this
// first, and a test that checks English chooses it with a ScopedEnvironment.
void runTestsInJapanese();

// A whole file's bytes, and a file written whole from bytes.
std::string fileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zelm::test
