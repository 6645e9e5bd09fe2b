/*
 * Collects the program's UTF-8 output in a pending string and writes it to a Windows handle, as
 * UTF-16 for a console and as plain bytes for a file or pipe. Single characters arrive through
 * overflow, runs through xsputn and explicit flushes through sync; all of them end in
 * flushPending, which holds back a UTF-8 sequence still incomplete. ConsoleOutput picks the two
 * handles, opening the parent's console where a stream has none, and must drain both buffers
 * before it closes that console.
 */
#include "win32/console_output.h"

#include <windows.h>

#include "win32/win32_text.h"

namespace zelm {
namespace {

bool usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// The length of the longest prefix of `text` that ends with a whole UTF-8
// sequence.
std::size_t wholeSequences(const std::string& text) {
    // Steps back over continuation bytes to the last lead byte and compares the length it
    // announces with what is there. For 41 E3 81, back is 1 and the lead E3 wants three bytes, so
    // the result is 1 and E3 81 waits.
    std::size_t end = text.size();
    std::size_t back = 0;
    while (back < 4 && back < end && (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80) ++back;
    // Empty text, or nothing but continuation bytes: there is no lead byte to wait for, so all of
    // it may go.
    if (back == end) return end;
    const auto lead = static_cast<unsigned char>(text[end - 1 - back]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return back + 1 < length ? end - 1 - back : end;
}

}  // namespace

bool isConsole(void* handle) {
    DWORD mode = 0;
    // GetConsoleMode succeeds only for a console handle, which makes it the test; the mode itself
    // is not used.
    return usable(handle) && ::GetConsoleMode(handle, &mode) != 0;
}

// No more bytes can follow, so even an incomplete sequence is written now.
HandleStreamBuffer::~HandleStreamBuffer() { flushPending(true); }

// The buffer sets up no put area, so each single character comes here. A newline flushes;
// returning eof makes the stream report the failed write.
HandleStreamBuffer::int_type HandleStreamBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (c == '\n' && !flushPending(false)) return traits_type::eof();
    return c;
}

std::streamsize HandleStreamBuffer::xsputn(const char* s, std::streamsize count) {
    pending_.append(s, static_cast<std::size_t>(count));
    // Newlines inside a run do not flush; only the size does, or a later flush or single newline.
    if (pending_.size() >= 4096 && !flushPending(false)) return 0;
    return count;
}

int HandleStreamBuffer::sync() { return flushPending(false) ? 0 : -1; }

bool HandleStreamBuffer::flushPending(bool complete) {
    if (pending_.empty()) return true;
    if (!usable(handle_)) {
        pending_.clear();  // nowhere to go, as with a closed stream
        return true;
    }
    const std::size_t whole = complete ? pending_.size() : wholeSequences(pending_);
    bool written = true;
    if (isConsole(handle_)) {
        const std::wstring wide = wideFromUtf8(std::string_view(pending_).substr(0, whole));
        std::size_t done = 0;
        while (done < wide.size()) {
            DWORD count = 0;
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
            // A call may take fewer units than offered, so the loop goes on from the reported
            // count. A count of 0 ends it, since it would otherwise never finish.
            if (!::WriteConsoleW(handle_, wide.data() + done, chunk, &count, nullptr) || count == 0) {
                written = false;
                break;
            }
            done += count;
        }
    } else {
        std::size_t done = 0;
        while (done < whole) {
            DWORD count = 0;
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(whole - done, 1 << 20));
            if (!::WriteFile(handle_, pending_.data() + done, chunk, &count, nullptr) || count == 0) {
                written = false;
                break;
            }
            done += count;
        }
    }
    // What was tried is dropped even when the write failed, so it is not sent again; only the
    // held-back tail stays, at the front for the next bytes.
    pending_.erase(0, whole);
    return written;
}

namespace {

// Gives the stream's own handle if it has one, so a redirection is kept. Otherwise both streams
// share `openedConsole`: the first call that needs it opens it and the second finds it set.
HANDLE standardHandle(DWORD which, bool attachToParent, void*& openedConsole) {
    HANDLE handle = ::GetStdHandle(which);
    if (usable(handle) || !attachToParent) return handle;
    if (!openedConsole && (::AttachConsole(ATTACH_PARENT_PROCESS) || ::GetLastError() == ERROR_ACCESS_DENIED)) {
        // ERROR_ACCESS_DENIED: this process has a console already.
        openedConsole = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
        // Null is the single mark for no console, which the test above and the closing in the
        // destructor rely on.
        if (!usable(openedConsole)) openedConsole = nullptr;
    }
    return openedConsole;
}

}  // namespace

// `openedConsole_` is declared before the buffers, so it is already null when these initializers
// pass it by reference and may set it.
ConsoleOutput::ConsoleOutput(bool attachToParent)
    : outBuffer_(std::make_unique<HandleStreamBuffer>(standardHandle(STD_OUTPUT_HANDLE, attachToParent, openedConsole_))),
      errorBuffer_(std::make_unique<HandleStreamBuffer>(standardHandle(STD_ERROR_HANDLE, attachToParent, openedConsole_))),
      out_(outBuffer_.get()),
      errors_(errorBuffer_.get()) {}

// The order matters: destroying the buffers writes their last bytes, which needs the console
// handle still open. The streams outlive their buffers briefly, but an ostream's destructor does
// not touch its buffer. Handles from GetStdHandle are not closed here.
ConsoleOutput::~ConsoleOutput() {
    out_.flush();
    errors_.flush();
    outBuffer_.reset();
    errorBuffer_.reset();
    if (openedConsole_) ::CloseHandle(openedConsole_);
}

}  // namespace zelm
