#include "text/text_encoding.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "base/rom_block.h"
#include "base/cp932.h"
#include "base/messages.h"
#include "codec/side_by_side.h"
#include "text/name_list.h"
#include "text/text_codec.h"
#include "text/utf8_code_table.h"

namespace zelm {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// What a character with no CP932 form becomes: no table entry holds it.
constexpr std::string_view kNoCp932Form = "\xFF\xFF";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

bool startsWithMark(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

// FF FE is UTF-16 little-endian, FE FF big-endian; neither pair starts a
// CP932 character.
enum class Utf16Mark { None, LittleEndian, BigEndian };
Utf16Mark utf16MarkOf(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return Utf16Mark::None;
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) return Utf16Mark::LittleEndian;
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) return Utf16Mark::BigEndian;
    return Utf16Mark::None;
}

void appendUtf8(std::vector<std::uint8_t>& out, std::uint32_t point) {
    if (point < 0x80) {
        out.push_back(static_cast<std::uint8_t>(point));
    } else if (point < 0x800) {
        out.push_back(static_cast<std::uint8_t>(0xC0 | point >> 6));
        out.push_back(static_cast<std::uint8_t>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<std::uint8_t>(0xE0 | point >> 12));
        out.push_back(static_cast<std::uint8_t>(0x80 | (point >> 6 & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<std::uint8_t>(0xF0 | point >> 18));
        out.push_back(static_cast<std::uint8_t>(0x80 | (point >> 12 & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (point >> 6 & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (point & 0x3F)));
    }
}

// The UTF-8 of UTF-16 text after its mark. A code unit that is no character
// (a lone surrogate, an odd last byte) becomes the byte FF, which no UTF-8
// sequence holds, so the UTF-8 pass finds it; the first such unit is kept.
struct Utf16Text {
    std::vector<std::uint8_t> utf8;
    std::string firstBadUnit;
};
Utf16Text utf8OfUtf16(std::span<const std::uint8_t> bytes, bool bigEndian) {
    Utf16Text text;
    text.utf8.reserve(bytes.size() * 3 / 2);
    const auto unitAt = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bigEndian ? bytes[at] << 8 | bytes[at + 1] : bytes[at + 1] << 8 | bytes[at]);
    };
    const auto bad = [&](std::size_t at, std::size_t length) {
        if (text.firstBadUnit.empty()) text.firstBadUnit.assign(reinterpret_cast<const char*>(bytes.data()) + at, length);
        text.utf8.push_back(0xFF);
    };
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (at + 1 >= bytes.size()) {
            bad(at, 1);
            break;
        }
        const std::uint32_t unit = unitAt(at);
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < bytes.size()) {
            const std::uint32_t low = unitAt(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(text.utf8, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                at += 4;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            bad(at, 2);
        } else {
            appendUtf8(text.utf8, unit);
        }
        at += 2;
    }
    return text;
}

bool inRange(std::uint8_t byte, std::uint8_t low, std::uint8_t high) { return byte >= low && byte <= high; }

// The length of the well-formed UTF-8 sequence at `at`, or 0 when there is
// none (overlong forms, surrogates and points past U+10FFFF are not UTF-8).
std::size_t utf8SequenceLength(std::span<const std::uint8_t> bytes, std::size_t at) {
    const std::uint8_t lead = bytes[at];
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xBF;
    if (inRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (inRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    if (!inRange(bytes[at + 1], secondLow, secondHigh)) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!inRange(bytes[at + i], 0x80, 0xBF)) return 0;
    }
    return length;
}

// Whether a three-byte sequence with no special second byte stands at `at`:
// nearly every character of a Japanese text, told apart at once.
bool threeByteLength(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at + 3 > bytes.size()) return false;
    const std::uint8_t lead = bytes[at];
    return lead >= 0xE1 && lead <= 0xEF && lead != 0xED && (bytes[at + 1] & 0xC0) == 0x80 &&
           (bytes[at + 2] & 0xC0) == 0x80;
}

// The Unicode point of the well-formed UTF-8 sequence of `length` bytes at `at`.
std::uint32_t pointOf(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t length) {
    std::uint32_t point = bytes[at] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) point = point << 6 | (bytes[at + i] & 0x3F);
    return point;
}

// One character at a time between UTF-8 and CP932, through tables indexed by
// code that fill as a file uses them.
class CharacterMapper {
public:
    explicit CharacterMapper(const CharTables& tables) : index_(tables), table_(index_) {}

    // The UTF-8 of one CP932 character, when reading it back gives the same bytes.
    std::optional<std::string_view> exactUtf8Of(std::string_view cp932) { return table_.exactUtf8Of(cp932); }
    std::size_t writeExactUtf8(std::uint32_t code, char* to) { return table_.writeExactUtf8(code, to); }

    // The CP932 text of UTF-8 text, with the file offset of each byte's
    // character (counted from `base`) when `offsets` is given, and where the
    // first bytes that are not UTF-8 stand (in the result) and what they are.
    std::vector<std::uint8_t> cp932OfText(std::span<const std::uint8_t> utf8, std::size_t base,
                                          std::vector<std::uint32_t>* offsets,
                                          std::optional<std::size_t>* firstBad = nullptr,
                                          std::string* badBytes = nullptr) {
        // Written in place: a character's CP932 bytes are never more than its
        // UTF-8 ones, but for a stray byte, which becomes two.
        const std::size_t size = utf8.size();
        std::vector<std::uint8_t> out(size + 16);
        const std::size_t offsetsStart = offsets ? offsets->size() : 0;
        if (offsets) offsets->resize(offsetsStart + out.size());
        std::size_t written = 0;
        const auto place = [&](std::size_t count, std::size_t from) {
            if (!offsets) return;
            std::uint32_t* to = offsets->data() + offsetsStart + written;
            for (std::size_t k = 0; k < count; ++k) to[k] = static_cast<std::uint32_t>(base + from);
        };
        std::size_t at = 0;
        while (at < size) {
            if (utf8[at] < 0x80) {  // most of a file's bytes: a run of them at once
                std::size_t end = at + 1;
                while (end < size && utf8[end] < 0x80) ++end;
                std::memcpy(out.data() + written, utf8.data() + at, end - at);
                if (offsets) {
                    std::uint32_t* to = offsets->data() + offsetsStart + written;
                    for (std::size_t k = at; k < end; ++k) *to++ = static_cast<std::uint32_t>(base + k);
                }
                written += end - at;
                at = end;
                continue;
            }
            const std::size_t length = threeByteLength(utf8, at) ? 3 : utf8SequenceLength(utf8, at);
            std::string_view bytes;
            if (length == 0) {
                bytes = kNoCp932Form;  // a stray byte: refused where it stands
                if (firstBad && !*firstBad) {
                    *firstBad = written;
                    std::size_t end = at + 1;
                    while (end < size && end < at + 4 && utf8SequenceLength(utf8, end) == 0) ++end;
                    if (badBytes) badBytes->assign(reinterpret_cast<const char*>(utf8.data()) + at, end - at);
                }
                if (written + bytes.size() + (size - at) > out.size()) {
                    out.resize(out.size() + out.size() / 2 + 16);
                    if (offsets) offsets->resize(offsetsStart + out.size());
                }
            } else {
                bytes = table_.cp932Of(pointOf(utf8, at, length));
            }
            place(bytes.size(), at);
            for (char byte : bytes) out[written++] = static_cast<std::uint8_t>(byte);
            at += std::max<std::size_t>(length, 1);
        }
        out.resize(written);
        if (offsets) offsets->resize(offsetsStart + written);
        return out;
    }

    const CharCodeIndex& index() const { return index_; }

private:
    CharCodeIndex index_;
    Utf8CodeTable table_;
};

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes "!HH!" or "?HH HH?", the escape of a code, at `to`; returns its end.
char* writeEscape(char* to, const CharCode& code) {
    const auto hex = [&](std::uint8_t byte) {
        *to++ = kHexDigits[byte >> 4];
        *to++ = kHexDigits[byte & 0xF];
    };
    if (code.length == 1) {
        *to++ = '!';
        hex(code.bytes[0]);
        *to++ = '!';
        return to;
    }
    *to++ = '?';
    hex(code.bytes[0]);
    *to++ = ' ';
    hex(code.bytes[1]);
    *to++ = '?';
    return to;
}

// No character's UTF-8 form takes more than four bytes a CP932 byte: an exact
// one three for a half-width katakana, an escape seven for two bytes.
constexpr std::size_t kMostUtf8PerByte = 4;
constexpr std::size_t kOneByteEscapeSize = 4;  // "!HH!"

// Appends the UTF-8 form of CP932 text, character by character: an exact
// character as itself, a table character without one as the escape of its
// code. True when every character was ASCII or exact: reading the UTF-8 back
// then gives `cp932` again, character by character, since each exact form is
// one whole UTF-8 sequence that reads back as its own code.
// With `kStopAtInexact` it gives up at the first character that is not
// (leaving `out` as it was when false is returned).
template <bool kStopAtInexact = false, typename Out>
bool appendUtf8OfText(Out& out, CharacterMapper& mapper, std::string_view cp932) {
    const std::size_t start = out.size();
    // Room for the longest form, written in place and cut to what was written.
    out.resize(start + kMostUtf8PerByte * cp932.size());
    char* const begin = reinterpret_cast<char*>(out.data()) + start;
    char* to = begin;
    bool exact = true;
    std::size_t at = 0;
    while (at < cp932.size()) {
        const auto byte = static_cast<std::uint8_t>(cp932[at]);
        if (byte < 0x80) {
            *to++ = cp932[at];
            ++at;
            continue;
        }
        const std::size_t length = isCp932LeadByte(byte) && at + 1 < cp932.size() ? 2 : 1;
        const std::string_view character = cp932.substr(at, length);
        at += length;
        // (Room for four bytes: every byte of the text has four.)
        const std::uint32_t key = length == 2 ? std::uint32_t{byte} << 8 | static_cast<std::uint8_t>(character[1]) : byte;
        if (const std::size_t written = mapper.writeExactUtf8(key, to); written != 0) {
            to += written;
            continue;
        }
        exact = false;
        if constexpr (kStopAtInexact) {
            out.resize(start);
            return false;
        }
        if (const auto code = length == 2 ? mapper.index().find(static_cast<std::uint8_t>(character[0]),
                                                                 static_cast<std::uint8_t>(character[1]))
                                          : std::nullopt) {
            to = writeEscape(to, *code);
        } else {
            for (char replacement : kReplacementCharacter) *to++ = replacement;
        }
    }
    out.resize(start + static_cast<std::size_t>(to - begin));
    return exact;
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string_view textOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The codes that reading one item's text gives, or nothing when it is refused.
using ItemCodes = std::function<std::optional<std::vector<std::uint8_t>>(std::span<const std::uint8_t>)>;

// Appends one name's or message's text in UTF-8, checked: when reading the
// UTF-8 form back would not give the codes that the CP932 text gives (the
// text holds a byte that is no character, or an escape steps over part of
// one), the item is written as the escapes of those codes, one byte each.
template <typename Out>
void appendUtf8OfItem(Out& out, CharacterMapper& mapper, std::string_view cp932, const ItemCodes& codesOf) {
    const std::size_t start = out.size();
    if (appendUtf8OfText(out, mapper, cp932)) return;  // the same text gives the same codes
    const std::string_view utf8(reinterpret_cast<const char*>(out.data()) + start, out.size() - start);
    const std::vector<std::uint8_t> readBackText = mapper.cp932OfText(bytesOf(utf8), 0, nullptr);
    if (std::ranges::equal(readBackText, bytesOf(cp932))) return;
    const auto expected = codesOf(bytesOf(cp932));
    if (!expected) return;  // refused either way
    const auto readBack = codesOf(readBackText);
    if (readBack == expected) return;
    out.resize(start + kOneByteEscapeSize * expected->size());
    char* to = reinterpret_cast<char*>(out.data()) + start;
    for (std::uint8_t code : *expected) to = writeEscape(to, CharCode{{code, 0}, 1});
}

std::string utf8OfItem(CharacterMapper& mapper, std::string_view cp932, const ItemCodes& codesOf) {
    std::string out;
    appendUtf8OfItem(out, mapper, cp932, codesOf);
    return out;
}

void append(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// What lies between the items (prefixes, headers, end marks, notes) needs no
// escapes: the readers do not encode it.
void appendPlain(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> cp932) {
    if (std::all_of(cp932.begin(), cp932.end(), [](std::uint8_t byte) { return byte < 0x80; })) {
        append(out, textOf(cp932));
    } else {
        append(out, utf8FromCp932(textOf(cp932)));
    }
}

std::vector<std::uint8_t> startOfFile(TextEncoding encoding) {
    std::vector<std::uint8_t> out;
    if (encoding == TextEncoding::Utf8WithBom) append(out, kByteOrderMark);
    return out;
}

}  // namespace

std::size_t ExchangeText::sourceOffset(std::size_t at) const {
    if (sourceOffsets.empty()) return at;
    return sourceOffsets[std::min(at, sourceOffsets.size() - 1)];
}

// A few bad sequences in a file of many UTF-8 characters are faults of a
// UTF-8 file; a CP932 file breaks UTF-8 at almost every character.
constexpr std::size_t kUtf8CharactersPerBadByte = 8;

bool readsAsUtf8(std::span<const std::uint8_t> bytes) {
    if (startsWithMark(bytes) || utf16MarkOf(bytes) != Utf16Mark::None) return true;
    std::size_t multiByte = 0;
    std::size_t bad = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes[at] < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = threeByteLength(bytes, at) ? 3 : utf8SequenceLength(bytes, at);
        if (length == 0) {
            ++bad;
            ++at;
            continue;
        }
        if (length > 1) ++multiByte;
        at += length;
    }
    return multiByte > 0 && multiByte >= kUtf8CharactersPerBadByte * bad;
}

ExchangeText exchangeTextOf(const CharTables& tables, std::span<const std::uint8_t> fileBytes) {
    ExchangeText text;
    if (!readsAsUtf8(fileBytes)) {
        text.cp932.assign(fileBytes.begin(), fileBytes.end());
        return text;
    }
    text.fromUtf8 = true;
    std::size_t start = 0;
    std::string badUtf16;
    if (const Utf16Mark mark = utf16MarkOf(fileBytes); mark != Utf16Mark::None) {
        Utf16Text decoded = utf8OfUtf16(fileBytes.subspan(2), mark == Utf16Mark::BigEndian);
        text.utf8 = std::move(decoded.utf8);
        badUtf16 = std::move(decoded.firstBadUnit);
        text.unicodeForm = "UTF-16";
    } else {
        text.utf8.assign(fileBytes.begin(), fileBytes.end());
        start = startsWithMark(fileBytes) ? kByteOrderMark.size() : 0;
    }
    CharacterMapper mapper(tables);
    text.cp932 = mapper.cp932OfText(std::span<const std::uint8_t>(text.utf8).subspan(start), start,
                                    &text.sourceOffsets, &text.firstBadSequence, &text.badBytes);
    if (!badUtf16.empty()) text.badBytes = badUtf16;
    text.sourceOffsets.push_back(static_cast<std::uint32_t>(text.utf8.size()));
    return text;
}

std::string ExchangeText::sourceCharacter(std::size_t at) const {
    if (sourceOffsets.empty() || at >= cp932.size()) return {};
    const std::size_t from = sourceOffset(at);
    std::size_t next = at;
    while (next < cp932.size() && sourceOffset(next) == from) ++next;
    const std::size_t to = sourceOffset(next);
    return std::string(reinterpret_cast<const char*>(utf8.data()) + from, to - from);
}

namespace {

std::string hexBytes(std::string_view bytes) {
    std::string out;
    for (char byte : bytes) {
        if (!out.empty()) out += ' ';
        out += formatText(std::string("%02X"), static_cast<unsigned>(static_cast<unsigned char>(byte)));
    }
    return out;
}

// The code point of one UTF-8 character.
std::uint32_t codePointOf(std::string_view utf8) {
    if (utf8.empty()) return 0;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    const std::size_t length = utf8.size();
    std::uint32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t i = 1; i < length; ++i) point = point << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    return point;
}

}  // namespace

std::optional<Failure> encodingFault(const ExchangeText& text) {
    if (!text.firstBadSequence) return std::nullopt;
    return Failure{Message(MessageId::NotUnicode, text.unicodeForm, hexBytes(text.badBytes)), text.firstBadSequence};
}

Failure explainedFailure(const ExchangeText& text, Failure failure) {
    for (Failure& fault : failure.further) fault = explainedFailure(text, std::move(fault));
    if (!text.fromUtf8 || !failure.at) return failure;
    // Only a fault about the character itself is one about its form: a file
    // name that holds it, say, is reported as it stands.
    const MessageId id = failure.message.id;
    if (id != MessageId::NameCharNotUsable && id != MessageId::MessageCharNotUsable &&
        id != MessageId::CharListNotFullWidth) {
        return failure;
    }
    const std::size_t at = *failure.at;
    if (at + 1 >= text.cp932.size() || text.cp932[at] != 0xFF || text.cp932[at + 1] != 0xFF) return failure;
    const std::string character = text.sourceCharacter(at);
    failure.message = Message(MessageId::CharacterHasNoShiftJis, character,
                              formatText(std::string("U+%04X"), static_cast<unsigned>(codePointOf(character))));
    return failure;
}

namespace {

// Where one item stands in an exported file: its text, and the end of its
// entry (line end or end mark included).
struct ItemPlace {
    std::size_t textStart = 0;
    std::size_t textEnd = 0;
    std::size_t end = 0;
};

// An exported file (CP932) in `encoding`, walked as the import reads it:
// `placeOf(index, i, from)` finds item i at or after `from` (nothing once the
// items end), and `codesOf(index, i, text)` gives the codes that reading a
// text of item i gives. The texts are written with utf8OfItem; every byte
// between them is copied as it stands.
template <typename PlaceOf, typename CodesOf>
std::vector<std::uint8_t> fileInEncoding(CharacterMapper& mapper, std::span<const std::uint8_t> cp932File,
                                         TextEncoding encoding, int items, PlaceOf placeOf, CodesOf codesOf) {
    if (encoding == TextEncoding::Cp932) return {cp932File.begin(), cp932File.end()};
    std::vector<std::uint8_t> out = startOfFile(encoding);
    out.reserve(cp932File.size() + cp932File.size() / 2);  // most characters take three bytes for two
    std::size_t position = 0;
    for (int i = 0; i < items; ++i) {
        const std::optional<ItemPlace> item = placeOf(mapper.index(), i, position);
        if (!item) break;
        appendPlain(out, cp932File.subspan(position, item->textStart - position));
        const auto text = textOf(cp932File.subspan(item->textStart, item->textEnd - item->textStart));
        appendUtf8OfItem(out, mapper, text, [&](std::span<const std::uint8_t> itemText) {
            auto codes = codesOf(mapper.index(), i, itemText);
            return codes ? std::optional(std::move(codes->codes)) : std::nullopt;
        });
        appendPlain(out, cp932File.subspan(item->textEnd, item->end - item->textEnd));
        position = item->end;
    }
    if (position < cp932File.size()) appendPlain(out, cp932File.subspan(position));
    return out;
}

}  // namespace

std::vector<std::uint8_t> nameListInEncoding(const CharTables& tables, std::span<const std::uint8_t> cp932File,
                                             TextEncoding encoding) {
    // Each line: the prefix, then a name up to its line end.
    const auto placeOf = [&](const CharCodeIndex& index, int n, std::size_t lineStart) -> std::optional<ItemPlace> {
        const std::size_t textStart = lineStart + kNameLinePrefixBytes;
        if (textStart > cp932File.size()) return std::nullopt;
        const auto encoded = encodeNameCodes(tables, n, cp932File.subspan(textStart), &index);
        if (!encoded || encoded->consumed == 0) return std::nullopt;
        return ItemPlace{textStart, textStart + static_cast<std::size_t>(encoded->textLength),
                         textStart + static_cast<std::size_t>(encoded->consumed)};
    };
    const auto codesOf = [&](const CharCodeIndex& index, int n, std::span<const std::uint8_t> text) {
        return encodeNameCodes(tables, n, text, &index);
    };
    if (encoding == TextEncoding::Cp932) return {cp932File.begin(), cp932File.end()};
    CharacterMapper mapper(tables);
    return fileInEncoding(mapper, cp932File, encoding, kNameCount, placeOf, codesOf);
}

std::vector<std::uint8_t> messageFileInEncoding(const CharTables& tables, std::span<const std::uint8_t> cp932File,
                                                TextEncoding encoding) {
    if (encoding == TextEncoding::Cp932) return {cp932File.begin(), cp932File.end()};
    const std::string_view file = textOf(cp932File);
    CharacterMapper mapper(tables);
    // A file of ASCII and exact characters only converts character by
    // character, whole, to what the walk below writes: every place the walk
    // cuts the file follows an ASCII byte or stands at a "/", which no
    // two-byte character ends with, so the walk's pieces start where the
    // whole file's characters do; each text then needs no escapes, and what
    // lies between the texts converts to the same characters.
    if (std::vector<std::uint8_t> whole = startOfFile(encoding);
        appendUtf8OfText<true>(whole, mapper, file)) {
        return whole;
    }
    // Entries in the order of their "##" marks, each a header line, then a
    // message up to "//". Finding where an entry ends takes reading it, which
    // costs more than the conversion; so every entry is read ahead, side by
    // side, from where its header most likely stands (a "##" that starts a
    // line). The walk below takes a reading only when its entry starts there
    // and reads afresh where it does not.
    struct Reading {
        std::size_t start = 0;
        std::optional<ItemPlace> place;  // nothing when the entry is refused or empty
    };
    const auto placeAt = [&](const CharCodeIndex& index, int i, std::size_t start) -> std::optional<ItemPlace> {
        const auto encoded = encodeMessageCodes(tables, i, cp932File.subspan(start), &index);
        if (!encoded || encoded->consumed == 0) return std::nullopt;
        std::size_t textStart = file.find_first_of("\r\n", start);
        const bool crLf = textStart != std::string_view::npos && file.substr(textStart, 2) == "\r\n";
        textStart = textStart == std::string_view::npos ? file.size() : textStart + (crLf ? 2 : 1);
        return ItemPlace{textStart, textStart + static_cast<std::size_t>(encoded->textLength),
                         start + static_cast<std::size_t>(encoded->consumed)};
    };
    std::vector<Reading> ahead;
    constexpr auto kEntries = static_cast<std::size_t>(kTextCount);
    ahead.reserve(kEntries);
    for (std::size_t at = file.find("##"); at != std::string_view::npos && ahead.size() < kEntries;
         at = file.find("##", at + 2)) {
        if (at == 0 || file[at - 1] == '\n' || file[at - 1] == '\r') ahead.push_back({at, std::nullopt});
    }
    const CharCodeIndex aheadIndex(tables);
    forEachSideBySide(ahead.size(), [&](std::size_t i) {
        ahead[i].place = placeAt(aheadIndex, static_cast<int>(i), ahead[i].start);
    });
    const auto placeOf = [&](const CharCodeIndex& index, int i, std::size_t from) -> std::optional<ItemPlace> {
        const std::size_t start = file.find("##", from);
        if (start == std::string_view::npos) return std::nullopt;
        const auto n = static_cast<std::size_t>(i);
        if (n < ahead.size() && ahead[n].start == start) return ahead[n].place;
        return placeAt(index, i, start);
    };
    const auto codesOf = [&](const CharCodeIndex& index, int i, std::span<const std::uint8_t> text) {
        std::vector<std::uint8_t> entry{'\n'};
        entry.insert(entry.end(), text.begin(), text.end());
        append(entry, "//");
        return encodeMessageCodes(tables, i, entry, &index);
    };
    return fileInEncoding(mapper, cp932File, encoding, kTextCount, placeOf, codesOf);
}

std::string nameTextInUtf8(const CharTables& tables, std::string_view cp932, int item) {
    CharacterMapper mapper(tables);
    return utf8OfItem(mapper, cp932, [&](std::span<const std::uint8_t> text) -> std::optional<std::vector<std::uint8_t>> {
        auto codes = encodeNameCodes(tables, item, text, &mapper.index());
        return codes ? std::optional(std::move(codes->codes)) : std::nullopt;
    });
}

std::string messageTextInUtf8(const CharTables& tables, std::string_view cp932, int item) {
    CharacterMapper mapper(tables);
    return utf8OfItem(mapper, cp932, [&](std::span<const std::uint8_t> text) -> std::optional<std::vector<std::uint8_t>> {
        std::vector<std::uint8_t> entry{'\n'};
        entry.insert(entry.end(), text.begin(), text.end());
        append(entry, "//");
        auto codes = encodeMessageCodes(tables, item, entry, &mapper.index());
        return codes ? std::optional(std::move(codes->codes)) : std::nullopt;
    });
}

std::string utf8OfCharacter(std::string_view cp932Character) { return utf8FromCp932(cp932Character); }

}  // namespace zelm
