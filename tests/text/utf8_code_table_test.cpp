/*
 * Checks the lookup table between Unicode points and CP932 codes against the plain converter, in
 * both directions and over the whole range. The first two tests use empty character tables, so the
 * converter alone decides. The last fills a slot with two codes for one point and expects the
 * first of them to win. A table is built on a CharCodeIndex, which in turn is built from the
 * character tables, so these must be filled first.
 */
#include "text/utf8_code_table.h"

#include <gtest/gtest.h>

#include "base/cp932.h"

namespace zelm {
namespace {

// Covers points below 0x10000, which need at most three bytes. U+3042 gives E0 | 3, 80 | 1 and 80
// | 2, that is E3 81 82.
std::string utf8Of(std::uint32_t point) {
    std::string out;
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | point >> 6);
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | point >> 12);
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
    return out;
}

// Tables that hold no two-byte character: every choice is the converter's.
CharTables emptyTables() { return CharTables{}; }

TEST(Utf8CodeTable, EveryPointBecomesTheConvertersCodeOrTheMarkOfNone) {
    const CharTables tables = emptyTables();
    const CharCodeIndex index(tables);
    Utf8CodeTable table(index);
    int converted = 0;
    for (std::uint32_t point = 0x80; point < 0x10000; ++point) {
        if (point >= 0xD800 && point < 0xE000) continue;  // no UTF-8 stands for a surrogate
        std::string expected;
        // A failed conversion and an empty result both count as no code, for which the table gives
        // FF FF.
        if (!tryCp932FromUtf8(utf8Of(point), expected) || expected.empty()) expected = "\xFF\xFF";
        converted += expected != "\xFF\xFF";
        ASSERT_EQ(table.cp932Of(point), expected) << std::hex << point;
    }
    EXPECT_GT(converted, 7000) << "CP932 has about seven thousand characters past ASCII";
    // Asked directly, since utf8Of has no four-byte form.
    EXPECT_EQ(table.cp932Of(0x1F600), "\xFF\xFF") << "nothing past the first plane";
}

TEST(Utf8CodeTable, ACodeHasItsUtf8FormExactlyWhenThatReadsBackAsTheSameCode) {
    const CharTables tables = emptyTables();
    const CharCodeIndex index(tables);
    Utf8CodeTable table(index);
    int exact = 0, duplicates = 0;
    auto check = [&](const std::string& code) {
        std::string utf8;
        const bool converts = tryUtf8FromCp932(code, utf8);
        std::string back;
        // A code is exact only if its UTF-8 leads back to the same bytes. 87 9A becomes U+2235,
        // which returns as 81 E6, so it counts as a duplicate and must have no form.
        const bool same = converts && tryCp932FromUtf8(utf8, back) && back == code;
        const auto form = table.exactUtf8Of(code);
        ASSERT_EQ(form.has_value(), same) << code;
        if (form) {
            EXPECT_EQ(*form, utf8);
        }
        exact += same;
        duplicates += converts && !same;
    };
    for (int byte = 0x80; byte <= 0xFF; ++byte) check(std::string(1, static_cast<char>(byte)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isCp932LeadByte(static_cast<unsigned char>(lead))) continue;
        // Runs through all 256 second bytes, so pairs that are no character are checked to have no
        // form as well.
        for (int trail = 0; trail <= 0xFF; ++trail) check({static_cast<char>(lead), static_cast<char>(trail)});
    }
    EXPECT_GT(exact, 7000);
    EXPECT_GT(duplicates, 300) << "the NEC and IBM duplicates read back as the converter's code";
}

TEST(Utf8CodeTable, ASharedPointBecomesTheCodeTheTablesHoldFirst) {
    CharTables tables{};
    initCharTables(tables);
    auto& slot = tables.slots[8];
    slot[0] = 0xFA, slot[1] = 0x5B;  // IBM ∵ first
    slot[2] = 0x87, slot[3] = 0x9A;  // NEC ∵
    const CharCodeIndex index(tables);
    Utf8CodeTable table(index);
    EXPECT_EQ(table.cp932Of(0x2235), "\xFA\x5B");
    EXPECT_EQ(table.exactUtf8Of("\xFA\x5B"), "\xE2\x88\xB5");
    EXPECT_EQ(table.exactUtf8Of("\x87\x9A"), std::nullopt);
    EXPECT_EQ(table.exactUtf8Of("\x81\xE6"), std::nullopt) << "CP932's own choice is not the tables'";
}

}  // namespace
}  // namespace zelm
