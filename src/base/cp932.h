#pragma once
// The program's own text is CP932. Conversion to and from UTF-8 happens only
// at the edges (the screen, the terminal, file names), always through here.

#include <cstdio>
#include <string>
#include <string_view>

namespace zelm {

// Characters that have no counterpart become "?" (in CP932) or U+FFFD (in UTF-8).
std::string cp932FromUtf8(std::string_view utf8);
std::string utf8FromCp932(std::string_view cp932);

// Exact conversions for data: nullopt-like failure is reported by `ok`.
bool tryCp932FromUtf8(std::string_view utf8, std::string& out);
bool tryUtf8FromCp932(std::string_view cp932, std::string& out);

// Bytes of the data as a message shows them: whole CP932 characters as they
// are, every other byte (a control byte such as CR, a lead byte without its
// second byte, a pair that is no character) as <HH>, so a message never
// splices a byte into a character that the data does not hold.
std::string cp932ForMessage(std::string_view bytes);

// The first byte of a two-byte CP932 character, and the second.
inline bool isCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool isCp932TrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// printf-style formatting of a CP932 format string ("%sが読み込めません").
template <class... Args>
std::string formatText(const std::string& format, Args... args) {
    const int length = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (length <= 0) return {};
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), args...);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace zelm
