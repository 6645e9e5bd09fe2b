/*
 * Runs change scripts that copy parts of a 16384-byte sheet and a 768-byte palette file into face,
 * palette and unit graphic records and into fixed areas of the ROM image. The fixture fills the
 * catalogue and part of the ROM with known patterns and keeps copies of both; the tests then
 * compare the outcome with bytes cut straight from the sheet. Changed records are mostly checked
 * twice, in their unpacked bytes and by decoding their packed bytes again. What should stay as it
 * was is compared with the copies, so a stray write fails just as a missing one does.
 */
#include <gtest/gtest.h>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/run_ref.h"
#include "script_fixture.h"

namespace zelm {
namespace {

using test::bytesOf;
using test::sjis;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kScratch = 0x3F0000;  // where packed bytes are put to be decoded again

// Serves two suites under the aliases `SClass` and `Item`. GoogleTest builds a new object for each
// test, so changes do not pass from one test to the next, but scripts run in a loop inside one
// test share the same state.
class SheetCommands : public test::ScriptTest {
protected:
    SheetCommands() {
        // The second term keeps the 128-byte chunks apart. From one chunk to the next the pattern
        // moves by 128 * 7 + 13 = 909, which is 141 modulo 256; 141 is odd, so the 128 chunks
        // begin with 128 different values. With `i * 7` alone every second chunk would be
        // identical, and a swapped pair could pass.
        for (std::size_t i = 0; i < sheet.size(); ++i) sheet[i] = static_cast<std::uint8_t>(i * 7 + (i >> 7) * 13);
        for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 11);
        putFile("sheet.bin", sheet);
        putFile("colours.pal", palette);
        auto& catalogue = state.catalogue;
        // The sizes match what the commands write: 768 bytes are six chunks of the sheet, 30 bytes
        // are 15 colours of two bytes, and 128 bytes are one chunk.
        for (auto& face : catalogue.faceBlocks()) face.unpacked.assign(768, 0xA1);
        for (auto& p : catalogue.paletteBlocks) p.unpacked.assign(30, 0xB2);
        // Each unit graphic holds the low byte of its own index, so neighbouring records differ
        // and a mix-up between them shows.
        for (std::size_t i = 0; i < catalogue.unitBlocks().size(); ++i) {
            catalogue.unitBlocks()[i].unpacked.assign(128, static_cast<std::uint8_t>(i));
        }
        // This range takes in the ROM areas that the tests below expect to be written, 0x1C7200 up
        // to 0x1E43FF. With a pattern there instead of zeros, a write of zeros is noticed too.
        for (std::int32_t i = 0x1C0000; i < 0x1F0000; ++i) state.rom[i] = static_cast<std::uint8_t>(i >> 4);
        // Both copies must come after the fills above, or the unchanged checks would compare with
        // an empty world.
        before = state.catalogue;
        romBefore = state.rom;
    }

    // Needs `from + count` to stay within the 16384 bytes of the sheet; nothing here checks it.
    Bytes part(std::size_t from, std::size_t count) const {
        return Bytes(sheet.begin() + from, sheet.begin() + from + count);
    }
    // A chunk is a quarter of a 512-byte row: chunk `c` lies in row `c / 4`, quarter `c % 4`.
    // Chunk 53, for example, is the second quarter of row 13.
    Bytes chunk(std::size_t c) const { return part(128 * c, 128); }
    // The sheet has 32 rows of 512 bytes; `from` counts bytes inside the row, so row 12 from 256
    // begins at byte 6400.
    Bytes row(std::size_t r, std::size_t from, std::size_t count) const { return part(512 * r + from, count); }
    static Bytes joined(std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }

    RomBlock& unit(std::int64_t i) { return state.catalogue.unitBlocks()[static_cast<std::size_t>(i)]; }

    // The changed records, as decoded again from their packed bytes.
    Bytes unpackedAgain(const RomBlock& record, std::int32_t base, int flagGroupBits) {
        // Decoding works on a copy, so `state.rom` can still be compared with `romBefore`
        // afterwards. The copy also keeps the ROM contents at `base`, which the decoders are
        // given.
        RomImage scratch = state.rom;
        std::copy(record.packed.begin(), record.packed.end(), scratch.data() + kScratch);
        RomBlock decoded;
        decoded.romOffset = kScratch;
        // Zero bits selects the run-ref decoder, used for faces and palettes; unit graphics pass 4
        // and go through the flag-group decoder. Both are told the expected unpacked size.
        const CodecError error = flagGroupBits
                                     ? unpackFlagGroup(scratch, decoded, base, record.unpackedSize(), flagGroupBits)
                                     : unpackRunRef(scratch, decoded, base, record.unpackedSize());
        EXPECT_EQ(error, CodecError::None);
        return decoded.unpacked;
    }
    // Checks both forms of the record, because an edit that set only the unpacked bytes would
    // leave stale packed ones behind.
    void expectUnit(std::int64_t i, const Bytes& bytes) {
        EXPECT_EQ(unit(i).unpacked, bytes) << "unit " << i;
        EXPECT_EQ(unpackedAgain(unit(i), kUnitDictionaryBase, 4), bytes) << "unit " << i << " re-packed";
    }
    // Every unit graphic but those in `changed` is as it was; faces and palettes too unless told.
    void expectOtherUnitsUnchanged(const std::vector<std::int64_t>& changed) {
        for (std::int64_t i = 0; i < kUnitCount; ++i) {
            if (std::find(changed.begin(), changed.end(), i) != changed.end()) continue;
            // ASSERT stops this helper at the first difference instead of reporting thousands, but
            // the calling test goes on.
            ASSERT_EQ(unit(i), before.unitBlocks()[static_cast<std::size_t>(i)]) << "unit " << i;
        }
    }
    void expectNothingChanged() {
        EXPECT_EQ(state.catalogue, before);
        EXPECT_EQ(state.rom, romBefore);
    }

    Bytes sheet = Bytes(16384);
    Bytes palette = Bytes(768);
    BlockCatalogue before;
    RomImage romBefore;
};

using SClass = SheetCommands;

const char* kSClassEntry = ";;Sクラスキャラグラ\r\n@@sheet.bin @@colours.pal\r\n#";

TEST_F(SClass, AllNumbersLeftOutChangeNothing) {
    // FF in a place leaves that item out. With all five left out the run still succeeds, and
    // without any message.
    EXPECT_TRUE(run(std::string(kSClassEntry) + ".FF.FF.FF.FF.FF\r\n;;終了").ok());
    expectNothingChanged();
    EXPECT_TRUE(platform.messages().empty());
}

TEST_F(SClass, FirstNumberReplacesOneFaceWithTheFirstChunkOfSixRows) {
    EXPECT_TRUE(run(std::string(kSClassEntry) + "顔だけ.0.FF.FF.FF.FF\r\n;;終了").ok());
    const RomBlock& face = state.catalogue.faceBlocks()[0];
    // Chunks four apart lie below each other, so this is the first quarter of rows 0 to 5: 6 * 128
    // = 768 bytes.
    const Bytes expected = joined({chunk(0), chunk(4), chunk(8), chunk(12), chunk(16), chunk(20)});
    EXPECT_EQ(face.unpacked, expected);
    EXPECT_EQ(unpackedAgain(face, kFaceDictionaryBase, 0), expected);
    for (int i = 1; i < kFaceCount; ++i) EXPECT_EQ(state.catalogue.faceBlocks()[i], before.faceBlocks()[i]);
    EXPECT_EQ(state.catalogue.paletteBlocks, before.paletteBlocks);
    expectOtherUnitsUnchanged({});
    EXPECT_EQ(state.rom, romBefore);
}

TEST_F(SClass, SecondNumberReplacesTheEightPalettesOfThatFace) {
    // Worked colour: 0xF8 >> 3 = 0x1F, (0x08 >> 3) << 5 = 0x20 and 0x00 gives 0, together 0x3F.
    // Stored low byte first, that is 3F 00, as checked at the end.
    palette[3] = 0xF8;  // colour 1 of palette 0
    palette[4] = 0x08;
    palette[5] = 0x00;
    // The file has to be put again, since `putFile` took its own copy of the bytes in the
    // constructor.
    putFile("colours.pal", palette);
    // The blanks around the numbers and the mixed case of FF are deliberate: both must read like
    // the plain form.
    EXPECT_TRUE(run(std::string(kSClassEntry) + ". ff .1 .ff .Ff .FF").ok());
    for (int k = 0; k < 8; ++k) {
        // Face 1 owns palette records 8 to 15, eight for each face; the last check of this test
        // looks at the neighbours 7 and 16.
        const RomBlock& record = state.catalogue.paletteBlocks[static_cast<std::size_t>(8 + k)];
        Bytes expected;
        // Colour 0 is not stored, hence 15 colours and 30 bytes. A palette takes 48 bytes in the
        // file, so colour 1 of palette 2 is read from byte 99.
        for (int c = 1; c <= 15; ++c) {
            const std::size_t at = static_cast<std::size_t>(48 * k + 3 * c);
            const int colour = ((palette[at + 2] >> 3) << 10) + ((palette[at + 1] >> 3) << 5) + (palette[at] >> 3);
            expected.push_back(static_cast<std::uint8_t>(colour & 0xFF));
            expected.push_back(static_cast<std::uint8_t>(colour >> 8));
        }
        EXPECT_EQ(record.unpacked, expected) << k;
        EXPECT_EQ(unpackedAgain(record, kPaletteDictionaryBase, 0), expected) << k;
    }
    EXPECT_EQ(state.catalogue.paletteBlocks[8].unpacked[0], 0x3F);
    EXPECT_EQ(state.catalogue.paletteBlocks[8].unpacked[1], 0x00);
    for (int j : {7, 16}) EXPECT_EQ(state.catalogue.paletteBlocks[j], before.paletteBlocks[j]);
}

TEST_F(SClass, ThirdNumberFillsThreeAreasAndThirtyTwoUnitGraphics) {
    EXPECT_TRUE(run(std::string(kSClassEntry) + ".FF.FF.2.FF.FF ;;終了").ok());
    // Read together with `chunks`: entry k of one belongs to entry k of the other. The numbers are
    // relative to 8 times the script's number, here 16, so chunk 48 goes to unit 24 and chunk 52
    // to unit 26.
    const int records[32] = {8,    10,   9,    11,   12,   14,   13,   15,   648,  650,  649,
                             651,  652,  654,  653,  655,  1288, 1290, 1289, 1291, 1292, 1294,
                             1293, 1295, 1928, 1930, 1929, 1931, 1932, 1934, 1933, 1935};
    const int chunks[32] = {48, 52, 56, 60, 49, 53, 57, 61, 40, 44, 41, 45, 42, 46, 43, 47,
                            1,  5,  2,  6,  17, 21, 18, 22, 9,  13, 10, 14, 25, 29, 26, 30};
    std::vector<std::int64_t> changed;
    for (int k = 0; k < 32; ++k) {
        expectUnit(16 + records[k], chunk(static_cast<std::size_t>(chunks[k])));
        changed.push_back(16 + records[k]);
    }
    // Two results spelled out by hand, so that the test does not rest on the tables and the offset
    // alone.
    EXPECT_EQ(unit(24).unpacked, chunk(48));
    EXPECT_EQ(unit(26).unpacked, chunk(52));
    expectOtherUnitsUnchanged(changed);

    RomImage expected = romBefore;
    Bytes area1, area2;
    // Rows 8 and 9 are interleaved in pieces of 64 bytes: bytes 0 to 63 of row 8, the same of row
    // 9, then 64 to 127 of row 8, and so on. That makes 1024 bytes, so the second area, 512 bytes
    // from the right halves of rows 12 and 13, follows directly at 0x1C7600.
    for (std::size_t j = 0; j < 8; ++j) area1 = joined({area1, row(8, 64 * j, 64), row(9, 64 * j, 64)});
    for (std::size_t j = 0; j < 4; ++j) area2 = joined({area2, row(12, 256 + 64 * j, 64), row(13, 256 + 64 * j, 64)});
    std::copy(area1.begin(), area1.end(), expected.data() + 0x1C7200);
    std::copy(area2.begin(), area2.end(), expected.data() + 0x1C7600);
    const Bytes third = chunk(24);
    std::copy(third.begin(), third.end(), expected.data() + 0x1E2180);
    // Comparing the whole image also catches bytes written outside the three areas.
    EXPECT_TRUE(state.rom == expected);
}

TEST_F(SClass, FourthAndFifthNumbers) {
    EXPECT_TRUE(run(std::string(kSClassEntry) + ".FF.FF.FF.1.1 ;;終了").ok());
    std::vector<std::int64_t> changed;
    // All from the last quarter of rows 0 to 7, with the middle two of each four swapped: unit
    // 2569 takes chunk 11 from row 2, and unit 2570 takes chunk 7 from row 1.
    const int fourth[8] = {3, 11, 7, 15, 19, 27, 23, 31};
    for (int k = 0; k < 8; ++k) {
        expectUnit(2568 + k, chunk(static_cast<std::size_t>(fourth[k])));
        changed.push_back(2568 + k);
    }
    expectUnit(2650, chunk(67));
    expectUnit(2651, chunk(71));
    changed.insert(changed.end(), {2650, 2651});
    // Pairs of chunks eight apart, that is two rows apart, from the first three quarters of rows
    // 16 to 23. The last quarter is not in this table; chunks 67 and 71 above come from there.
    const int fifth[24] = {64, 72, 65, 73, 66, 74, 68, 76, 69, 77, 70, 78,
                           80, 88, 81, 89, 82, 90, 84, 92, 85, 93, 86, 94};
    for (int k = 0; k < 24; ++k) {
        expectUnit(2704 + k, chunk(static_cast<std::size_t>(fifth[k])));
        changed.push_back(2704 + k);
    }
    expectOtherUnitsUnchanged(changed);

    RomImage expected = romBefore;
    const Bytes first = chunk(28);
    const Bytes second = joined({row(14, 256, 256), row(15, 256, 256)});
    std::copy(first.begin(), first.end(), expected.data() + 0x1E0080);
    std::copy(second.begin(), second.end(), expected.data() + 0x1E4200);
    EXPECT_TRUE(state.rom == expected);
}

TEST_F(SClass, SheetsAndPalettesOfAnotherSizeAreRefused) {
    // Cut or padded, a sheet would scatter zeros or lose its last rows
    // without a word, as the graphics imports refuse too.
    putFile("short.bin", Bytes(100, 0x77));
    putFile("long.bin", Bytes(16385, 0x77));
    putFile("short.pal", Bytes(5, 0xFF));
    putFile("long.pal", Bytes(769, 0xFF));
    struct Case {
        const char* script;
        const char* message;
    };
    // Sizes one byte too long are tried as well as short ones, so the check must ask for the exact
    // size and not for a minimum. The numbers are valid, which leaves the file size as the only
    // ground for refusal.
    const Case cases[] = {
        {";;Sクラスキャラグラ @@short.bin @@colours.pal #.0.0.FF.FF.FF", "short.binは100バイトです（16384バイトでなければなりません）"},
        {";;Sクラスキャラグラ @@long.bin @@colours.pal #.0.0.FF.FF.FF", "long.binは16385バイトです（16384バイトでなければなりません）"},
        {";;Sクラスキャラグラ @@sheet.bin @@short.pal #.0.0.FF.FF.FF", "short.palは5バイトです（768バイトでなければなりません）"},
        {";;Sクラスキャラグラ @@sheet.bin @@long.pal #.0.0.FF.FF.FF", "long.palは769バイトです（768バイトでなければなりません）"},
        {";;アイテムグラ @@short.bin #.3.FF.14A", "short.binは100バイトです（16384バイトでなければなりません）"},
        {";;アイテムグラ @@long.bin #.3.FF.14A", "long.binは16385バイトです（16384バイトでなければなりません）"},
    };
    for (const Case& c : cases) {
        expectRefused(run(c.script), c.message);
        EXPECT_EQ(state.catalogue, before) << c.script;
        EXPECT_TRUE(state.rom == romBefore) << c.script;
    }
}

TEST_F(SClass, LaterEntryOfASectionWins) {
    Bytes other(16384, 0x3C);
    putFile("other.bin", other);
    // Both entries stand in one section and name face 5; the uniform 0x3C of the second file shows
    // which one was kept.
    EXPECT_TRUE(
        run(std::string(kSClassEntry) + ".5.FF.FF.FF.FF\r\n@@other.bin @@colours.pal #.5.FF.FF.FF.FF\r\n;;終了").ok());
    EXPECT_EQ(state.catalogue.faceBlocks()[5].unpacked, Bytes(768, 0x3C));
}

TEST_F(SClass, RefusedEntriesChangeNothing) {
    struct Case {
        std::string script;
        const char* message;
    };
    const std::string entry = kSClassEntry;
    const Case cases[] = {
        {entry + ".9D.FF.FF.FF.FF", "3行目の番号9D(顔グラフィック)は範囲外です"},
        {entry + ".FF.9d.FF.FF.FF", "3行目の番号9d(パレット)は範囲外です"},
        {entry + ".FF.FF.1F0.FF.FF", "3行目の番号1F0(ユニットグラフィック)は範囲外です"},
        {entry + ".FF.FF.FF.1A1.FF", "3行目の番号1A1(ユニットグラフィック)は範囲外です"},
        {entry + ".0.1.2.3.86", "3行目の番号86(ユニットグラフィック)は範囲外です"},
        {entry + ".0.1.2.3.FFFFFFFFFFFF", "3行目の番号FFFFFFFFFFFF(ユニットグラフィック)は範囲外です"},
        {entry + ".0.1.2.3\r\n;;終了", "2行目の番号が足りません"},
        {entry + ".0.1.2.3", "2行目の番号が足りません"},
        {entry + ".0.1.2.3.", "3行目の番号が足りません"},
        {entry + ".0.1.x.3.4", "3行目の番号が読めません"},
        // Digits that run into a letter would address another item silently.
        {entry + ".0x3.FF.FF.FF.FF", "3行目の番号0x3は16進数の形ではありません"},
        {entry + ".FF.FF.FF.FF.1G", "3行目の番号1Gは16進数の形ではありません"},
        {";;Sクラスキャラグラ @@sheet.bin @@colours.pal ;;終了 #.0.1.2.3.4", "1行目の番号が足りません"},
        {";;Sクラスキャラグラ @@sheet.bin #.0.1.2.3.4 ;;", "1行目のパレットのファイル名がありません"},
        {";;Sクラスキャラグラ @@none.bin @@colours.pal #.0.1.2.3.4", "none.binが読み込めません"},
        {";;Sクラスキャラグラ @@sheet.bin @@none.pal #.0.1.2.3.4", "none.palが読み込めません"},
    };
    for (const Case& c : cases) {
        expectRefused(run(c.script), (c.message));
        expectNothingChanged();
    }
}

TEST_F(SClass, FullWidthKeywordRunsTheSameCommand) {
    EXPECT_TRUE(run(";;Ｓクラスキャラグラ @@sheet.bin @@colours.pal #.1.FF.FF.FF.FF").ok());
    // The first sheet byte is 0 while the fixture filled the faces with 0xA1, so this byte alone
    // shows that the face was replaced.
    EXPECT_EQ(state.catalogue.faceBlocks()[1].unpacked.front(), chunk(0).front());
    EXPECT_NE(state.catalogue.faceBlocks()[1], before.faceBlocks()[1]);
}

using Item = SheetCommands;

TEST_F(Item, FirstNumberAloneChangesOneUnitGraphic) {
    // The label between "#" and the first dot has no effect. In the third place 14A is the value
    // that changes nothing, not FF.
    EXPECT_TRUE(run(";;アイテムグラ\r\n@@sheet.bin\r\n#剣.3.FF.14A\r\n;;終了").ok());
    // Number 3 leads to unit 5632 + 3, built from the first 64 bytes of rows 0 and 1.
    expectUnit(5635, joined({row(0, 0, 64), row(1, 0, 64)}));
    expectOtherUnitsUnchanged({5635});
    EXPECT_EQ(state.rom, romBefore);
}

TEST_F(Item, SecondNumberFillsFourUnitGraphicsInSwappedOrder) {
    EXPECT_TRUE(run(";;アイテムグラ @@sheet.bin #.FF.1.14a").ok());
    // Number 1 leads to the four records from 4096 + 4 * 1. Rows 1 and 2 change places: row 1 goes
    // to 4102 and row 2 to 4101.
    expectUnit(4100, row(0, 64, 128));
    expectUnit(4102, row(1, 64, 128));
    expectUnit(4101, row(2, 64, 128));
    expectUnit(4103, row(3, 64, 128));
    expectOtherUnitsUnchanged({4100, 4101, 4102, 4103});
}

TEST_F(Item, ThirdNumberFFIsNotLeftOut) {
    // w = 0xFF - 0x4B = 0xB4: the upper half goes to 5184 to 5191, the lower
    // half 32 records further on, 5216 to 5223.
    EXPECT_TRUE(run(";;アイテムグラ @@sheet.bin #.FF.FF.FF").ok());
    const int swap[4] = {0, 2, 1, 3};
    std::vector<std::int64_t> changed;
    for (int i = 0; i < 16; ++i) {
        // Bits of `i` pick the source: i % 4 the row, i / 4 % 2 the column at 192 or 320, i / 8
        // the upper or lower four rows. For i = 5 that is row 1 from byte 320, which goes to
        // record 5184 + 4 + 2 = 5190.
        const Bytes strip = row(static_cast<std::size_t>(i % 4 + 4 * (i / 8)),
                                static_cast<std::size_t>(192 + 128 * ((i / 4) % 2)), 128);
        const std::int64_t record = (i < 8 ? 5184 : 5216) + 4 * ((i / 4) % 2) + swap[i % 4];
        expectUnit(record, strip);
        changed.push_back(record);
    }
    expectOtherUnitsUnchanged(changed);
    EXPECT_EQ(unit(5188).unpacked, row(0, 320, 128));
    EXPECT_EQ(unit(5216).unpacked, row(4, 192, 128));
}

TEST_F(Item, ThirdNumberBelow4BReachesEarlierRecords) {
    EXPECT_TRUE(run(";;アイテムグラ @@sheet.bin #.FF.FF.0").ok());
    expectUnit(3144, row(0, 192, 128));  // 3744 + 8 × (0 - 0x4B)
    expectUnit(3176, row(4, 192, 128));
}

TEST_F(Item, TwoEntriesRunInOrderAndTheLaterWins) {
    putFile("other.bin", Bytes(16384, 0x44));
    EXPECT_TRUE(run(";;アイテムグラ @@sheet.bin #.3.FF.14A @@other.bin #.3.4.14A ;;終了").ok());
    // Unit 5635 was written by the first entry and then replaced; unit 4112 = 4096 + 4 * 4 was
    // written by the second entry only.
    EXPECT_EQ(unit(5635).unpacked, Bytes(128, 0x44));
    EXPECT_EQ(unit(4112).unpacked, Bytes(128, 0x44));
}

TEST_F(Item, RefusedEntriesChangeNothing) {
    struct Case {
        const char* script;
        const char* message;
    };
    // The first three cases are each one above the largest accepted number. Without "#" the
    // numbers are not found at all, and a bare "@@" reports both missing parts in one message,
    // separated by a line feed.
    const Case cases[] = {
        {";;アイテムグラ @@sheet.bin #.10C.FF.14A", "1行目の番号10C(ユニットグラフィック)は範囲外です"},
        {";;アイテムグラ @@sheet.bin #.0.1C3.14A", "1行目の番号1C3(ユニットグラフィック)は範囲外です"},
        {";;アイテムグラ @@sheet.bin #.0.1.154", "1行目の番号154(ユニットグラフィック)は範囲外です"},
        {";;アイテムグラ @@sheet.bin #.0.1", "1行目の番号が足りません"},
        {";;アイテムグラ @@sheet.bin .0.1.2", "1行目の番号が足りません"},
        {";;アイテムグラ @@sheet.bin #.0.-1.2", "1行目の番号が読めません"},
        {";;アイテムグラ @@sheet.bin #.0.1.14Ax", "1行目の番号14Axは16進数の形ではありません"},
        {";;アイテムグラ @@none.bin #.0.1.2", "none.binが読み込めません"},
        {";;アイテムグラ @@", "1行目の画像のファイル名がありません\n1行目の番号が足りません"},
    };
    for (const Case& c : cases) {
        expectRefused(run(c.script), (c.message));
        expectNothingChanged();
    }
    // The highest units reached are 5632 + 0x10B = 5899, 4096 + 4 * 0x1C2 + 3 = 5899 and 3744 + 8
    // * (0x153 - 0x4B) + 39 = 5895. One more in the third place would reach 5903.
    EXPECT_TRUE(run(";;アイテムグラ @@sheet.bin #.10B.1C2.153").ok()) << "the last numbers that fit";
}

}  // namespace
}  // namespace zelm
