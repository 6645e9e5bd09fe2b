#pragma once
// Standard output and error of zelm on Windows. Written to a console, the
// program's UTF-8 goes through WriteConsoleW as UTF-16, so Japanese shows
// whatever the console's code page; written to a file or a pipe it stays the
// UTF-8 bytes, as on every other system. zelm.exe is a window program, which
// Windows starts without a console: with a batch subcommand it attaches to
// the console of the program that started it (cmd, PowerShell), if any, for
// the streams that were not sent elsewhere.

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace zelm {

// Writes to one Windows handle: UTF-16 through the console's own call where
// the handle is a console, the bytes unchanged otherwise. Keeps a sequence
// of UTF-8 that a write cut in two until its end arrives.
class HandleStreamBuffer : public std::streambuf {
public:
    explicit HandleStreamBuffer(void* handle) : handle_(handle) {}
    ~HandleStreamBuffer() override;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize count) override;
    int sync() override;

private:
    bool flushPending(bool complete);
    void* handle_;
    std::string pending_;
};

class ConsoleOutput {
public:
    // attachToParent: a window program's batch run, which looks for the
    // console of the program that started it.
    explicit ConsoleOutput(bool attachToParent);
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

    std::ostream& out() { return out_; }
    std::ostream& errors() { return errors_; }

private:
    void* openedConsole_ = nullptr;  // CONOUT$, where a stream had no handle of its own
    std::unique_ptr<HandleStreamBuffer> outBuffer_;
    std::unique_ptr<HandleStreamBuffer> errorBuffer_;
    std::ostream out_;
    std::ostream errors_;
};

// Whether a handle is a console (and not a file, a pipe or nothing).
bool isConsole(void* handle);

}  // namespace zelm
