/*
 * Writes the character tables as a UTF-8 text table, one line per code, by walking the first code
 * byte from 00 to FF. Each value takes at most one branch: a two-byte character slot, a control
 * code, or a single-byte character from slot 0. Values that no branch claims, such as 17 or F0 to
 * FF, leave no line, and neither do entries without a showable character.
 */
#include "text/table_file.h"

#include <string>

#include "base/cp932.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

constexpr int kLastTableSlot = 10;

std::string hex(unsigned value) { return formatText(std::string("%02X"), value); }

// The entry's character in UTF-8, or nothing for a blank or an entry that
// holds no character (a zero byte, a control byte, bytes CP932 does not know).
std::optional<std::string> entryCharacter(const CharTables& tables, int slot, int entry) {
    const CharTable& table = tables.slots[static_cast<std::size_t>(slot)];
    const std::string bytes{static_cast<char>(table[static_cast<std::size_t>(2 * entry)]),
                            static_cast<char>(table[static_cast<std::size_t>(2 * entry + 1)])};
    // 81 40 is the full-width space, which fills blank entries.
    if (bytes == "\x81\x40") return std::nullopt;
    for (char byte : bytes) {
        // The cast matters: where char is signed, a lead byte such as 0x82 would be negative and
        // count as a control byte.
        if (static_cast<unsigned char>(byte) < 0x20) return std::nullopt;
    }
    std::string utf8;
    if (!tryUtf8FromCp932(bytes, utf8) || utf8.empty()) return std::nullopt;
    return utf8;
}

// A named code's word as the display text shows it, "(主人公)".
std::optional<std::string> namedWord(std::uint8_t first, std::uint8_t second) {
    const auto word = namedCodeWord(first, second);
    if (!word) return std::nullopt;
    return "(" + utf8FromCp932(*word) + ")";
}

bool isOneByteControl(int a) { return a == 0x11 || a == 0x12 || a == 0x13 || a == 0x15; }
bool isTwoByteControl(int a) { return a == 0x14 || a == 0x18 || (a >= 0x1A && a <= 0x1D); }
// The range includes 0x20, but the caller handles that value in an earlier branch.
bool isSingleByteCharacter(int a) { return a == 0x10 || (a >= 0x20 && a <= 0xEF); }

}  // namespace

std::vector<std::uint8_t> charTableFileBytes(const CharTables& tables) {
    std::string out;
    const auto line = [&out](const std::string& text) { out += text + "\n"; };
    for (int a = 0; a < 256; ++a) {
        const std::string code = hex(static_cast<unsigned>(a));
        if (a == 0x00) {
            line("/00");
        } else if (a <= kLastTableSlot) {
            // The slot number is also the code's first byte: slot 3, entry 0x41 is written as
            // "0341=". A named word takes precedence over whatever character the table holds
            // there.
            for (int j = 0; j < 256; ++j) {
                auto shown = namedWord(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(j));
                if (!shown) shown = entryCharacter(tables, a, j);
                if (shown) line(code + hex(static_cast<unsigned>(j)) + "=" + *shown);
            }
        } else if (a == 0x16) {
            line("*16");
        } else if (a == 0x20) {
            // Must come before the single-byte branch, where entryCharacter would drop a blank
            // entry and leave 20 without a line.
            line("20=\xE3\x80\x80");  // the blank: the encoders write the full-width space as 20
        } else if (isOneByteControl(a)) {
            line("$" + code + "=[" + code + "]");
        } else if (isTwoByteControl(a)) {
            // The condition on a lets the loop run for 18 alone; its named codes get their own
            // lines ahead of the general "$18=[18],1".
            for (int j = 0; j < 256 && a == 0x18; ++j) {
                if (auto word = namedWord(0x18, static_cast<std::uint8_t>(j))) {
                    line(code + hex(static_cast<unsigned>(j)) + "=" + *word);
                }
            }
            line("$" + code + "=[" + code + "],1");
        } else if (isSingleByteCharacter(a)) {
            if (auto shown = entryCharacter(tables, 0, a)) line(code + "=" + *shown);
        }
    }
    return {out.begin(), out.end()};
}

}  // namespace zelm
