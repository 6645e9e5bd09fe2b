/*
 * Runs ;;文字追加 scripts, which load a glyph file and a list of characters, and checks the glyph
 * sheet and slot 8 of the character tables. An entry has two bytes in Shift-JIS, and a zero byte
 * marks the end of the list. A pair of files takes effect as a whole: if either is missing or
 * refused, the state must stay as it was. The last test encodes a text with the added characters.
 */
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
        // The value wraps at 256: 3, 10, 17 and so on, with 262 becoming 6 at i = 37. As 7 is odd,
        // all 256 byte values occur before the pattern repeats, so shifted glyph data would be
        // noticed.
        for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = static_cast<std::uint8_t>(i * 7 + 3);
        putFile("glyphs.bin", glyphs);
        putFile("chars.txt", bytesOf(sjis("亀鶴鷹鷲鴎鴨鳩雀燕梟\r\n")));
    }
    // Gives the two bytes of character k in slot 8, at 2k and 2k + 1.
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
    // Ten characters fill bytes 0 to 19, so the zero that ends the list is byte 20. It is a single
    // byte: byte 21 keeps the 40 of the blank entry 81 40 that stood there before.
    EXPECT_EQ(state.charTables.slots[8][20], 0) << "entry 10 begins with the zero byte";
    EXPECT_EQ(state.charTables.slots[8][21], 0x40);
    for (int k = 11; k < 256; ++k) EXPECT_EQ(entry(k), "\x81\x40") << k;
    for (int slot = 0; slot < kCharTableSlots; ++slot) {
        // The command may touch slot 8 only; the other slots must still equal the built-in tables.
        if (slot == 8) continue;
        EXPECT_EQ(state.charTables.slots[slot], builtinCharTable(slot)) << slot;
    }
}

TEST_F(AddCharacters, ShortGlyphFileReplacesOnlyItsBytes) {
    // A fill value that the file does not contain shows which bytes were written: 0 to 99 come
    // from the file, and from 100 on the old ones stay.
    state.glyphSheet.fill(0xEE);
    putFile("short.bin", std::vector<std::uint8_t>(100, 0x11));
    EXPECT_TRUE(run(";;文字追加 @@short.bin @@chars.txt").ok());
    EXPECT_EQ(state.glyphSheetLoaded, 1);
    EXPECT_EQ(state.glyphSheet[99], 0x11);
    EXPECT_EQ(state.glyphSheet[100], 0xEE);
    EXPECT_EQ(state.glyphSheet[8191], 0xEE);
}

TEST_F(AddCharacters, TheListHoldsExactlyItsFullWidthCharacters) {
    // Accepted: white space around the list, UTF-8 and UTF-16 with their marks.
    struct Accepted {
        std::string name;
        std::vector<std::uint8_t> file;
    };
    // In little-endian order 亀, U+4E80, is 80 4E and 鶴, U+9DB4, is B4 9D. The big-endian file
    // below has each pair the other way round.
    const std::string utf16le = std::string("\xFF\xFE") + std::string("\x80\x4E\xB4\x9D", 4);  // 亀鶴
    const std::string utf16be = std::string("\xFE\xFF") + std::string("\x4E\x80\x9D\xB4", 4);
    const Accepted accepted[] = {
        {"blanks around", bytesOf(sjis("  亀鶴\r\n\r\n"))},
        {"UTF-8", bytesOf("\xEF\xBB\xBF亀鶴\n")},
        {"UTF-16 LE", bytesOf(utf16le)},
        {"UTF-16 BE", bytesOf(utf16be)},
    };
    for (const Accepted& c : accepted) {
        // Each round starts from fresh tables, or the characters of the round before could make
        // this one pass.
        initCharTables(state.charTables);
        putFile("list.txt", c.file);
        EXPECT_TRUE(run(";;文字追加 @@glyphs.bin @@list.txt").ok()) << c.name;
        EXPECT_EQ(entry(0), sjis("亀")) << c.name;
        EXPECT_EQ(entry(1), sjis("鶴")) << c.name;
        // Two characters take bytes 0 to 3, so the closing zero is byte 4.
        EXPECT_EQ(state.charTables.slots[8][4], 0) << c.name;
    }
    // Refused, naming the list file, the place and what is wrong; nothing changes.
    struct Refused {
        std::string name;
        std::vector<std::uint8_t> file;
        std::string message;
    };
    std::string tooLong;
    // One character more than the 256 a list may hold.
    for (int k = 0; k < 257; ++k) tooLong += "\x88\x9F";
    // The place is given as line and character, not as a byte: in 亀A鶴 the A is character 2
    // although it is the third byte. Half-width letters are answered with the form to write
    // instead, and ｶﾞ, two half-width characters, with the single ガ. The last two files are UTF-8
    // without a mark, so their encoding has to be told from the bytes.
    const Refused refused[] = {
        {"two lines", bytesOf(sjis("亀鶴\r\n鷹鷲")), "list.txt:1:3: 文字リストに空白があります（文字は区切らずに続けて書きます）"},
        {"a blank inside", bytesOf(sjis("亀　鶴")), "list.txt:1:2: 文字リストに空白があります（文字は区切らずに続けて書きます）"},
        {"a half-width letter", bytesOf(sjis("亀A鶴")), "list.txt:1:2: 文字リストのAは全角の文字ではありません。Ａと書きます"},
        {"a half-width katakana", bytesOf(sjis("亀ｶﾞ")), "list.txt:1:2: 文字リストのｶは全角の文字ではありません。ガと書きます"},
        {"a zero byte", bytesOf(sjis("亀") + std::string(1, '\0') + sjis("鶴")),
         "list.txt:1:2: 文字リストの<00>は全角の文字ではありません"},
        {"257 characters", bytesOf(tooLong), "list.txt:1:257: 文字リストに257文字あります（256文字までです）"},
        {"no Shift-JIS form", bytesOf("亀\xC3\xA9鶴亀鶴亀鶴亀鶴亀鶴亀鶴亀鶴亀鶴"),
         "list.txt:1:2: é（U+00E9）はShift-JISにない文字です"},
        {"bad UTF-8", bytesOf("亀鶴亀鶴亀鶴亀鶴亀鶴\xC3(亀鶴"),
         "list.txt:1:11: UTF-8のファイルとして読みましたが、UTF-8ではないバイト C3 があります"},
    };
    for (const Refused& c : refused) {
        initCharTables(state.charTables);
        const EditorState before = state;
        putFile("list.txt", c.file);
        expectRefused(run(";;文字追加 @@glyphs.bin @@list.txt"), c.message);
        EXPECT_EQ(state.charTables, before.charTables) << c.name;
        EXPECT_EQ(state.glyphSheetLoaded, before.glyphSheetLoaded) << c.name;
    }
}

TEST_F(AddCharacters, FullListOf256CharactersFillsTheSlot) {
    std::string list;
    // Even places hold 88 A0 and odd ones 88 9F, so a character that is lost or doubled shifts the
    // pattern and is noticed.
    for (int k = 0; k < 256; ++k) list += k % 2 ? "\x88\x9F" : "\x88\xA0";
    putFile("long.txt", bytesOf(list));
    EXPECT_TRUE(run(";;文字追加 @@glyphs.bin @@long.txt").ok());
    const CharTable& slot = state.charTables.slots[8];
    EXPECT_TRUE(std::equal(slot.begin(), slot.begin() + 512, list.begin(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
    // A full list ends with a zero as well, at byte 512, right behind the 256 characters.
    EXPECT_EQ(slot[512], 0);
}

TEST_F(AddCharacters, SecondPairOfASectionIsTheOneThatCounts) {
    putFile("other.bin", std::vector<std::uint8_t>(8192, 0x5A));
    putFile("other.txt", bytesOf(sjis("鯛")));
    EXPECT_TRUE(run(";;文字追加 @@glyphs.bin @@chars.txt\r\n@@other.bin @@other.txt\r\n;;終了").ok());
    EXPECT_EQ(state.glyphSheet[0], 0x5A);
    EXPECT_EQ(entry(0), sjis("鯛"));
    // The second list has one character, so its closing zero is byte 2, the first byte of entry 1.
    // Bytes from 4 on are not touched, which is why entry 2 is still that of the first list.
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
    // The glyph file can be read here, but it may not be stored before the list has been read too.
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
    // The same refusal when no other section follows.
    expectRefused(run(";;文字追加 @@glyphs.bin"), ("1行目の文字リストのファイル名がありません"));
    EXPECT_EQ(state.glyphSheetLoaded, 0);
}

TEST_F(AddCharacters, FullWidthSpaceAndAtSignFormTheMarkers) {
    // The full-width space is 81 40 in Shift-JIS, and 40 is also the code of @. Together with the
    // @ behind it the bytes read 40 40, the same as the marker @@.
    EXPECT_TRUE(run(";;文字追加 　@glyphs.bin 　@chars.txt").ok());
    EXPECT_EQ(entry(0), sjis("亀"));
    EXPECT_EQ(state.glyphSheetLoaded, 1);
}

}  // namespace
}  // namespace zelm

namespace zelm {
namespace {

class AddedCharactersInText : public test::ScriptTest {};

// Added characters have to be usable by the commands that follow in the same script.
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
