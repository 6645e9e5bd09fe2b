#pragma once
// Helpers shared by the tests.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"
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

// CP932 data from UTF-8 source text.
std::string sjis(std::string_view utf8);

// A message as the front ends show it, in the language of the environment.
std::string rendered(const Message& message);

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
