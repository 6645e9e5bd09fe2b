#include "text/char_code_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "base/char_tables.h"
#include "support/test_support.h"

namespace zelm {
namespace {

CharTables startTables() {
    CharTables tables;
    initCharTables(tables);
    return tables;
}

std::string shownCode(const std::optional<CharCode>& code) {
    if (!code) return "none";
    std::string text;
    for (int i = 0; i < code->length; ++i) text += std::to_string(code->bytes[static_cast<std::size_t>(i)]) + " ";
    return text;
}

// The index answers as the search does for every character of the tables
// (duplicates included: both give the first place) and for the pairs next to
// them, which are mostly in no table.
void expectSameAsSearch(const CharTables& tables) {
    const CharCodeIndex index(tables);
    int checked = 0;
    for (int slot = 0; slot < kCharTableSlots; ++slot) {
        for (int entry = 0; entry < 256; ++entry) {
            const std::uint8_t first = tables.slots[slot][2 * entry];
            const std::uint8_t second = tables.slots[slot][2 * entry + 1];
            for (const int step : {0, 1, -1}) {
                const auto near = static_cast<std::uint8_t>(second + step);
                const auto expected = findCharCode(tables, first, near);
                const auto found = index.find(first, near);
                ASSERT_EQ(shownCode(found), shownCode(expected))
                    << "slot " << slot << " entry " << entry << " pair " << int{first} << " " << int{near};
                if (step == 0) {
                    ASSERT_TRUE(found.has_value());
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, kCharTableSlots * 256);
}

TEST(CharCodeIndex, FindsWhatTheSearchFindsInTheBuiltInTables) { expectSameAsSearch(startTables()); }

TEST(CharCodeIndex, FindsTheAddedCharactersOfANewTableState) {
    CharTables tables = startTables();
    // Added characters as a change script puts them into slot 8: new ones,
    // and ones that an earlier slot already holds (the earlier place wins).
    const std::string added = test::sjis("鬱鬱ちあ北");
    for (std::size_t i = 0; i + 1 < added.size(); i += 2) {
        tables.slots[8][i] = static_cast<std::uint8_t>(added[i]);
        tables.slots[8][i + 1] = static_cast<std::uint8_t>(added[i + 1]);
    }
    const auto first = static_cast<std::uint8_t>(added[0]);
    const auto second = static_cast<std::uint8_t>(added[1]);
    EXPECT_FALSE(CharCodeIndex(startTables()).find(first, second)) << "not in the built-in tables";
    const auto found = CharCodeIndex(tables).find(first, second);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(shownCode(found), "8 0 ");
    expectSameAsSearch(tables);
}

TEST(CharCodeIndex, FindsWhatTheSearchFindsInTablesFullOfDuplicates) {
    std::mt19937 random(21);
    for (int round = 0; round < 20; ++round) {
        CharTables tables;
        // Few distinct bytes, so that most characters stand at many places;
        // in later rounds every first byte, so that every page is used.
        const int firstBytes = round < 10 ? 3 : 256;
        std::uniform_int_distribution<int> firstOf(0, firstBytes - 1);
        std::uniform_int_distribution<int> secondOf(0, 7);
        for (auto& table : tables.slots) {
            for (int entry = 0; entry < 256; ++entry) {
                table[static_cast<std::size_t>(2 * entry)] = static_cast<std::uint8_t>(firstOf(random));
                table[static_cast<std::size_t>(2 * entry + 1)] = static_cast<std::uint8_t>(secondOf(random));
            }
        }
        SCOPED_TRACE(round);
        expectSameAsSearch(tables);
    }
}

}  // namespace
}  // namespace zelm
