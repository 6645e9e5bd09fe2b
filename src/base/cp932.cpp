/*
 * Converts text between CP932 and UTF-8 with iconv and prepares raw CP932 bytes for display in
 * messages. One shared loop serves both directions in two modes: the plain functions are lenient
 * and put a replacement where input cannot be converted, while the try functions stop there and
 * return false. cp932ForMessage runs the strict mode on one byte pair at a time to tell real
 * characters from stray bytes. Each conversion opens and closes its own iconv descriptor, so no
 * state passes between calls.
 */
#include "base/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace zelm {
namespace {

// Converts with iconv. On a byte sequence that cannot be converted, either
// stops (strict) or writes `replacement` and skips one input byte (lenient).
bool convert(const char* to, const char* from, std::string_view in, std::string& out, bool strict,
             std::string_view replacement) {
    // After a strict failure, out holds the text converted before the bad sequence. If iconv_open
    // fails it stays empty, and the lenient callers, which ignore the result, return an empty
    // string.
    out.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char buffer[1024];
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (r != static_cast<std::size_t>(-1)) continue;
        // A full buffer is no error: iconv has moved inPtr and inLeft past what it converted, so
        // the next round goes on from there.
        if (errno == E2BIG) continue;
        ok = false;
        if (strict) break;
        out.append(replacement);
        // Skip the offending input: one whole UTF-8 sequence, or one byte.
        std::size_t skip = 1;
        // Skipping the continuation bytes too gives one replacement per character: F0 9F 98 80
        // becomes a single "?", not four.
        if (std::string_view(from) == "UTF-8") {
            while (skip < inLeft && (static_cast<unsigned char>(inPtr[skip]) & 0xC0) == 0x80) ++skip;
        }
        inPtr += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return ok;
}

}  // namespace

std::string cp932FromUtf8(std::string_view utf8) {
    std::string out;
    convert("CP932", "UTF-8", utf8, out, false, "?");
    return out;
}

std::string utf8FromCp932(std::string_view cp932) {
    std::string out;
    convert("UTF-8", "CP932", cp932, out, false, "\xEF\xBF\xBD");
    return out;
}

namespace {

void appendByteCode(std::string& out, unsigned char c) {
    static const char kDigits[] = "0123456789ABCDEF";
    out += '<';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
    out += '>';
}

}  // namespace

bool isCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool isCp932TrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

std::string cp932ForMessage(std::string_view bytes) {
    std::string out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c >= 0x20 && c <= 0x7E) {  // ASCII
            out += static_cast<char>(c);
            ++at;
        } else if (c >= 0xA1 && c <= 0xDF) {  // half-width katakana
            out += static_cast<char>(c);
            ++at;
        } else if (std::string ignored; isCp932LeadByte(c) && at + 1 < bytes.size() &&
                                        isCp932TrailByte(static_cast<unsigned char>(bytes[at + 1])) &&
                                        tryUtf8FromCp932(bytes.substr(at, 2), ignored)) {
            out.append(bytes.substr(at, 2));
            at += 2;
        } else {
            // Only this byte is consumed, so the next one is judged afresh: 82 0D gives <82><0D>.
            appendByteCode(out, c);
            ++at;
        }
    }
    return out;
}

bool tryCp932FromUtf8(std::string_view utf8, std::string& out) {
    return convert("CP932", "UTF-8", utf8, out, true, {});
}

bool tryUtf8FromCp932(std::string_view cp932, std::string& out) {
    return convert("UTF-8", "CP932", cp932, out, true, {});
}

}  // namespace zelm
