/*
 * Gives tests scratch folders, environment overrides, CP932 text and whole-file access. TempDir
 * and ScopedEnvironment act in their constructors and undo it in their destructors, so overrides
 * of one variable must end in the reverse of the order they began.
 */
#include "support/test_support.h"

#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

#include "base/cp932.h"

namespace zelm::test {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    // The counter separates folders within this process, the random number those of processes
    // running side by side.
    path_ = std::filesystem::temp_directory_path() /
            ("zelm-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code error;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, error);
}

std::string sjis(std::string_view utf8) { return cp932FromUtf8(utf8); }

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // Copied before the change, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    if (saved_) {
        ::setenv(name_.c_str(), saved_->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

void runTestsInJapanese() { ::setenv("ZELM_LANG", "ja", 1); }

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zelm::test
