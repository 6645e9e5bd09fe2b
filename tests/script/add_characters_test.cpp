#include <gtest/gtest.h>

#include "script_fixture.h"
#include "base/char_tables.h"

namespace zelm {
namespace {

using test::bytesOf;
using test::sjis;

class AddCharacters : public test::ScriptTest {
protected:
    AddCharacters() {
        for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = static_cast<std::uint8_t>(i * 7 + 3);
        putFile("glyphs.bin", glyphs);
        putFile("chars.txt", bytesOf(sjis("亀鶴鷹鷲鴎鴨鳩雀燕梟\r\n")));
    }
    std::string entry(int k) const {
        const CharTable& slot = state.charTables.slots[8];
        return {static_cast<char>(slot[2 * k]), static_cast<char>(slot[2 * k + 1])};
    }
    std::vector<std::uint8_t> glyphs = std::vector<std::uint8_t>(8192);
};

TEST_F(AddCharacters, GlyphsAndTenCharacters) {
    EXPECT_TRUE(run(";;文字追加 @@glyphs.bin @@chars.txt ;;終了").ok());
    EXPECT_EQ(state.glyphSheetLoaded, 1);
    EXPECT_TRUE(std::equal(glyphs.begin(), glyphs.end(), state.glyphSheet.begin()));
    const char* expected[] = {"亀", "鶴", "鷹", "鷲", "鴎", "鴨", "鳩", "雀", "燕", "梟"};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(entry(k), sjis(expected[k])) << k;
    EXPECT_EQ(state.charTables.slots[8][20], 0) << "entry 10 begins with the zero byte";
    EXPECT_EQ(state.charTables.slots[8][21], 0x40);
    for (int k = 11; k < 256; ++k) EXPECT_EQ(entry(k), "\x81\x40") << k;
    for (int slot = 0; slot < kCharTableSlots; ++slot) {
        if (slot == 8) continue;
        EXPECT_EQ(state.charTables.slots[slot], builtinCharTable(slot)) << slot;
    }
}

TEST_F(AddCharacters, ShortGlyphFileReplacesOnlyItsBytes) {
    state.glyphSheet.fill(0xEE);
    putFile("short.bin", std::vector<std::uint8_t>(100, 0x11));
    EXPECT_TRUE(run(";;文字追加 @@short.bin @@chars.txt").ok());
    EXPECT_EQ(state.glyphSheetLoaded, 1);
    EXPECT_EQ(state.glyphSheet[99], 0x11);
    EXPECT_EQ(state.glyphSheet[100], 0xEE);
    EXPECT_EQ(state.glyphSheet[8191], 0xEE);
}

TEST_F(AddCharacters, ListIsTheFirstTokenOfTheFirst512Bytes) {
    struct Case {
        std::vector<std::uint8_t> file;
        std::vector<std::uint8_t> expectedStart;  // slot 8's first bytes
    };
    const auto twoLines = bytesOf(sjis("  亀鶴\r\n鷹鷲"));
    const auto halfWidth = bytesOf(sjis("亀A鶴"));
    std::vector<std::uint8_t> withZero = bytesOf(sjis("亀"));
    withZero.push_back(0);
    for (std::uint8_t b : bytesOf(sjis("鶴"))) withZero.push_back(b);
    const Case cases[] = {
        {twoLines, bytesOf(sjis("亀鶴") + std::string(1, '\0') + "\x40")},
        {halfWidth, bytesOf(sjis("亀A鶴") + std::string(1, '\0'))},
        {withZero, bytesOf(sjis("亀") + std::string(1, '\0') + "\x40")},
    };
    for (const Case& c : cases) {
        initCharTables(state.charTables);
        putFile("list.txt", c.file);
        EXPECT_TRUE(run(";;文字追加 @@glyphs.bin @@list.txt").ok());
        const CharTable& slot = state.charTables.slots[8];
        EXPECT_TRUE(std::equal(c.expectedStart.begin(), c.expectedStart.end(), slot.begin()));
    }
}

TEST_F(AddCharacters, FullListOf256CharactersFillsTheSlot) {
    std::string list;
    for (int k = 0; k < 300; ++k) list += k % 2 ? "\x88\x9F" : "\x88\xA0";  // more than 512 bytes
    putFile("long.txt", bytesOf(list));
    EXPECT_TRUE(run(";;文字追加 @@glyphs.bin @@long.txt").ok());
    const CharTable& slot = state.charTables.slots[8];
    EXPECT_TRUE(std::equal(slot.begin(), slot.begin() + 512, list.begin(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
    EXPECT_EQ(slot[512], 0);
}

TEST_F(AddCharacters, SecondPairOfASectionIsTheOneThatCounts) {
    putFile("other.bin", std::vector<std::uint8_t>(8192, 0x5A));
    putFile("other.txt", bytesOf(sjis("鯛")));
    EXPECT_TRUE(run(";;文字追加 @@glyphs.bin @@chars.txt\r\n@@other.bin @@other.txt\r\n;;終了").ok());
    EXPECT_EQ(state.glyphSheet[0], 0x5A);
    EXPECT_EQ(entry(0), sjis("鯛"));
    EXPECT_EQ(state.charTables.slots[8][2], 0);
    EXPECT_EQ(entry(2), sjis("鷹")) << "the later list is shorter; entries after its zero keep the earlier ones";
}

TEST_F(AddCharacters, MissingGlyphFileChangesNothing) {
    const EditorState before = state;
    expectRefused(run(";;文字追加 @@none.bin @@chars.txt"), ("none.binが読み込めません"));
    EXPECT_EQ(state.glyphSheetLoaded, 0);
    EXPECT_EQ(state.glyphSheet, before.glyphSheet);
    EXPECT_EQ(state.charTables, before.charTables);
}

TEST_F(AddCharacters, MissingListFileKeepsNeitherTheGlyphsNorTheList) {
    const CharTables before = state.charTables;
    const auto glyphsBefore = state.glyphSheet;
    expectRefused(run(";;文字追加 @@glyphs.bin @@none.txt"), ("none.txtが読み込めません"));
    EXPECT_EQ(state.glyphSheetLoaded, 0);
    EXPECT_EQ(state.glyphSheet, glyphsBefore);
    EXPECT_EQ(state.charTables, before);
}

TEST_F(AddCharacters, PairWithoutItsListInTheSectionChangesNothing) {
    const EditorState before = state;
    // The list marker of the next section must not be taken for this one's.
    expectRefused(run(";;文字追加 @@glyphs.bin\r\n;;文字追加 @@glyphs.bin @@chars.txt"),
                  ("1行目の文字リストのファイル名がありません"));
    EXPECT_EQ(state.glyphSheetLoaded, 0);
    EXPECT_EQ(state.charTables, before.charTables);
    expectRefused(run(";;文字追加 @@glyphs.bin"), ("1行目の文字リストのファイル名がありません"));
    EXPECT_EQ(state.glyphSheetLoaded, 0);
}

TEST_F(AddCharacters, FullWidthSpaceAndAtSignFormTheMarkers) {
    EXPECT_TRUE(run(";;文字追加 　@glyphs.bin 　@chars.txt").ok());
    EXPECT_EQ(entry(0), sjis("亀"));
    EXPECT_EQ(state.glyphSheetLoaded, 1);
}

}  // namespace
}  // namespace zelm

namespace zelm {
namespace {

class AddedCharactersInText : public test::ScriptTest {};

TEST_F(AddedCharactersInText, EncodeAsSlotEightCodesInLaterCommands) {
    putFile("glyphs.bin", std::vector<std::uint8_t>(8192, 1));
    putFile("chars.txt", test::bytesOf(test::sjis("亀か鶴")));
    const Status status = run(";;文字追加 @@glyphs.bin @@chars.txt\r\n;;単語リスト\r\n[F0 01] 鶴亀か\r\n;;終了");
    ASSERT_TRUE(status.ok()) << status.message();
    // か stands in slot 0 as well and keeps its single-byte code.
    EXPECT_EQ(state.catalogue.nameBlocks[1].packed, (std::vector<std::uint8_t>{0x08, 0x02, 0x08, 0x00, 0x2B}));
}

}  // namespace
}  // namespace zelm
