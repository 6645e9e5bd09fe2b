/*
 * Checks the conversion between UTF-8 and the CP932 bytes that the name list and message parsers
 * take. The first tests give raw bytes to the detection rule and to exchangeTextOf. The fixture
 * tests then fill the character tables so that two codes share one Unicode point, and send names
 * and messages out as UTF-8 and back in to see that each code survives. The last test ties the
 * entries of the export dialog to the encodings. CP932 input comes from test::sjis or from hex
 * escapes, since plain literals here hold UTF-8.
 */
#include "front/file_dialogs.h"
#include "text/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/rom_block.h"
#include "support/test_support.h"
#include "base/cp932.h"
#include "text/message_file.h"
#include "text/name_list.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return {text.begin(), text.end()}; }
std::string textOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

struct DetectionCase {
    const char* what;
    std::string bytes;
    bool utf8;
};

TEST(TextEncoding, TheRuleTellsUtf8FromCp932) {
    // The malformed rows need a strict decoder: C0 AF would be a two-byte form of the slash, and
    // ED A0 80 would be U+D800. ASCII and empty input count as not UTF-8, which changes no text
    // because their bytes are the same in both encodings.
    const DetectionCase cases[] = {
        {"UTF-8 kana", "[F0 00] \xE3\x81\x82\r\n", true},
        {"CP932 kana", test::sjis("[F0 00] あ\r\n"), false},
        {"a byte-order mark, even before CP932 bytes", "\xEF\xBB\xBF" + test::sjis("あ"), true},
        {"a UTF-8 keyword", ";;終了", true},
        {"plain ASCII", ";; end", false},
        {"a cut-off UTF-8 sequence", "\xE3\x81", false},
        {"an overlong form", "\xC0\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"CP932 half-width katakana", "\xB1\xB2", false},
        // The one ambiguity: CP932 text whose bytes happen to be UTF-8 as well.
        {"CP932 縺ゅ≠ is UTF-8 ああ", test::sjis("縺ゅ≠"), true},
        {"empty", "", false},
    };
    for (const DetectionCase& c : cases) {
        EXPECT_EQ(readsAsUtf8(bytesOf(c.bytes)), c.utf8) << c.what;
    }
    // Proves the premise of the ambiguous row: the CP932 bytes of its three characters are E3 81
    // 82 twice, which is also the UTF-8 for two あ.
    EXPECT_EQ(test::sjis("縺ゅ≠"), "\xE3\x81\x82\xE3\x81\x82");
}

TEST(TextEncoding, Utf8BecomesTheCp932ThatTheParsersRead) {
    CharTables tables;
    initCharTables(tables);
    const ExchangeText plain = exchangeTextOf(tables, bytesOf(test::sjis("あ\r\n")));
    EXPECT_FALSE(plain.fromUtf8);
    EXPECT_EQ(textOf(plain.cp932), test::sjis("あ\r\n"));
    // CP932 input passes through as it is, so an offset in the result is the same offset in the
    // file.
    EXPECT_EQ(plain.sourceOffset(1), 1u);

    // The literal is split after the mark because a hex escape takes every hex digit that follows,
    // and the letter a would become part of \xBF.
    const std::string utf8 = "\xEF\xBB\xBF" "a\xE3\x81\x82～\r\n";
    const ExchangeText text = exchangeTextOf(tables, bytesOf(utf8));
    EXPECT_TRUE(text.fromUtf8);
    EXPECT_EQ(textOf(text.cp932), test::sjis("aあ～\r\n")) << "the mark is skipped";
    // Each CP932 byte leads back to its character in the file.
    const std::vector<std::size_t> offsets = {3, 4, 4, 7, 7, 10, 11, 12};
    // The mark fills bytes 0 to 2, so a stands at 3, あ at 4 and ～ at 7. Both CP932 bytes of あ
    // therefore give 4. The eighth entry asks for the offset just past the last byte and gets 12,
    // the length of the file.
    for (std::size_t at = 0; at < offsets.size(); ++at) EXPECT_EQ(text.sourceOffset(at), offsets[at]) << at;
}

TEST(TextEncoding, ACharacterWithoutCp932FormIsRefusedWhereItStands) {
    CharTables tables;
    initCharTables(tables);
    std::vector<RomBlock> names(kNameCount);
    const ExchangeText text = exchangeTextOf(tables, bytesOf("[F0 00] あ\xF0\x9F\x98\x80\r\n"));
    // The emoji becomes FF FF in place, while the text around it converts as usual. The importer
    // then meets that pair in the very first line and stops there, so it reports no item and a
    // failed status.
    EXPECT_EQ(textOf(text.cp932), test::sjis("[F0 00] あ") + "\xFF\xFF\r\n");
    const ImportOutcome outcome = importNameListBytes(tables, names, text.cp932);
    EXPECT_EQ(outcome.itemsImported, 0);
    EXPECT_FALSE(outcome.status);
}

// Slot 8 filled with both forms of ∵ that CP932 has beside 81 E6 (the IBM
// one first), and a name of each.
class SharedPoint : public ::testing::Test {
protected:
    // Each character of a slot takes two bytes, so FA 5B is code 08 00 and 87 9A is code 08 01.
    // The tables must be filled before the names, because setName encodes through them. Names 0
    // and 1 are first given な like the rest and then overwritten.
    void SetUp() override {
        initCharTables(tables);
        auto& slot = tables.slots[8];
        slot[0] = 0xFA, slot[1] = 0x5B;  // IBM ∵
        slot[2] = 0x87, slot[3] = 0x9A;  // NEC ∵
        for (int n = 0; n < kNameCount; ++n) setName(n, test::sjis("な"));
        setName(0, "\xFA\x5B");
        setName(1, "\x87\x9A");
    }
    void setName(int n, const std::string& cp932) {
        const Bytes line = bytesOf(cp932 + "\r\n");
        // A failed assertion leaves only this helper, so SetUp would go on with the next name.
        ASSERT_TRUE(encodeNameString(tables, names, n, line));
    }

    CharTables tables;
    std::vector<RomBlock> names = std::vector<RomBlock>(kNameCount);
};

TEST_F(SharedPoint, TheImportTakesTheCodeTheTablesHoldFirst) {
    // U+2235 has three CP932 codes: 81 E6 (in no table here), 87 9A and FA 5B.
    EXPECT_EQ(textOf(exchangeTextOf(tables, bytesOf("\xE2\x88\xB5")).cp932), "\xFA\x5B");
    // Fresh tables have no code for the point, so the choice falls to the converter instead of the
    // slot filled in SetUp.
    CharTables builtIn;
    initCharTables(builtIn);
    EXPECT_EQ(textOf(exchangeTextOf(builtIn, bytesOf("\xE2\x88\xB5")).cp932), "\x81\xE6") << "CP932's own choice";
}

TEST_F(SharedPoint, TheUtf8ExportWritesTheEscapeThatKeepsTheCode) {
    const Bytes cp932 = nameListBytes(names);
    const Bytes utf8 = nameListInEncoding(tables, cp932, TextEncoding::Utf8);
    const std::string file = textOf(utf8);
    // The 38 bytes are a first line of 8 + 3 + 2, a second of 8 + 7 + 2 and the 8 of the third
    // prefix. FA 5B can go out as ∵ because it reads back as itself. 87 9A would come back as FA
    // 5B, so its code is written out as ?08 01?.
    EXPECT_EQ(file.substr(0, 38), "[F0 00] \xE2\x88\xB5\r\n[F0 01] ?08 01?\r\n[F0 02] ");

    std::vector<RomBlock> fromCp932(kNameCount);
    std::vector<RomBlock> fromUtf8(kNameCount);
    ASSERT_EQ(importNameListBytes(tables, fromCp932, cp932).itemsImported, kNameCount);
    // The UTF-8 file has to go through exchangeTextOf first, as the importer takes CP932.
    // Comparing the packed codes of both imports shows a swapped duplicate that the displayed text
    // would hide.
    ASSERT_EQ(importNameListBytes(tables, fromUtf8, exchangeTextOf(tables, utf8).cp932).itemsImported, kNameCount);
    for (int n = 0; n < kNameCount; ++n) {
        EXPECT_EQ(fromUtf8[static_cast<std::size_t>(n)].packed, fromCp932[static_cast<std::size_t>(n)].packed) << n;
    }
    EXPECT_EQ(fromUtf8[1].packed, (Bytes{0x08, 0x01}));
}

TEST_F(SharedPoint, MessagesKeepTheirCodesInUtf8Too) {
    RomImage rom;
    // A message file holds one entry for each message: two here.
    std::vector<RomBlock> texts(2);
    std::vector<RomBlock> again(2);
    // The second message has 87 9A twice: once as a character of its own, and once as the shown
    // text of a reference to name 1. Only the first becomes 08 01; the reference is stored as F0
    // 01.
    const Bytes entries = bytesOf("##No.00 00\n\xFA\x5B\x87\x9A//\r\n\r##No.00 01\n" + test::sjis("あ") +
                                  "\x87\x9A[F0 01:(\x87\x9A)]//\r\n\r");
    ASSERT_EQ(importMessageFileBytes(rom, tables, texts, entries).itemsImported, 2);
    const auto cp932 = messageFileBytes(tables, std::span(texts).first(2), names);
    ASSERT_TRUE(cp932);
    const Bytes utf8 = messageFileInEncoding(tables, *cp932, TextEncoding::Utf8WithBom);
    EXPECT_EQ(textOf(utf8).substr(0, 3), "\xEF\xBB\xBF");
    // Message 0 holds both forms side by side, so the plain character and the escape must stand
    // next to each other right before the end mark.
    EXPECT_NE(textOf(utf8).find("\xE2\x88\xB5?08 01?//"), std::string::npos) << textOf(utf8);
    ASSERT_EQ(importMessageFileBytes(rom, tables, again, exchangeTextOf(tables, utf8).cp932).itemsImported, 2);
    EXPECT_EQ(again[0].unpacked, (Bytes{0x08, 0x00, 0x08, 0x01}));
    EXPECT_EQ(again[1].unpacked, (Bytes{0x22, 0x08, 0x01, 0xF0, 0x01}));
}

TEST_F(SharedPoint, AMessageFileInUtf8HoldsEachMessageAsItsOwnConversionGivesIt) {
    // Whether every character has an exact form or one has none (87 9A, whose
    // point goes back to FA 5B), the file is its messages' own conversions
    // between the headers and end marks.
    struct Case {
        const char* what;
        std::string second;
    };
    const Case cases[] = {
        {"exact characters only", test::sjis("あ") + "!11![F0 00:(x)]" + test::sjis("(主人公)い")},
        {"one without an exact form", test::sjis("あ") + "\x87\x9A" + test::sjis("い")},
    };
    for (const Case& c : cases) {
        RomImage rom;
        std::vector<RomBlock> texts(2);
        const Bytes entries =
            bytesOf("##No.00 00\n" + test::sjis("かき\nく") + "//\r\n\r##No.00 01\n" + c.second + "//\r\n\r");
        ASSERT_EQ(importMessageFileBytes(rom, tables, texts, entries).itemsImported, 2) << c.what;
        const auto cp932 = messageFileBytes(tables, texts, names);
        ASSERT_TRUE(cp932) << c.what;
        std::string expected;
        for (int i = 0; i < 2; ++i) {
            const auto text = decodeMessageText(tables, texts, i, names);
            ASSERT_TRUE(text) << c.what;
            // Builds the file by hand, one message at a time, with the same header and end mark as
            // the export. The whole-file conversion has to match this byte for byte, whichever way
            // it gets there.
            expected += messageNumberLabel(i) + "\n" + messageTextInUtf8(tables, *text, i) + "//\r\n\r";
        }
        EXPECT_EQ(textOf(messageFileInEncoding(tables, *cp932, TextEncoding::Utf8)), expected) << c.what;
    }
}

TEST(TextEncoding, TheExportDialogsOfferCp932ThenUtf8) {
    // The filter is built anew at each call, so the second call sees the language set in between.
    const auto filter = [] {
        return textExportFilterUtf8("名前リスト", MessageId::FileTypeNameListUtf8, MessageId::FileTypeNameListUtf8Bom);
    };
    EXPECT_EQ(filter(), "名前リスト(*.txt)|*.txt|名前リスト(UTF-8)(*.txt)|*.txt|名前リスト(UTF-8 BOM付き)(*.txt)|*.txt|"
                        "全て(*.*)|*.*||");
    {
        // The two types the export adds read in English there; the first and the last stay.
        const test::ScopedEnvironment english("ZELM_LANG", "en");
        EXPECT_EQ(filter(), "名前リスト(*.txt)|*.txt|Name list, UTF-8(*.txt)|*.txt|Name list, UTF-8 with BOM(*.txt)|*.txt|"
                            "全て(*.*)|*.*||");
    }
    EXPECT_EQ(textEncodingForFilter(0), TextEncoding::Cp932);
    EXPECT_EQ(textEncodingForFilter(1), TextEncoding::Utf8);
    EXPECT_EQ(textEncodingForFilter(2), TextEncoding::Utf8WithBom);
    EXPECT_EQ(textEncodingForFilter(3), TextEncoding::Cp932) << "all files";
    // Goes from encoding to filter entry and back. Entry 3 is left out because it shares CP932
    // with entry 0, so it has no way back of its own.
    for (TextEncoding encoding : {TextEncoding::Cp932, TextEncoding::Utf8, TextEncoding::Utf8WithBom}) {
        EXPECT_EQ(textEncodingForFilter(filterIndexOf(encoding)), encoding);
    }
}

}  // namespace
}  // namespace zelm
