/*
 * Gives tests scratch folders, whole-file reads and writes, converted or rendered text, and
 * control over environment variables. TempDir and ScopedEnvironment undo their work when they go
 * out of scope. runTestsInJapanese sets the language for the whole process, and a
 * ScopedEnvironment made later returns to it.
 */
#include "support/test_support.h"

#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

#include "base/cp932.h"
#include "base/messages.h"

namespace zelm::test {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    // The random number keeps test processes apart, the counter the folders within one.
    path_ = std::filesystem::temp_directory_path() /
            pathFromUtf8("zelm テスト " + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code error;
    // The error_code form reports a failed removal without throwing, which would end the program
    // from a destructor.
    std::filesystem::remove_all(path_, error);
}

std::string sjis(std::string_view utf8) { return cp932FromUtf8(utf8); }

std::string rendered(const Message& message) { return messageText(message, chosenLanguage()); }

namespace {

// setenv and unsetenv, which Windows spells _putenv_s (an empty value unsets).
void setVariable(const char* name, const char* value) {
#ifdef _WIN32
    ::_putenv_s(name, value ? value : "");
#else
    if (value) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
#endif
}


}  // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // Copied before the change, because setting the variable may invalidate getenv's pointer. A
    // variable that was unset leaves saved_ empty, and the destructor unsets it again.
    if (const char* old = std::getenv(name)) saved_ = old;
    setVariable(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    setVariable(name_.c_str(), saved_ ? saved_->c_str() : nullptr);
}

void runTestsInJapanese() { setVariable("ZELM_LANG", "ja"); }

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as empty.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zelm::test
