/*
 * On Windows the wide command line is split anew and each argument converted, and a Utf8Console
 * swaps the console's output code page between its constructor and destructor. Elsewhere the
 * arguments are copied unchanged.
 */
#include "zelm/command_line.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace zelm {

#ifdef _WIN32

namespace {

std::string utf8FromWide(const wchar_t* wide) {
    // With length -1 the size counts the closing null: "abc" gives 4, cut to 3 below. An empty
    // text gives 1 and a failure 0.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}

}  // namespace

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(utf8FromWide(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

Utf8Console::Utf8Console() : previous_(::GetConsoleOutputCP()) {
    // A code page of 0 means the query failed, as without a console: nothing is set here or put
    // back later.
    if (previous_ != 0) ::SetConsoleOutputCP(CP_UTF8);
}

Utf8Console::~Utf8Console() {
    if (previous_ != 0) ::SetConsoleOutputCP(previous_);
}

#else

std::vector<std::string> utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

#endif

}  // namespace zelm
