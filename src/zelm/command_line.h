#pragma once
// The process's command line as UTF-8, and a terminal that shows UTF-8.
// On Windows the arguments main receives are in the ANSI code page, which
// cannot hold every file name: they are taken from the wide command line
// instead. Elsewhere they are used as given (UTF-8 on this system's locales).

#include <string>
#include <vector>

namespace zelm {

std::vector<std::string> utf8Arguments(int argc, char** argv);

// While it lives, a Windows console shows the program's UTF-8 output (the
// messages the batch front end writes to stderr) as text; the console's own
// code page comes back afterwards. Output sent to a file or a pipe is UTF-8
// bytes on every platform. Does nothing elsewhere.
class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    [[maybe_unused]] unsigned int previous_ = 0;  // used on Windows only
};

}  // namespace zelm
