/*
 * Builds a fresh set of character tables in each table test and compares its two-byte entries with
 * a hex listing, with CP932 literals and with text converted by the test support. A slot holds 256
 * entries followed by one zero byte. A reset must bring slot 8 back to its built-in content while
 * a change in slot 2 survives. The last test covers a few conversions between UTF-8 and CP932.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/char_tables.h"
#include "support/test_support.h"
#include "base/char_tables.h"
#include "base/cp932.h"

namespace zelm {
namespace {

#include "char_tables_expected.inc"

// Entry j fills bytes 2j and 2j+1 of its slot, so entry 0x16 comes from bytes 44 and 45. The
// result is two characters long even if one of them is zero.
std::string entry(const CharTables& tables, int slot, int j) {
    const auto& t = tables.slots[slot];
    return {static_cast<char>(t[2 * j]), static_cast<char>(t[2 * j + 1])};
}

CharTables startTables() {
    CharTables tables;
    initCharTables(tables);
    return tables;
}

TEST(CharTables, EveryEntryMatchesAnIndependentCp932Conversion) {
    const CharTables tables = startTables();
    for (int slot = 0; slot < kCharTableSlots; ++slot) {
        const std::string hex = kExpectedSlotHex[slot];
        // 256 entries of two bytes, two digits each, make 1024 digits. Stopping here keeps substr
        // and stoi below away from a row that is too short.
        ASSERT_EQ(hex.size(), 1024u);
        for (int j = 0; j < 256; ++j) {
            for (int b = 0; b < 2; ++b) {
                // Entry 3, byte 1 is read from digits 14 and 15: 4 * 3 + 2 * 1 = 14.
                const auto expected = static_cast<std::uint8_t>(std::stoi(hex.substr(4 * j + 2 * b, 2), nullptr, 16));
                ASSERT_EQ(tables.slots[slot][2 * j + b], expected) << "slot " << slot << " entry " << j;
            }
        }
        EXPECT_EQ(tables.slots[slot][512], 0) << slot;
    }
}

TEST(CharTables, SpecialEntries) {
    const CharTables tables = startTables();
    const std::string blank = "\x81\x40";
    EXPECT_EQ(entry(tables, 0, 0x16), "\r\n") << "the line-break entry";
    EXPECT_EQ(entry(tables, 0, 0x00), blank);
    EXPECT_EQ(entry(tables, 0, 0x20), blank);
    EXPECT_EQ(entry(tables, 0, 0x10), test::sjis("≫"));
    EXPECT_EQ(entry(tables, 0, 0x41), test::sjis("ち"));
    EXPECT_EQ(entry(tables, 1, 0x0A), "\x81\x60");  // ～
    EXPECT_EQ(entry(tables, 1, 0x15), "\x81\x7C");  // －
    EXPECT_EQ(entry(tables, 1, 0x1F), "\x87\x88");  // ㊧
    EXPECT_EQ(entry(tables, 1, 0x20), "\x87\x89");  // ㊨
    for (int j : {0x0E, 0x13, 0x1E}) EXPECT_EQ(entry(tables, 1, j), blank) << "named codes' entries are blanks";
    for (int j = 0; j < 256; ++j) {
        EXPECT_EQ(entry(tables, 8, j), blank);
        EXPECT_EQ(entry(tables, 9, j), blank);
    }
    for (int j = 0; j <= 0xB1; ++j) EXPECT_EQ(entry(tables, 10, j), blank) << "slot 10's blank first part";
    EXPECT_EQ(entry(tables, 10, 0xB2), test::sjis("人"));
    EXPECT_EQ(entry(tables, 10, 0xFF), test::sjis("健"));
}

TEST(CharTables, CharactersThatStandInMoreThanOnePlace) {
    const CharTables tables = startTables();
    struct Place {
        const char* character;
        int slotA, entryA, slotB, entryB;
    };
    // Both places must hold the same bytes, so the bytes alone do not tell which entry they came
    // from: ぎ is entry 0x2E of slot 0 and entry 0x82 of slot 7.
    for (const Place& p : {Place{"×", 1, 0x17, 1, 0x5C}, Place{"候", 3, 0x80, 4, 0x89}, Place{"損", 4, 0x7F, 5, 0xF6},
                           Place{"臆", 5, 0xBD, 6, 0xD8}, Place{"綱", 6, 0x1E, 7, 0x05}, Place{"訴", 5, 0x52, 7, 0x06},
                           Place{"ぎ", 0, 0x2E, 7, 0x82}}) {
        EXPECT_EQ(entry(tables, p.slotA, p.entryA), test::sjis(p.character)) << p.character;
        EXPECT_EQ(entry(tables, p.slotB, p.entryB), test::sjis(p.character)) << p.character;
    }
}

TEST(CharTables, ResetRestoresOnlySlotEight) {
    CharTables tables = startTables();
    // Slot 8 starts as blanks, whose first byte is 0x81, so 0x88 is a real change for the reset to
    // undo.
    tables.slots[8][0] = 0x88;
    tables.slots[2][0] = 0x99;
    resetAddedCharacters(tables);
    EXPECT_EQ(tables.slots[8], builtinCharTable(8));
    EXPECT_EQ(tables.slots[2][0], 0x99);
}

TEST(Cp932, ConvertsBothWaysAndMarksWhatItCannot) {
    EXPECT_EQ(cp932FromUtf8("～"), "\x81\x60");
    EXPECT_EQ(utf8FromCp932("\x81\x60"), "～");
    EXPECT_EQ(cp932FromUtf8("a\xF0\x9F\x98\x80z"), "a?z") << "an emoji has no CP932 form";
    std::string out;
    EXPECT_FALSE(tryCp932FromUtf8("\xF0\x9F\x98\x80", out));
    EXPECT_EQ(formatText(cp932FromUtf8("%sが読み込めません"), "x.txt"), cp932FromUtf8("x.txtが読み込めません"));
}

}  // namespace
}  // namespace zelm
