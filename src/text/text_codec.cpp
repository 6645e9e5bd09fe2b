#include "text/text_codec.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "base/cp932.h"
#include "base/messages.h"
#include "text/full_width.h"
#include "text/text_messages.h"

namespace zelm {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kLineBreakCode = 0x16;
constexpr std::uint8_t kSpaceCode = 0x20;
constexpr std::uint8_t kBlankFirst = 0x81;  // the full-width space, 81 40
constexpr std::uint8_t kBlankSecond = 0x40;

// Codes that show as a word in parentheses. Their table entries are blanks,
// so nothing else claims these bytes.
struct NamedCode {
    std::uint8_t first;
    std::uint8_t second;
    const char* word;  // UTF-8, without the parentheses
};
constexpr std::array<NamedCode, 5> kNamedCodes = {{
    {0x18, 0x0D, "主人公"},
    {0x18, 0x0E, "騎士団"},
    {0x01, 0x0E, "冷や汗"},
    {0x01, 0x13, "ハート"},
    {0x01, 0x1E, "旗"},
}};

// The named codes' words in the program's text, converted once.
const std::array<std::string, kNamedCodes.size()>& namedWords() {
    static const std::array<std::string, kNamedCodes.size()> words = [] {
        std::array<std::string, kNamedCodes.size()> converted;
        for (std::size_t i = 0; i < kNamedCodes.size(); ++i) converted[i] = cp932FromUtf8(kNamedCodes[i].word);
        return converted;
    }();
    return words;
}

std::optional<std::size_t> namedCodeIndex(std::uint8_t first, std::uint8_t second) {
    for (std::size_t i = 0; i < kNamedCodes.size(); ++i) {
        if (kNamedCodes[i].first == first && kNamedCodes[i].second == second) return i;
    }
    return std::nullopt;
}

enum class CodeKind {
    End,             // 0x00 in a name: the terminator
    Table,           // slot = first byte, entry = second byte
    NoSlot,          // a table code for a slot that does not exist
    OneByteControl,  // shown as !XX!
    TwoByteControl,  // shown as ?XX YY?
    Single,          // slot 0 entry = the byte
    NameReference,   // messages only: F0 00 to FF FF
};

bool isNoSlotByte(std::uint8_t a) {
    return (a >= 0x0B && a <= 0x0F) || a == 0x17 || a == 0x19 || a == 0x1E || a == 0x1F;
}

// The kind of a code by its first byte; named codes are picked out by their
// second byte before this is asked.
CodeKind kindOf(std::uint8_t a, bool inMessage) {
    if (a == 0x00) return inMessage ? CodeKind::Table : CodeKind::End;
    if (a <= 0x0A) return CodeKind::Table;
    if (isNoSlotByte(a)) return CodeKind::NoSlot;
    if (a == 0x11 || a == 0x12 || a == 0x13 || a == 0x15) return CodeKind::OneByteControl;
    if (a == 0x14 || a == 0x18 || (a >= 0x1A && a <= 0x1D)) return CodeKind::TwoByteControl;
    if (a >= 0xF0 && inMessage) return CodeKind::NameReference;
    return CodeKind::Single;  // 0x10, 0x16, 0x20 to 0xFF
}

int codeLength(CodeKind kind) {
    switch (kind) {
        case CodeKind::End: return 0;
        case CodeKind::OneByteControl:
        case CodeKind::Single: return 1;
        default: return 2;
    }
}

void appendEntry(std::string& out, const CharTables& tables, int slot, int entry) {
    const CharTable& table = tables.slots[static_cast<std::size_t>(slot)];
    out.push_back(static_cast<char>(table[static_cast<std::size_t>(2 * entry)]));
    out.push_back(static_cast<char>(table[static_cast<std::size_t>(2 * entry + 1)]));
}

bool isBlankEntry(const CharTables& tables, int slot, int entry) {
    const CharTable& table = tables.slots[static_cast<std::size_t>(slot)];
    return table[static_cast<std::size_t>(2 * entry)] == kBlankFirst &&
           table[static_cast<std::size_t>(2 * entry + 1)] == kBlankSecond;
}

void appendOneByteEscape(std::string& out, std::uint8_t a) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "!%02X!", a);
    out += buffer;
}

void appendTwoByteEscape(std::string& out, std::uint8_t a, std::uint8_t b) {
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "?%02X %02X?", a, b);
    out += buffer;
}

std::optional<std::string> displayText(const CharTables& tables, std::span<const std::uint8_t> codes,
                                       bool inMessage, std::span<const RomBlock> names);

void appendNameReference(std::string& out, const CharTables& tables, std::uint8_t a, std::uint8_t b,
                         std::span<const RomBlock> names) {
    // Numbers past the last name show an empty name; the two code bytes
    // alone carry the reference back.
    const std::size_t number = static_cast<std::size_t>((a & 0x0F) * 256 + b);
    out += nameReferenceStart(static_cast<int>(number));
    // The name is shown from its codes, never from the text it was typed
    // as: a typed text may hold ")]" or escapes that would not read back.
    if (number < names.size() && number < static_cast<std::size_t>(kNameCount)) {
        out += displayText(tables, names[number].packed, false, {}).value_or(std::string());
    }
    out += ")]";
}

// Display text of codes; nothing when it outgrows the working limit.
std::optional<std::string> displayText(const CharTables& tables, std::span<const std::uint8_t> codes,
                                       bool inMessage, std::span<const RomBlock> names) {
    std::string out;
    std::size_t pos = 0;
    while (pos < codes.size()) {
        const std::uint8_t a = codes[pos];
        const CodeKind kind = kindOf(a, inMessage);
        if (kind == CodeKind::End) break;
        const auto length = static_cast<std::size_t>(codeLength(kind));
        if (pos + length > codes.size()) {
            // A two-byte code cut off by the end: its first byte alone.
            appendOneByteEscape(out, a);
            pos = codes.size();
        } else if (length == 1) {
            // A name list holds one name a line: a line break shown inside a
            // name would split its line and shift every later name, so names
            // show the line-break code as its escape.
            // A code other than 0x20 that shows as a blank is shown as its
            // escape, or it would come back as 0x20.
            if (kind == CodeKind::OneByteControl || (!inMessage && a == kLineBreakCode) ||
                (a != kSpaceCode && a != kLineBreakCode && isBlankEntry(tables, 0, a))) {
                appendOneByteEscape(out, a);
            } else {
                appendEntry(out, tables, 0, a);
            }
            pos += 1;
        } else {
            const std::uint8_t b = codes[pos + 1];
            if (const auto named = namedCodeIndex(a, b)) {
                out += '(';
                out += namedWords()[*named];
                out += ')';
            } else if (kind == CodeKind::Table && !isBlankEntry(tables, a, b)) {
                appendEntry(out, tables, a, b);
            } else if (kind == CodeKind::NameReference) {
                appendNameReference(out, tables, a, b, names);
            } else {
                appendTwoByteEscape(out, a, b);  // NoSlot, TwoByteControl, a blank table entry
            }
            pos += 2;
        }
        // A name's text is bounded; a message's text shows its codes, which
        // are, and the names it references in full, whatever their length.
        if (!inMessage && out.size() >= static_cast<std::size_t>(kWorkingLimit)) return std::nullopt;  // no room for the NUL
    }
    return out;
}

// ---- Reading display text ---------------------------------------------------

bool isHexDigit(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int hexValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
}

// Checks `pattern` at `at`, all of it before `limit`: 'H' stands for a
// hexadecimal digit, every other byte for itself, letters in either case.
// Returns the digits' values, or nothing.
struct Digits {
    std::array<std::uint8_t, 4> values{};  // no pattern has more
    std::size_t count = 0;
    std::size_t size() const { return count; }
    std::uint8_t operator[](std::size_t k) const { return values[k]; }
};
std::optional<Digits> patternDigits(std::span<const std::uint8_t> text, std::size_t at, std::size_t limit,
                                    std::string_view pattern) {
    if (at + pattern.size() > limit) return std::nullopt;
    Digits digits;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        const std::uint8_t c = text[at + k];
        const auto wanted = static_cast<std::uint8_t>(pattern[k]);
        if (wanted == 'H') {
            if (!isHexDigit(c) || digits.count == digits.values.size()) return std::nullopt;
            digits.values[digits.count++] = static_cast<std::uint8_t>(hexValue(c));
        } else if (c != wanted && !(wanted >= 'A' && wanted <= 'Z' && c == wanted + ('a' - 'A'))) {
            return std::nullopt;
        }
    }
    return digits;
}

std::uint8_t byteOf(std::uint8_t high, std::uint8_t low) { return static_cast<std::uint8_t>(high << 4 | low); }

// Up to `count` bytes of the text from `at`, before `limit`, without cutting a
// two-byte character: what a refusal shows of the text there.
std::string writtenAt(std::span<const std::uint8_t> text, std::size_t at, std::size_t count, std::size_t limit) {
    std::size_t end = at;
    while (end < limit && end - at < count) end += isCp932LeadByte(text[end]) && end + 1 < limit ? 2 : 1;
    return {reinterpret_cast<const char*>(text.data()) + at, end - at};
}

// The character at `at` as a refusal names it: a two-byte character whole, any
// other byte alone.
std::string characterAt(std::span<const std::uint8_t> text, std::size_t at) {
    const std::string_view bytes(reinterpret_cast<const char*>(text.data()) + at, std::min<std::size_t>(2, text.size() - at));
    if (bytes.size() == 2 && isCp932LeadByte(text[at])) {
        if (std::string pair = cp932ForMessage(bytes); pair == bytes) return pair;
    }
    return cp932ForMessage(bytes.substr(0, 1));
}

// The bytes of the character at `at` in hexadecimal ("9F 54").
std::string characterBytesAt(std::span<const std::uint8_t> text, std::size_t at) {
    const std::size_t length = characterAt(text, at).size() == 2 && text[at] >= 0x80 ? 2 : 1;
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        if (i > 0) out += ' ';
        out += formatText(std::string("%02X"), static_cast<unsigned>(text[at + i]));
    }
    return out;
}

// What to write in place of a character the tables lack, where it is plain:
// the full-width form that the tables hold of a half-width letter, digit,
// sign or katakana. Empty otherwise.
MessageValue hintAt(const CharCodeIndex& characters, std::span<const std::uint8_t> text, std::size_t at) {
    const auto wide = fullWidthAt(text, at);
    if (!wide || wide->cp932.size() != 2) return std::string();
    if (!characters.find(static_cast<std::uint8_t>(wide->cp932[0]), static_cast<std::uint8_t>(wide->cp932[1]))) {
        return std::string();
    }
    return Message(MessageId::WriteInstead, DataText{wide->cp932});
}

std::string bytesText(std::span<const std::uint8_t> text, std::size_t from, std::size_t to) {
    return {reinterpret_cast<const char*>(text.data()) + from, to - from};
}

std::size_t findByte(std::span<const std::uint8_t> text, std::size_t from, std::size_t to, std::uint8_t byte) {
    for (std::size_t at = from; at < to; ++at) {
        if (text[at] == byte) return at;
    }
    return to;
}

// The bytes of the line end at `at`: CR LF is one line end, and so are a
// lone CR and a lone LF, as every editor shows them.
std::size_t lineEndLength(std::span<const std::uint8_t> text, std::size_t at) {
    return text[at] == kCr && at + 1 < text.size() && text[at + 1] == kLf ? 2 : 1;
}

std::size_t lineEnd(std::span<const std::uint8_t> text, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (text[at] == kCr || text[at] == kLf) return at;
    }
    return text.size();
}

// A word in parentheses starting at `open`, which must close before `limit`.
// Appends its two code bytes and returns the position after the ")".
Result<std::size_t> readNamedWord(std::span<const std::uint8_t> text, std::size_t open, std::size_t limit,
                                  std::vector<std::uint8_t>& codes) {
    const std::size_t close = findByte(text, open + 1, limit, ')');
    const std::string word = bytesText(text, open + 1, close);
    if (close < limit) {
        const auto& words = namedWords();
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (word == words[i]) {
                codes.push_back(kNamedCodes[i].first);
                codes.push_back(kNamedCodes[i].second);
                return close + 1;
            }
        }
    }
    return Failure{Message(MessageId::WordNotUsable, DataText{std::string(word)}), open};
}

constexpr std::string_view kOneByteEscape = "!HH!";
constexpr std::string_view kTwoByteEscape = "?HH HH?";
constexpr std::string_view kNameReferenceStart = "[FH HH:(";

std::size_t escapeSize(std::uint8_t opening) { return opening == '?' ? kTwoByteEscape.size() : kOneByteEscape.size(); }

// "!HH!" or "?HH HH?" exactly, before `limit`: anything else (a "?" typed as
// punctuation, a digit missing) would swallow the characters after it. The
// position after the escape, or nothing.
std::optional<std::size_t> readEscape(std::span<const std::uint8_t> text, std::size_t at,
                                      std::vector<std::uint8_t>& codes, std::size_t limit) {
    const std::string_view pattern = text[at] == '?' ? kTwoByteEscape : kOneByteEscape;
    const auto digits = patternDigits(text, at, limit, pattern);
    if (!digits) return std::nullopt;
    for (std::size_t k = 0; k + 1 < digits->size(); k += 2) codes.push_back(byteOf((*digits)[k], (*digits)[k + 1]));
    return at + pattern.size();
}

// "[FH HH:(" (the "F" of either case too) and, before the end mark, ")]". The
// name between is not read. Appends the two code bytes.
Result<std::size_t> readNameReference(std::span<const std::uint8_t> text, std::size_t at, std::size_t endMark,
                                      int item, std::vector<std::uint8_t>& codes) {
    const auto digits = patternDigits(text, at, endMark, kNameReferenceStart);
    if (!digits) {
        return Failure{malformedMessageEscapeMessage(item, writtenAt(text, at, kNameReferenceStart.size(), endMark)), at};
    }
    codes.push_back(byteOf(0x0F, (*digits)[0]));
    codes.push_back(byteOf((*digits)[1], (*digits)[2]));
    std::size_t close = at + kNameReferenceStart.size();
    while (close + 1 < endMark && !(text[close] == ')' && text[close + 1] == ']')) ++close;
    if (close + 1 >= endMark) {
        return Failure{Message(MessageId::NameReferenceUnclosed, DataText{std::string(bytesText(text, at, endMark))}),
                       at};
    }
    return close + 2;
}

// Appends the code of the two-byte character at `p` when the tables hold
// it; false, appending nothing, when they do not or the text ends first.
bool appendTableCharacter(const CharCodeIndex& characters, std::span<const std::uint8_t> text, std::size_t p,
                          std::vector<std::uint8_t>& codes) {
    if (p + 1 >= text.size()) return false;
    const int place = characters.placeOf(text[p], text[p + 1]);
    if (place < 0) return false;
    if (place >= 256) codes.push_back(static_cast<std::uint8_t>(place >> 8));
    codes.push_back(static_cast<std::uint8_t>(place & 0xFF));
    return true;
}

// The text of name or message `item` runs over the working limit at `at`.
Failure nameTooLong(int item, std::size_t at = 0) {
    return Failure{Message(MessageId::NameTextOverLimit, item, kWorkingLimit), at};
}
Failure messageTooLong(int item, std::size_t at = 0) {
    return Failure{Message(MessageId::MessageTextOverLimit, item, kWorkingLimit), at};
}

// A name is stored with a zero byte after it and read back code by code up to
// the first zero that starts a code. Escapes can type codes that break this: a
// 00 that starts a code ends the name early, and a two-byte code cut short at
// the end takes the stored zero as its second byte. Such a name would not come
// back as it was saved, so the encoder refuses it.
std::optional<Failure> unstorableName(std::span<const std::uint8_t> codes, int item) {
    std::size_t at = 0;
    while (at < codes.size()) {
        const CodeKind kind = kindOf(codes[at], false);
        const auto length = static_cast<std::size_t>(codeLength(kind));
        if (kind == CodeKind::End || at + length > codes.size()) {
            return Failure{Message(MessageId::NameCodeOverlapsEnd, item, static_cast<unsigned>(codes[at]))};
        }
        at += length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> namedCodeWord(std::uint8_t first, std::uint8_t second) {
    const auto named = namedCodeIndex(first, second);
    if (!named) return std::nullopt;
    return namedWords()[*named];
}

Result<std::string> nameDisplayText(const CharTables& tables, std::span<const std::uint8_t> codes) {
    auto text = displayText(tables, codes, false, {});
    if (!text) return Failure{Message(MessageId::NameDisplayOverLimit, kWorkingLimit)};
    return std::move(*text);
}

Result<std::string> messageDisplayText(const CharTables& tables, std::span<const std::uint8_t> codes,
                                       std::span<const RomBlock> names, int /*item*/) {
    // Only a name's text is bounded: a message's always shows.
    return std::move(*displayText(tables, codes, true, names));
}

namespace {

Result<EncodedText> encodeName(const CharTables& tables, const CharCodeIndex& characters, int item,
                               std::span<const std::uint8_t> text) {
    EncodedText result;
    auto& codes = result.codes;
    const std::size_t size = text.size();
    std::size_t p = 0;
    for (;;) {
        if (p >= size) {  // no line end: the name ends with the data
            result.textLength = result.consumed = static_cast<int>(size);
            break;
        }
        if (p >= static_cast<std::size_t>(kWorkingLimit)) return nameTooLong(item, p);
        const std::uint8_t c = text[p];
        const bool hasSecond = p + 1 < size;
        const std::uint8_t d = hasSecond ? text[p + 1] : 0;
        if (c == kCr || c == kLf) {
            result.textLength = static_cast<int>(p);
            result.consumed = static_cast<int>(p + lineEndLength(text, p));
            break;
        }
        if (c == kBlankFirst && d == kBlankSecond && hasSecond) {
            codes.push_back(kSpaceCode);
            p += 2;
        } else if (c == '(') {
            auto next = readNamedWord(text, p, lineEnd(text, p), codes);
            if (!next) return next.failure();
            p = *next;
        } else if (c == '?' || c == '!') {
            const std::size_t limit = lineEnd(text, p);
            const auto next = readEscape(text, p, codes, limit);
            if (!next) return Failure{malformedNameEscapeMessage(item, writtenAt(text, p, escapeSize(c), limit)), p};
            p = *next;
        } else if (appendTableCharacter(characters, text, p, codes)) {
            p += 2;
        } else {
            const std::string character = characterAt(text, p);
            return Failure{Message(MessageId::NameCharNotUsable, DataText{character}, item, characterBytesAt(text, p),
                                   hintAt(characters, text, p)),
                           p};
        }
    }
    // Every byte of text gives at most one code (a "?" cut off by the end of
    // the data gives two), so the text's limit also bounds the codes.
    if (result.textLength + 1 > kWorkingLimit) return nameTooLong(item);
    // The text is kept as written and ends at its NUL: a zero byte inside it
    // (stepped over by an escape) would cut the name short on export.
    if (const auto zero = std::find(text.begin(), text.begin() + result.textLength, std::uint8_t{0});
        zero != text.begin() + result.textLength) {
        return Failure{Message(MessageId::NameHoldsZeroByte, item), static_cast<std::size_t>(zero - text.begin())};
    }
    if (auto refusal = unstorableName(result.codes, item)) return *refusal;
    // Escapes can be typed shorter than they show ("!1D!あ" shows as "?1D 22?").
    // A name whose codes would show over the limit could not be read back
    // from a saved image, so it is refused here.
    if (!displayText(tables, result.codes, false, {})) return nameTooLong(item);
    return result;
}

// Room for the codes of most messages at once, so that reading one grows its
// codes once at most.
constexpr std::size_t kTypicalMessageCodes = 128;

Result<EncodedText> encodeMessage(const CharCodeIndex& characters, int item, std::span<const std::uint8_t> text) {
    EncodedText result;
    auto& codes = result.codes;
    codes.reserve(kTypicalMessageCodes);
    const std::size_t size = text.size();

    // Skip the header line: CR and the byte after it, or LF alone.
    std::size_t p = lineEnd(text, 0);
    if (p < size) p += lineEndLength(text, p);
    const std::size_t start = p;
    // The names shown inside references are not read, so they do not count
    // towards the message's limit: an exported message reads back whatever
    // the length of the names it references.
    std::size_t shownNames = 0;

    for (;;) {
        // A message ends only at its "//": data that ends first was cut short.
        if (p >= size) return Failure{missingEndMarkMessage(item), p};
        if (p - start - shownNames >= static_cast<std::size_t>(kWorkingLimit)) return messageTooLong(item, p);
        const std::uint8_t c = text[p];
        const bool hasSecond = p + 1 < size;
        const std::uint8_t d = hasSecond ? text[p + 1] : 0;
        if (c == '/') {
            // A lone "/" would end the message there and drop the rest of
            // the entry; the full-width ／ is the way to write one.
            if (!hasSecond || d != '/') return Failure{loneSlashMessage(item), p};
            result.textLength = static_cast<int>(p - start);
            result.consumed = static_cast<int>(p + 2);
            break;
        }
        if (c == kCr || c == kLf) {
            codes.push_back(kLineBreakCode);
            p += lineEndLength(text, p);
        } else if (c == kBlankFirst && d == kBlankSecond && hasSecond) {
            codes.push_back(kSpaceCode);
            p += 2;
        } else if (c == '(') {
            // The end mark bounds the search for the ")"; a "/" is never the
            // second byte of a character.
            auto next = readNamedWord(text, p, findByte(text, p, size, '/'), codes);
            if (!next) return next.failure();
            p = *next;
        } else if (c == '[') {
            auto next = readNameReference(text, p, findByte(text, p, size, '/'), item, codes);
            if (!next) return next.failure();
            shownNames += *next - p - kNameReferenceStart.size() - 2;  // between "(" and ")]"
            p = *next;
        } else if (c == '?' || c == '!') {
            const auto next = readEscape(text, p, codes, size);
            if (!next) {
                return Failure{
                    malformedMessageEscapeMessage(item, writtenAt(text, p, escapeSize(c), lineEnd(text, p))), p};
            }
            p = *next;
        } else if (appendTableCharacter(characters, text, p, codes)) {
            p += 2;
        } else {
            const std::string character = characterAt(text, p);
            return Failure{Message(MessageId::MessageCharNotUsable, DataText{character}, characterBytesAt(text, p),
                                   item, static_cast<int>(p), hintAt(characters, text, p)),
                           p};
        }
    }
    // As for names, the text's limit also bounds the codes.
    if (result.textLength - static_cast<int>(shownNames) + 1 > kWorkingLimit) return messageTooLong(item);
    return result;
}

}  // namespace

Result<EncodedText> encodeNameCodes(const CharTables& tables, int item, std::span<const std::uint8_t> text,
                                    const CharCodeIndex* index) {
    if (index) return encodeName(tables, *index, item, text);
    return encodeName(tables, CharCodeIndex(tables), item, text);
}

Result<EncodedText> encodeMessageCodes(const CharTables& tables, int item, std::span<const std::uint8_t> text,
                                       const CharCodeIndex* index) {
    if (index) return encodeMessage(*index, item, text);
    return encodeMessage(CharCodeIndex(tables), item, text);
}

Status decodeNameString(const RomImage& rom, const CharTables& tables, RomBlock& block) {
    const auto offset = static_cast<unsigned>(block.romOffset);
    const auto failure = [&](MessageId id) { return Failure{Message(id, offset, kWorkingLimit)}; };
    std::vector<std::uint8_t> codes;
    codes.reserve(32);  // most names are shorter
    std::int64_t pos = block.romOffset;
    for (;;) {
        if (!RomImage::contains(pos)) return failure(MessageId::RomNameRunsOffRom);
        const std::uint8_t a = rom[static_cast<std::int32_t>(pos)];
        const CodeKind kind = kindOf(a, false);
        if (kind == CodeKind::End) break;
        const int length = codeLength(kind);
        if (!RomImage::contains(pos, length)) return failure(MessageId::RomNameRunsOffRom);
        for (int i = 0; i < length; ++i) codes.push_back(rom[static_cast<std::int32_t>(pos + i)]);
        pos += length;
        if (codes.size() > static_cast<std::size_t>(kWorkingLimit)) {
            return failure(MessageId::RomNameCodesOverLimit);
        }
    }
    auto text = displayText(tables, codes, false, {});
    if (!text) return failure(MessageId::RomNameTextOverLimit);

    block.packed = std::move(codes);
    block.unpacked.reserve(text->size() + 1);
    block.unpacked.assign(text->begin(), text->end());
    block.unpacked.push_back(0);
    return {};
}

Result<int> encodeNameString(const CharTables& tables, std::span<RomBlock> records, int item,
                             std::span<const std::uint8_t> text, const CharCodeIndex* index) {
    if (item < 0 || static_cast<std::size_t>(item) >= records.size()) {
        return Failure{Message(MessageId::NoSuchName, item)};
    }
    auto encoded = encodeNameCodes(tables, item, text, index);
    if (!encoded) return encoded.failure();
    RomBlock& record = records[static_cast<std::size_t>(item)];
    // The display text is kept as it was written, not decoded afresh.
    record.unpacked.assign(text.begin(), text.begin() + encoded->textLength);
    record.unpacked.push_back(0);
    record.packed = std::move(encoded->codes);
    return encoded->consumed;
}

std::string nameReferenceStart(int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "[F%X %02X:(", (number >> 8) & 0x0F, number & 0xFF);
    return buffer;
}

Result<std::string> decodeMessageText(const CharTables& tables, std::span<const RomBlock> records, int item,
                                      std::span<const RomBlock> names) {
    if (item < 0 || static_cast<std::size_t>(item) >= records.size()) {
        return Failure{Message(MessageId::NoSuchMessage, item)};
    }
    return messageDisplayText(tables, records[static_cast<std::size_t>(item)].unpacked, names, item);
}

Result<RomBlock> packMessageCodes(const RomImage& rom, const RomBlock& record, int item,
                                  std::vector<std::uint8_t> codes, const MatchIndex* index) {
    // The record's place and numbers, not its old bytes, which are replaced.
    RomBlock updated;
    updated.romOffset = record.romOffset;
    updated.serial = record.serial;
    updated.index = record.index;
    updated.placed = record.placed;
    updated.unpacked = std::move(codes);
    const CodecError error = packFlagGroupWithIndex(rom, updated, kTextDictionaryBase, updated.unpackedSize(),
                                                    kTextLengthBits, true, index);
    if (error != CodecError::None) {
        return Failure{Message(MessageId::MessageCannotBePacked, item, codecErrorMessage(error))};
    }
    return updated;
}

const MatchIndex* messageDictionaryIndex(MatchIndexCache* cache, const RomImage& rom) {
    return flagGroupIndex(cache, rom, kTextDictionaryBase, kTextLengthBits);
}

Result<int> encodeMessageText(const RomImage& rom, const CharTables& tables, std::span<RomBlock> records, int item,
                              std::span<const std::uint8_t> text, MatchIndexCache* cache,
                              const CharCodeIndex* index) {
    if (item < 0 || static_cast<std::size_t>(item) >= records.size()) {
        return Failure{Message(MessageId::NoSuchMessage, item)};
    }
    auto encoded = encodeMessageCodes(tables, item, text, index);
    if (!encoded) return encoded.failure();
    // Packed on a copy, so that a refusal leaves the record as it was.
    RomBlock& record = records[static_cast<std::size_t>(item)];
    auto updated = packMessageCodes(rom, record, item, std::move(encoded->codes), messageDictionaryIndex(cache, rom));
    if (!updated) return updated.failure();
    record = std::move(*updated);
    return encoded->consumed;
}

}  // namespace zelm
