/*
 * Runs change scripts that replace names and message texts, and checks which record each entry
 * reaches and what it stores. The script text is turned into CP932 before it runs, and the encoder
 * turns it into the game's own codes. Names keep those codes in `packed` and the CP932 text in
 * `unpacked`, while texts keep the codes in `unpacked` and a compressed form in `packed`. Both
 * fixtures copy the catalogue first, so the tests can show that refused scripts and unlisted
 * records leave it alone.
 */
#include <gtest/gtest.h>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "script_fixture.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

using test::bytesOf;
using test::sjis;

// The unpacked form of a name is its CP932 bytes with a closing zero; the packed codes carry no
// such zero.
std::vector<std::uint8_t> nameText(std::string_view utf8) {
    auto bytes = bytesOf(sjis(utf8));
    bytes.push_back(0);
    return bytes;
}

class WordList : public test::ScriptTest {
protected:
    // Gives every name the same valid content, so the copy in `before` has something to lose if an
    // entry writes to the wrong number.
    WordList() {
        for (int i = 0; i < kNameCount; ++i) {
            RomBlock& name = state.catalogue.nameBlocks[static_cast<std::size_t>(i)];
            name.packed = {0x22};  // あ
            name.unpacked = nameText("あ");
        }
        before = state.catalogue;
    }
    const RomBlock& name(int i) const { return state.catalogue.nameBlocks[static_cast<std::size_t>(i)]; }
    // Every name but those listed is as it was.
    void expectOthersUnchanged(std::initializer_list<int> changed) const {
        for (int i = 0; i < kNameCount; ++i) {
            if (std::find(changed.begin(), changed.end(), i) != changed.end()) continue;
            // ASSERT leaves this helper at the first name that differs; the test that called it
            // continues.
            ASSERT_EQ(name(i), before.nameBlocks[static_cast<std::size_t>(i)]) << "name " << i;
        }
    }
    BlockCatalogue before;
};

TEST_F(WordList, EntryReplacesTheNameOfItsNumberOnly) {
    EXPECT_TRUE(run(";;単語リスト\r\n[F0 05] いか\r\n;;終了").ok());
    // One code for each kana here, 24 for い and 2B for か, where CP932 takes two bytes each.
    EXPECT_EQ(name(5).packed, (std::vector<std::uint8_t>{0x24, 0x2B}));
    EXPECT_EQ(name(5).unpacked, nameText("いか"));
    expectOthersUnchanged({5});
}

TEST_F(WordList, EntriesTakeTheirNumbersNotTheirOrder) {
    // Name 0x1A3 and name 0x100, in reverse order and with comments between;
    // digits after the F in either case.
    const Status status =
        run(";;単語リスト\r\n説明の行\r\n[F1 a3] か\r\n[f0 07] 小文字のfは項目ではない\r\n"
            "もう一行\r\n[F1 00] き\n;;終了");
    EXPECT_TRUE(status.ok());
    // The digit after F is the high part of the number and the second pair the low byte, so F1 A3
    // is 0x1A3. Name 7 must stay as it was, because the lower-case f makes its line a comment. The
    // last name ends at a bare line feed.
    EXPECT_EQ(name(0x1A3).unpacked, nameText("か"));
    EXPECT_EQ(name(0x100).unpacked, nameText("き"));
    expectOthersUnchanged({0x1A3, 0x100});
}

TEST_F(WordList, LongVowelMarkBeforeAnFStartsAnEntry) {
    // "ー" is 81 5B: its second byte is "[", so "ーF0 07] " is an eight-byte prefix.
    EXPECT_TRUE(run(";;単語リスト\r\nーF0 07] く\r\n;;終了").ok());
    EXPECT_EQ(name(7).unpacked, nameText("く"));
    expectOthersUnchanged({7});
}

TEST_F(WordList, NameTextRunsToTheEndOfTheDataWithoutALineEnd) {
    // The entry also follows the keyword on the same line, so no line break is needed before it
    // either.
    EXPECT_TRUE(run(";;単語リスト [F0 02] け").ok());
    EXPECT_EQ(name(2).unpacked, nameText("け"));
}

TEST_F(WordList, EncoderFailureStopsAtItsEntryAndChangesNothing) {
    const Status status = run(";;単語リスト\r\n[F0 01] い\r\n[F0 03] 鬱\r\n[F0 04] う\r\n;;終了");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(), ("鬱は使用できません（名前3（3）、バイト 9F 54）"));
    // The empty list covers name 1 too: its entry was valid and came before the failing one, yet
    // it must not be kept.
    expectOthersUnchanged({});
}

TEST_F(WordList, NumbersOutsideTheListAreRefusedAndChangeNothing) {
    struct Case {
        const char* entry;
        const char* message;
    };
    // Three kinds of refusal: a number that reads well but names no record, a part that is missing
    // or unreadable, and digits that run into a letter. F9 CE stands for 0x9CE, or 2510.
    const Case cases[] = {
        {"[F9 CE] か", "2行目の番号F9 CE(名前)は範囲外です"},
        {"[FA 00] か", "2行目の番号FA 00(名前)は範囲外です"},
        {"[F 05] か", "2行目の番号F 05(名前)は範囲外です"},
        {"[F0]  か", "2行目の番号が読めません"},
        {"[F0 0G] か", "2行目の番号0Gは16進数の形ではありません"},
        {"[Fx 05] か", "2行目の番号Fxは16進数の形ではありません"},
    };
    for (const Case& c : cases) {
        const Status status = run(std::string(";;単語リスト\r\n") + c.entry + "\r\n;;終了");
        ASSERT_FALSE(status.ok()) << c.entry;
        EXPECT_EQ(status.message(), (c.message)) << c.entry;
    }
    // A script cut after the number is an unfinished entry; one cut before the second pair lacks a
    // number.
    expectRefused(run(";;単語リスト\r\n[F0 05"), ("2行目の項目が途中で終わっています"));
    expectRefused(run(";;単語リスト\r\n[F0 "), ("2行目の番号が足りません"));
    EXPECT_EQ(state.catalogue, before);
}

TEST_F(WordList, WholeNameListReplacesEveryNameByItsPrefix) {
    std::string list;
    for (int i = kNameCount - 1; i >= 0; --i) {  // backwards: numbers, not lines, count
        char prefix[16];
        // Number 0x1A3 becomes "[F1 A3] ", eight characters. The low byte is padded to two digits.
        std::snprintf(prefix, sizeof prefix, "[F%X %02X] ", i >> 8, i & 0xFF);
        list += prefix;
        // Odd and even numbers get different names, so a list shifted by one would fail.
        list += i % 2 ? "さ" : "し";
        list += "\r\n";
    }
    EXPECT_TRUE(run(";;単語リスト\r\n" + list + ";;終了").ok());
    for (int i = 0; i < kNameCount; ++i) ASSERT_EQ(name(i).unpacked, nameText(i % 2 ? "さ" : "し")) << i;
}

class Texts : public test::ScriptTest {
protected:
    Texts() { before = state.catalogue; }
    const RomBlock& text(int i) const { return state.catalogue.textBlocks()[static_cast<std::size_t>(i)]; }
    void expectOthersUnchanged(std::initializer_list<int> changed) const {
        for (int i = 0; i < kTextCount; ++i) {
            if (std::find(changed.begin(), changed.end(), i) != changed.end()) continue;
            ASSERT_EQ(text(i), before.textBlocks()[static_cast<std::size_t>(i)]) << "text " << i;
        }
    }
    // The packed form decodes back to the record's codes.
    void expectPackedDecodes(const RomBlock& record) {
        RomImage scratch = state.rom;
        std::copy(record.packed.begin(), record.packed.end(), scratch.data() + 0x300000);
        RomBlock decoded;
        decoded.romOffset = 0x300000;
        ASSERT_EQ(unpackFlagGroup(scratch, decoded, kTextDictionaryBase, 0, 3), CodecError::None);
        EXPECT_EQ(decoded.unpacked, record.unpacked);
    }
    BlockCatalogue before;
};

TEST_F(Texts, EntryReplacesTheMessageOfItsHeaderNumberAndIsRepacked) {
    EXPECT_TRUE(run(";;テキスト\r\n##No.00 07\r\nいか\r\nき//\r\n;;終了").ok());
    // 24 2B is いか, 16 the line break inside the message and 2D is き. The closing "//" ends the
    // message and is not stored.
    EXPECT_EQ(text(7).unpacked, (std::vector<std::uint8_t>{0x24, 0x2B, 0x16, 0x2D}));
    expectPackedDecodes(text(7));
    expectOthersUnchanged({7});
}

TEST_F(Texts, EntriesInAnyOrderWithCommentsBetween) {
    EXPECT_TRUE(run(";;テキスト\r\nここは説明\r\n##No.01 2a\r\nか//\r\n説明\r\n##No.15 E6\r\nく//\r\n##No.00 "
                    "00\r\n//\r\n;;終了")
                    .ok());
    // The two halves of the header form one hexadecimal number: 01 2a is 0x12A. 15 E6 is the
    // highest that is accepted, since 15 E7 is refused below. A "//" straight after the header
    // gives an empty message, which is valid.
    EXPECT_EQ(text(0x12A).unpacked, (std::vector<std::uint8_t>{0x2B}));
    EXPECT_EQ(text(0x15E6).unpacked, (std::vector<std::uint8_t>{0x2F}));
    EXPECT_TRUE(text(0).unpacked.empty());
    EXPECT_EQ(text(0).packed, (std::vector<std::uint8_t>{0x00, 0x00})) << "the size header alone";
    expectOthersUnchanged({0x12A, 0x15E6, 0});
}

TEST_F(Texts, MarkersInsideAMessageAreNotSeen) {
    // The "[F0 01:(…)]" name reference is consumed by the encoder, not by a scan.
    EXPECT_TRUE(run(";;テキスト\r\n##No.00 03\r\n[F0 01:(あ)]か//\r\n;;終了").ok());
    // The reference becomes the two bytes F0 01; the name shown in its brackets leaves nothing in
    // the codes, and か follows as 2B.
    EXPECT_EQ(text(3).unpacked, (std::vector<std::uint8_t>{0xF0, 0x01, 0x2B}));
}

TEST_F(Texts, RefusedEntriesChangeNothing) {
    struct Case {
        const char* script;
        const char* message;
    };
    // The first case is one above the highest text number. A header with a single number is
    // unreadable, while one that stops after the first number is short of numbers. In the last
    // case the header is valid and the encoder refuses the character.
    const Case cases[] = {
        {";;テキスト\r\n##No.15 E7\r\nか//", "2行目の番号15 E7(テキスト)は範囲外です"},
        {";;テキスト\r\n##No.1FFFF 00\r\nか//", "2行目の番号1FFFF 00(テキスト)は範囲外です"},
        {";;テキスト\r\n##No.xx 01\r\nか//", "2行目の番号が読めません"},
        {";;テキスト\r\n##No.01\r\nか//", "2行目の番号が読めません"},
        {";;テキスト\r\n##No.00 0G\r\nか//", "2行目の番号0Gは16進数の形ではありません"},
        {";;テキスト\r\n##No.0x 01\r\nか//", "2行目の番号0xは16進数の形ではありません"},
        {";;テキスト\r\n##No.01 ", "2行目の番号が足りません"},
        {";;テキスト\r\n##No.00 02\r\n鬱//", "鬱は使用できません（バイト 9F 54、テキスト2（2）、位置 12）"},
    };
    for (const Case& c : cases) expectRefused(run(c.script), (c.message));
    // One comparison after the loop is enough, as the cases share one state and a change made by
    // an earlier script would still be there.
    EXPECT_EQ(state.catalogue, before);
}

}  // namespace
}  // namespace zelm
