#include "base/cp932.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cstdint>
#include <optional>

#include "base/cp932_table.h"

namespace zelm {
namespace {

std::optional<std::uint32_t> lookUp(std::span<const Cp932Pair> table, std::uint32_t from) {
    const auto found = std::lower_bound(table.begin(), table.end(), from,
                                        [](const Cp932Pair& pair, std::uint32_t key) { return pair.from < key; });
    if (found == table.end() || found->from != from) return std::nullopt;
    return found->to;
}

// The code point of every CP932 code (a byte as itself, a pair as lead * 256 +
// trail), or kNoPoint: the decoding table indexed by code, built on first use.
constexpr std::uint32_t kNoPoint = 0xFFFFFFFF;
const std::array<std::uint32_t, 0x10000>& pointsByCode() {
    static const std::unique_ptr<const std::array<std::uint32_t, 0x10000>> points = [] {
        auto table = std::make_unique<std::array<std::uint32_t, 0x10000>>();
        table->fill(kNoPoint);
        for (const Cp932Pair& pair : cp932Decoding()) (*table)[pair.from & 0xFFFF] = pair.to;
        return table;
    }();
    return *points;
}

std::optional<std::uint32_t> pointOf(std::uint32_t code) {
    const std::uint32_t point = pointsByCode()[code & 0xFFFF];
    if (point == kNoPoint) return std::nullopt;
    return point;
}

void appendUtf8(std::string& out, std::uint32_t point) {
    const auto put = [&out](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
    if (point < 0x80) {
        put(point);
    } else if (point < 0x800) {
        put(0xC0 | point >> 6);
        put(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        put(0xE0 | point >> 12);
        put(0x80 | (point >> 6 & 0x3F));
        put(0x80 | (point & 0x3F));
    } else {
        put(0xF0 | point >> 18);
        put(0x80 | (point >> 12 & 0x3F));
        put(0x80 | (point >> 6 & 0x3F));
        put(0x80 | (point & 0x3F));
    }
}

// The code point of the well-formed UTF-8 sequence at `at`, and its length;
// nullopt for an overlong form, a surrogate, a cut-short or stray byte.
struct Decoded {
    std::uint32_t point;
    std::size_t length;
};
std::optional<Decoded> decodeUtf8(std::string_view in, std::size_t at) {
    const auto byte = [&in](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])); };
    const std::uint32_t lead = byte(at);
    if (lead < 0x80) return Decoded{lead, 1};
    std::size_t length = 0;
    std::uint32_t point = 0;
    std::uint32_t lowest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, lowest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (in.size() - at < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
        point = point << 6 | (byte(at + i) & 0x3F);
    }
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) return std::nullopt;
    return Decoded{point, length};
}

// On a sequence that cannot be converted, either stops (strict) or writes
// `replacement` and goes on after the lead byte and its continuation bytes.
bool fromUtf8(std::string_view in, std::string& out, bool strict) {
    out.clear();
    bool ok = true;
    for (std::size_t at = 0; at < in.size();) {
        const auto decoded = decodeUtf8(in, at);
        const auto code = decoded ? lookUp(cp932Encoding(), decoded->point) : std::nullopt;
        if (code) {
            if (*code != kNoBytes) {
                if (*code > 0xFF) out.push_back(static_cast<char>(*code >> 8));
                out.push_back(static_cast<char>(*code & 0xFF));
            }
            at += decoded->length;
            continue;
        }
        ok = false;
        if (strict) break;
        out.push_back('?');
        ++at;
        while (at < in.size() && (static_cast<unsigned char>(in[at]) & 0xC0) == 0x80) ++at;
    }
    return ok;
}

// A two-byte code is tried before the lead byte alone. On a byte that starts
// no code, either stops (strict) or writes U+FFFD and goes on at the next byte.
bool toUtf8(std::string_view in, std::string& out, bool strict) {
    out.clear();
    bool ok = true;
    for (std::size_t at = 0; at < in.size();) {
        const auto lead = static_cast<unsigned char>(in[at]);
        if (at + 1 < in.size() && lead != 0) {  // a zero byte and the next would read as the next alone
            const auto pair = static_cast<std::uint32_t>(lead) << 8 | static_cast<unsigned char>(in[at + 1]);
            if (const auto point = pointOf(pair)) {
                appendUtf8(out, *point);
                at += 2;
                continue;
            }
        }
        if (const auto point = pointOf(lead)) {
            appendUtf8(out, *point);
            ++at;
            continue;
        }
        ok = false;
        if (strict) break;
        appendUtf8(out, 0xFFFD);
        ++at;
    }
    return ok;
}

}  // namespace

std::string cp932FromUtf8(std::string_view utf8) {
    std::string out;
    fromUtf8(utf8, out, false);
    return out;
}

std::string utf8FromCp932(std::string_view cp932) {
    std::string out;
    toUtf8(cp932, out, false);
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

bool tryCp932FromUtf8(std::string_view utf8, std::string& out) { return fromUtf8(utf8, out, true); }

bool tryUtf8FromCp932(std::string_view cp932, std::string& out) { return toUtf8(cp932, out, true); }

}  // namespace zelm
