/*
 * Checks the table file, a UTF-8 text that gives each code and what it shows as on a line of its
 * own. One test runs the export command on the demo image and accounts for every line, first the
 * special codes and then the characters of the built-in tables. The other changes slot 8 in memory
 * and calls the file writer directly.
 */
#include "text/table_file.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "front/dispatch.h"
#include "support/scripted_platform.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "base/char_tables.h"
#include "base/cp932.h"
#include "text/text_encoding.h"

namespace zelm {
namespace {

// The file's lines by what stands before "=" (the whole line where none).
std::map<std::string, std::string> linesOf(const std::vector<std::uint8_t>& file) {
    // Lines such as "/00" have no "=" and become keys with an empty value. emplace refuses a key
    // it already has, which is how a code listed twice is noticed.
    const std::string text(file.begin(), file.end());
    EXPECT_EQ(text.find('\r'), std::string::npos) << "LF line ends";
    std::map<std::string, std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        EXPECT_TRUE(lines.emplace(key, equals == std::string::npos ? "" : line.substr(equals + 1)).second)
            << "one line per code: " << key;
    }
    EXPECT_EQ(start, text.size()) << "the last line ends too";
    return lines;
}

std::string hex(int value) { return formatText(std::string("%02X"), static_cast<unsigned>(value)); }

// An entry is two bytes at 2 * entry, in CP932 order.
std::string entryBytes(const CharTable& table, int entry) {
    return {static_cast<char>(table[static_cast<std::size_t>(2 * entry)]),
            static_cast<char>(table[static_cast<std::size_t>(2 * entry + 1)])};
}

// The full-width space in CP932, which fills table entries that hold no character.
const std::string kBlank = "\x81\x40";

TEST(TableFile, TheDemoImagesTableIsTheBuiltInTables) {
    EditorState state = test::loadedDemoState();
    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    platform.answer("/t/demo.tbl");
    ASSERT_TRUE(runOperation(Operation::ExportCharTable, state, platform));
    ASSERT_TRUE(platform.messages().empty());
    const auto* file = platform.file("/t/demo.tbl");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(readsAsUtf8(*file));
    ASSERT_NE((*file)[0], 0xEF) << "no byte-order mark";
    auto lines = linesOf(*file);

    const std::map<std::string, std::string> special = {
        {"/00", ""},         {"*16", ""},           {"$11", "[11]"},       {"$12", "[12]"},
        {"$13", "[13]"},     {"$15", "[15]"},       {"$14", "[14],1"},     {"$18", "[18],1"},
        {"$1A", "[1A],1"},   {"$1B", "[1B],1"},     {"$1C", "[1C],1"},     {"$1D", "[1D],1"},
        {"180D", "(主人公)"}, {"180E", "(騎士団)"}, {"010E", "(冷や汗)"}, {"0113", "(ハート)"},
        {"011E", "(旗)"},    {"20", "　"},
    };
    // Checked lines are erased, so what is left at the end is unexpected. Codes 010E, 0113 and
    // 011E come up again in slot 1 below, where their entries then have to be blank.
    for (const auto& [code, shown] : special) {
        ASSERT_TRUE(lines.count(code)) << code;
        EXPECT_EQ(lines[code], shown) << code;
        lines.erase(code);
    }
    // Every other line is a character of the tables, and every character of
    // the tables has its line, whose UTF-8 gives back the entry's exact bytes.
    std::size_t characters = 0;
    for (int slot = 0; slot <= 10; ++slot) {
        const CharTable& table = builtinCharTable(slot);
        for (int entry = 0; entry < 256; ++entry) {
            const std::string code = slot == 0 ? hex(entry) : hex(slot) + hex(entry);
            const std::string bytes = entryBytes(table, entry);
            // In slot 0 the code is a single byte, and only 10 and 21 to EF stand for characters
            // in this check.
            const bool listed = slot != 0 || entry == 0x10 || (entry >= 0x21 && entry <= 0xEF);
            if (bytes == kBlank || !listed || lines.count(code) == 0) {
                // Without a line, an entry must be blank or one of slot 0's unlisted codes. A line
                // written for such an entry stays in the map and fails the check after the loops.
                EXPECT_TRUE(bytes == kBlank || (slot == 0 && !listed)) << "missing " << code;
                continue;
            }
            std::string back;
            ASSERT_TRUE(tryCp932FromUtf8(lines[code], back)) << code;
            EXPECT_EQ(back, bytes) << code;
            lines.erase(code);
            ++characters;
        }
    }
    EXPECT_TRUE(lines.empty()) << "an unexpected line: " << lines.begin()->first;
    // Keeps the test from passing on tables that are nearly all blank.
    EXPECT_GT(characters, 1800u);
}

TEST(TableFile, SlotEightIsWrittenAsTheAddedCharactersLeftIt) {
    CharTables tables;
    initCharTables(tables);
    const std::string added = test::sjis("亀鶴");
    // Two characters are four bytes and fill entries 0 and 1, so the zero at byte 4 hits the first
    // byte of entry 2.
    std::copy(added.begin(), added.end(), tables.slots[8].begin());
    tables.slots[8][4] = 0;  // a list of two characters ends with a zero byte
    auto lines = linesOf(charTableFileBytes(tables));
    EXPECT_EQ(lines["0800"], "亀");
    EXPECT_EQ(lines["0801"], "鶴");
    EXPECT_EQ(lines.count("0802"), 0u) << "the entry the zero byte cut holds no character";
    EXPECT_EQ(lines.count("0803"), 0u) << "a blank";
}

}  // namespace
}  // namespace zelm
