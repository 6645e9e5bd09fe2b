#pragma once
// File names between the program and the file system. Inside the program a
// name is UTF-8 on every platform; std::filesystem::path holds it in the
// system's own form (UTF-16 on Windows, where the wide file API is used).
// Every file the program opens or creates is named through here.

#include <filesystem>
#include <string>
#include <string_view>

namespace zelm {

// The path of a UTF-8 name (a command-line argument, a name from a change
// script once converted, a companion file's name).
std::filesystem::path pathFromUtf8(std::string_view utf8);

// A path's name as UTF-8, for messages and for forming further names.
std::string utf8FromPath(const std::filesystem::path& path);

// Whether two paths name the same file as the file system compares names:
// letter case counts, except on Windows, whose file systems take a letter and
// its capital as one. Only A to Z are folded: the names compared here differ
// in what follows a common title, which the program writes in ASCII. Defined
// with each system's file code (native_files_windows.cpp, native_files_posix.cpp).
bool sameFileName(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace zelm
