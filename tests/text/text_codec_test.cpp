#include "text/text_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/match_index.h"
#include "base/char_tables.h"
#include "base/rom_block.h"
#include "base/rom_image.h"
#include "support/test_support.h"
#include "base/cp932.h"

namespace zelm {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::sjis;

Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }
std::string textOf(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }
std::span<const std::uint8_t> spanOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Readable form of CP932 text in failure output.
std::string shown(const std::string& cp932) { return utf8FromCp932(cp932); }

CharTables startTables() {
    CharTables tables;
    initCharTables(tables);
    return tables;
}

// Sets entry `j` of `slot` to one CP932 character, as "文字追加" does for slot 8.
void setEntry(CharTables& tables, int slot, int j, const std::string& utf8) {
    const std::string bytes = sjis(utf8);
    ASSERT_EQ(bytes.size(), 2u);
    tables.slots[slot][2 * j] = static_cast<std::uint8_t>(bytes[0]);
    tables.slots[slot][2 * j + 1] = static_cast<std::uint8_t>(bytes[1]);
}

const std::string kHeader = "##No.00 00\n";

// ---- Character lookup ---------------------------------------------------------

TEST(FindCharCode, TakesTheFirstPlaceInSlotThenEntryOrder) {
    const CharTables tables = startTables();
    struct Case {
        const char* character;
        Bytes code;
    };
    const Case cases[] = {
        {"ち", {0x41}},        {"≫", {0x10}},        {"／", {0xD9}},       {"．", {0x01, 0x00}},
        {"候", {0x03, 0x80}},  {"×", {0x01, 0x17}},  {"損", {0x04, 0x7F}}, {"臆", {0x05, 0xBD}},
        {"綱", {0x06, 0x1E}},  {"訴", {0x05, 0x52}},  {"ぎ", {0x2E}},       {"狼", {0x0A, 0xB3}},
        {"典", {0x0A, 0xBC}},  {"聡", {0x0A, 0xDC}},  {"健", {0x01, 0xE7}}, {"乏", {0x07, 0xF9}},
    };
    for (const Case& c : cases) {
        const std::string bytes = sjis(c.character);
        const auto code = findCharCode(tables, static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]));
        ASSERT_TRUE(code.has_value()) << c.character;
        EXPECT_EQ(Bytes(code->bytes.begin(), code->bytes.begin() + code->length), c.code) << c.character;
    }
    const std::string missing = sjis("鬱");
    EXPECT_FALSE(findCharCode(tables, static_cast<std::uint8_t>(missing[0]), static_cast<std::uint8_t>(missing[1])));
}

// ---- Names ------------------------------------------------------------------

class NameCodec : public ::testing::Test {
protected:
    static constexpr std::int32_t kNameAt = 0x58000;

    void SetUp() override { tables = startTables(); }

    // Places `bytes` at kNameAt and decodes the record there.
    Status decodeAt(const Bytes& bytes, RomBlock& block, std::int32_t at = kNameAt) {
        for (std::size_t i = 0; i < bytes.size(); ++i) (*rom)[at + static_cast<std::int32_t>(i)] = bytes[i];
        block.romOffset = at;
        return decodeNameString(*rom, tables, block);
    }

    std::unique_ptr<RomImage> rom = std::make_unique<RomImage>();
    CharTables tables;
};

TEST_F(NameCodec, DecodesTheCodesOfTheTable) {
    struct Case {
        Bytes rom;
        std::string text;  // UTF-8
        Bytes packed;
    };
    const Case cases[] = {
        {{0x00}, "", {}},
        {{0x18, 0x0D, 0x2A, 0x00}, "(主人公)お", {0x18, 0x0D, 0x2A}},
        {{0x18, 0x0E, 0x01, 0x0E, 0x01, 0x13, 0x01, 0x1E, 0x00}, "(騎士団)(冷や汗)(ハート)(旗)",
         {0x18, 0x0E, 0x01, 0x0E, 0x01, 0x13, 0x01, 0x1E}},
        {{0x11, 0x21, 0x00}, "!11!ぁ", {0x11, 0x21}},
        {{0x12, 0x13, 0x15, 0x00}, "!12!!13!!15!", {0x12, 0x13, 0x15}},
        {{0x14, 0x05, 0x00}, "?14 05?", {0x14, 0x05}},
        {{0x18, 0x05, 0x1A, 0xFF, 0x00}, "?18 05??1A FF?", {0x18, 0x05, 0x1A, 0xFF}},
        {{0x02, 0x5C, 0x00}, "団", {0x02, 0x5C}},
        {{0x02, 0x00, 0x00}, "北", {0x02, 0x00}},  // a second byte of zero does not end the name
        {{0x16, 0x00}, "!16!", {0x16}},  // a line break would split the name's line
        {{0xF3, 0x00}, "!F3!", {0xF3}},  // a blank other than 0x20 shows as its escape
        {{0x20, 0xCF, 0x08, 0x41, 0x00}, "　!CF!?08 41?", {0x20, 0xCF, 0x08, 0x41}},
        {{0x10, 0xD9, 0x00}, "≫／", {0x10, 0xD9}},
        {{0x0B, 0x12, 0x1F, 0x00, 0x00}, "?0B 12??1F 00?", {0x0B, 0x12, 0x1F, 0x00}},
        {{0x01, 0x17, 0x01, 0x5C, 0x00}, "××", {0x01, 0x17, 0x01, 0x5C}},
    };
    for (const Case& c : cases) {
        RomBlock block;
        block.serial = 1272;
        block.index = 7;
        ASSERT_TRUE(decodeAt(c.rom, block)) << c.text;
        EXPECT_EQ(shown(textOf(block.unpacked)), c.text + std::string(1, '\0'));
        EXPECT_EQ(block.packed, c.packed) << c.text;
        EXPECT_EQ(block.unpackedSize(), static_cast<std::int32_t>(sjis(c.text).size() + 1)) << c.text;
        EXPECT_EQ(block.serial, 1272);
        EXPECT_EQ(block.index, 7);
        auto fromCodes = nameDisplayText(tables, c.packed);
        ASSERT_TRUE(fromCodes.ok());
        EXPECT_EQ(*fromCodes, sjis(c.text)) << "the code-level decoder agrees";
    }
    auto stopped = nameDisplayText(tables, Bytes{0x22, 0x00, 0x24});
    ASSERT_TRUE(stopped.ok());
    EXPECT_EQ(*stopped, sjis("あ")) << "a zero at a code boundary ends the name";
}

TEST_F(NameCodec, DecodingNeverReadsPastTheImage) {
    RomBlock block;
    block.packed = {0x55};
    const RomBlock before = block;
    // No terminator before the end of the image.
    EXPECT_FALSE(decodeAt({0x22, 0x22}, block, RomImage::size() - 2));
    // A two-byte code whose second byte would lie past the end.
    Status cut = decodeAt({0x02}, block, RomImage::size() - 1);
    ASSERT_FALSE(cut);
    EXPECT_NE(cut.message().find("3FFFFF"), std::string::npos) << cut.message();
    block.romOffset = RomImage::size();
    EXPECT_FALSE(decodeNameString(*rom, tables, block));
    block.romOffset = -1;
    EXPECT_FALSE(decodeNameString(*rom, tables, block));
    block.romOffset = before.romOffset;
    EXPECT_EQ(block, before);
}

TEST_F(NameCodec, DecodingStopsAtTheWorkingLimits) {
    RomBlock block;
    // 2047 table codes make 4094 bytes of text: they fit.
    Bytes codes;
    for (int i = 0; i < 2047; ++i) codes.insert(codes.end(), {0x02, 0x5C});
    codes.push_back(0x00);
    ASSERT_TRUE(decodeAt(codes, block));
    EXPECT_EQ(block.packedSize(), 4094);
    EXPECT_EQ(block.unpackedSize(), 4095);
    // A long run without a terminator is cut short, not walked to its end.
    RomBlock endless;
    EXPECT_FALSE(decodeAt(Bytes(20000, 0x22), endless));
    EXPECT_TRUE(endless.packed.empty());

    // 1023 escapes and a kana make 4094 bytes of text; 1024 escapes make 4096,
    // which leaves no room for the NUL.
    Bytes escapes(1023, 0x11);
    escapes.push_back(0x22);
    escapes.push_back(0x00);
    ASSERT_TRUE(decodeAt(escapes, block));
    EXPECT_EQ(block.unpackedSize(), 4095);
    escapes[1023] = 0x11;
    Status tooLong = decodeAt(escapes, block);
    ASSERT_FALSE(tooLong);
    EXPECT_NE(tooLong.message().find("4096"), std::string::npos) << tooLong.message();
    EXPECT_EQ(block.unpackedSize(), 4095) << "the record keeps its contents";
}

struct NameEncodeCase {
    std::string text;  // UTF-8; bytes after the name follow it
    Bytes codes;
    int consumed;
};

TEST_F(NameCodec, EncodesTheDisplayText) {
    const NameEncodeCase cases[] = {
        {"あ\r\n", {0x22}, 4},
        {"あ\nい\n", {0x22}, 3},
        {"\r\n", {}, 2},
        {"\n", {}, 1},
        {"　\r\n", {0x20}, 4},
        {"候×\r\n", {0x03, 0x80, 0x01, 0x17}, 6},
        {"ち／≫\r\n", {0x41, 0xD9, 0x10}, 8},
        {"(主人公)お\r\n", {0x18, 0x0D, 0x2A}, 12},
        {"(旗)(騎士団)(冷や汗)(ハート)\r\n", {0x01, 0x1E, 0x18, 0x0E, 0x01, 0x0E, 0x01, 0x13}, 30},
        {"!11!ぁ\r\n", {0x11, 0x21}, 8},
        {"?14 05?\r\n", {0x14, 0x05}, 9},
        {"?1a 0f?\n", {0x1A, 0x0F}, 8},       // lower-case digits
        {"!cf!?08 41?\n", {0xCF, 0x08, 0x41}, 12},
        {"狼典聡\n", {0x0A, 0xB3, 0x0A, 0xBC, 0x0A, 0xDC}, 7},
        {"", {}, 0},                           // no line end: the name ends with the data
        {"あい", {0x22, 0x24}, 4},
        {"あ\r", {0x22}, 3},                   // a CR at the very end
    };
    for (const NameEncodeCase& c : cases) {
        const std::string text = sjis(c.text);
        std::vector<RomBlock> names(3);
        auto consumed = encodeNameString(tables, names, 1, spanOf(text));
        ASSERT_TRUE(consumed.ok()) << c.text << ": " << consumed.message();
        EXPECT_EQ(*consumed, c.consumed) << c.text;
        EXPECT_EQ(names[1].packed, c.codes) << c.text;
        // The display text is kept as written, up to its line end.
        const std::string written = text.substr(0, std::min(text.size(), text.find_first_of("\r\n")));
        EXPECT_EQ(textOf(names[1].unpacked), written + std::string(1, '\0')) << c.text;
        EXPECT_TRUE(names[0].unpacked.empty() && names[2].unpacked.empty()) << "only the item changes";
    }
}

TEST_F(NameCodec, FailuresNameTheTextAndKeepTheRecord) {
    struct Case {
        std::string text;     // UTF-8
        int item;
        std::string message;  // UTF-8
    };
    const Case cases[] = {
        {"鬱\r\n", 12, "鬱は使用できません（名前C（12）、バイト 9F 54）"},
        {"あ鬱い\r\n", 3, "鬱は使用できません（名前3（3）、バイト 9F 54）"},
        {"(王)\r\n", 0, "(王)は使用できません"},
        {"(主人公\r\n)\r\n", 0, "(主人公)は使用できません"},  // no ")" on its line
        {"(旗", 0, "(旗)は使用できません"},
        // A refusal names the failing character alone, never with the byte
        // after it; a byte that is no whole character shows as <HH>.
        {"[F0 00]\r\n", 2, "[は使用できません（名前2（2）、バイト 5B）"},   // "[" has no meaning in names
        {"/\r\n", 2, "/は使用できません（名前2（2）、バイト 2F）。／と書きます"},
        {"ｱ\n", 4, "ｱは使用できません（名前4（4）、バイト B1）。アと書きます"},           // half-width katakana
        {"A", 5, "Aは使用できません（名前5（5）、バイト 41）。Ａと書きます"},                  // a single byte at the end of the data
        // Codes that the stored zero after a name would cut or extend.
        {"あ!00!い\r\n", 7, "名前7（7）の符号00は名前の終わりと重なるため使用できません"},
        {"?00 41?\r\n", 8, "名前8（8）の符号00は名前の終わりと重なるため使用できません"},
        {"あ!01!\r\n", 9, "名前9（9）の符号01は名前の終わりと重なるため使用できません"},
        {"!18!\n", 9, "名前9（9）の符号18は名前の終わりと重なるため使用できません"},
        // Escapes that are not exactly !HH! or ?HH HH?.
        {"?zz 05?\n", 1, "名前1（1）の「?zz 05?」は!HH!、?HH HH?の形ではありません"},
        {"!xy!\n", 1, "名前1（1）の「!xy!」は!HH!、?HH HH?の形ではありません"},
        {"!1G!\n", 1, "名前1（1）の「!1G!」は!HH!、?HH HH?の形ではありません"},
        {"?1 5?\n", 1, "名前1（1）の「?1 5?」は!HH!、?HH HH?の形ではありません"},
        {"? 1A 5?\n", 1, "名前1（1）の「? 1A 5?」は!HH!、?HH HH?の形ではありません"},
        {"?114 5?\n", 1, "名前1（1）の「?114 5?」は!HH!、?HH HH?の形ではありません"},
        {"ほんと?ええ\r\n", 1, "名前1（1）の「?ええ」は!HH!、?HH HH?の形ではありません"},
        {"!11", 1, "名前1（1）の「!11」は!HH!、?HH HH?の形ではありません"},
        {"!5D\r\n", 1, "名前1（1）の「!5D」は!HH!、?HH HH?の形ではありません"},
        {"?14 05\r\n", 1, "名前1（1）の「?14 05」は!HH!、?HH HH?の形ではありません"},
        {"?14\n[F0 01] ", 1, "名前1（1）の「?14」は!HH!、?HH HH?の形ではありません"},
    };
    for (const Case& c : cases) {
        std::vector<RomBlock> names(20);
        names[c.item].packed = {0x22};
        names[c.item].unpacked = bytesOf(sjis("あ") + std::string(1, '\0'));
        const RomBlock before = names[c.item];
        const std::string text = sjis(c.text);
        auto result = encodeNameString(tables, names, c.item, spanOf(text));
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.message(), c.message);
        EXPECT_EQ(result.message(), (c.message));
        EXPECT_EQ(names[c.item], before) << c.text;
    }
}

TEST_F(NameCodec, TextOverTheWorkingLimitIsRefused) {
    std::string kana;
    for (int i = 0; i < 2044; ++i) kana += sjis("あ");
    std::vector<RomBlock> names(2);
    // 4088 + 7 bytes of text and the NUL fill the 4096 bytes exactly.
    const std::string fits = kana + "?14 05?\r\n";
    ASSERT_TRUE(encodeNameString(tables, names, 1, spanOf(fits)).ok());
    EXPECT_EQ(names[1].unpackedSize(), 4096);
    EXPECT_EQ(names[1].packedSize(), 2046);

    const RomBlock before = names[1];
    const std::string over = kana + sjis("ああ") + "!11!\r\n";  // 4096 bytes of text
    auto tooLong = encodeNameString(tables, names, 1, spanOf(over));
    ASSERT_FALSE(tooLong.ok());
    EXPECT_EQ(tooLong.message(), "名前1（1）の文字列が4096バイトを超えています");
    EXPECT_EQ(names[1], before);
}

TEST_F(NameCodec, CodesThatWouldShowOverTheWorkingLimitAreRefused) {
    // "!1D!あ" is 6 bytes of text but shows as the 7 bytes "?1D 22?": 585 of
    // them fit (4095 bytes shown), 586 would show as 4102 bytes, which a saved
    // image could not load back.
    std::string text;
    for (int i = 0; i < 585; ++i) text += "!1D!" + sjis("あ");
    std::vector<RomBlock> names(2);
    ASSERT_TRUE(encodeNameString(tables, names, 1, spanOf(text + "\r\n")).ok());
    Bytes stored = names[1].packed;
    stored.push_back(0x00);
    RomBlock readBack;
    ASSERT_TRUE(decodeAt(stored, readBack));
    EXPECT_EQ(readBack.unpackedSize(), 4096);

    const RomBlock before = names[1];
    text += "!1D!" + sjis("あ");
    auto refused = encodeNameString(tables, names, 1, spanOf(text + "\r\n"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), "名前1（1）の文字列が4096バイトを超えています");
    EXPECT_EQ(names[1], before);
}

TEST_F(NameCodec, AZeroByteInsideAnEscapeIsRefused) {
    // The name is kept as written and ends at its NUL, so the export would cut it.
    std::vector<RomBlock> names(2);
    const RomBlock before = names[1];
    const std::string line = std::string("?1[]") + '\0' + sjis("あ") + "\r\n";
    auto refused = encodeNameString(tables, names, 1, spanOf(line));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), "名前1（1）の「?1[]<00>あ」は!HH!、?HH HH?の形ではありません");
    EXPECT_EQ(names[1], before);
}

// Bytes that are no whole character (a lead byte without its second byte, a
// control byte) show as <HH> in both encoders' refusals, raw CP932 here.
TEST_F(NameCodec, RefusalsShowBytesThatAreNoCharacterAsHex) {
    struct Case {
        std::string text;  // CP932
        bool message;
        std::string expected;  // UTF-8
    };
    const std::string header = kHeader;
    const Case cases[] = {
        {"\x82\r\n", false, "<82>は使用できません（名前6（6）、バイト 82）"},
        {"\x1B\r\n", false, "<1B>は使用できません（名前6（6）、バイト 1B）"},
        {"(\x97\xE2\x82)\n", false, "(冷<82>)は使用できません"},
        {"!1\x82\r\n", false, "名前6（6）の「!1<82>」は!HH!、?HH HH?の形ではありません"},
        {header + "\x82\x41\x82//", true, "<82>は使用できません（バイト 82、テキスト6（6）、位置 11）"},
        {header + "\x81\x40\x7F//", true, "<7F>は使用できません（バイト 7F、テキスト6（6）、位置 13）"},
    };
    for (const Case& c : cases) {
        std::vector<RomBlock> records(7);
        auto refused = c.message ? encodeMessageCodes(tables, 6, spanOf(c.text)).status()
                                 : encodeNameString(tables, records, 6, spanOf(c.text)).status();
        ASSERT_FALSE(refused.ok()) << c.expected;
        EXPECT_EQ(refused.message(), c.expected);
    }
}

TEST_F(NameCodec, ItemOutsideTheRecordsIsAFailure) {
    std::vector<RomBlock> names(2);
    const std::string text = sjis("あ\r\n");
    EXPECT_FALSE(encodeNameString(tables, names, 2, spanOf(text)).ok());
    EXPECT_FALSE(encodeNameString(tables, names, -1, spanOf(text)).ok());
}

TEST_F(NameCodec, AddedCharactersInSlot8EncodeAndDecode) {
    setEntry(tables, 8, 0x05, "鬱");
    setEntry(tables, 8, 0x06, "あ");  // earlier places still win
    std::vector<RomBlock> names(1);
    const std::string text = sjis("鬱あ\n");
    ASSERT_TRUE(encodeNameString(tables, names, 0, spanOf(text)).ok());
    EXPECT_EQ(names[0].packed, (Bytes{0x08, 0x05, 0x22}));
    RomBlock decoded;
    ASSERT_TRUE(decodeAt({0x08, 0x05, 0x00}, decoded));
    EXPECT_EQ(shown(textOf(decoded.unpacked)), std::string("鬱") + '\0');
}

// ---- Messages ---------------------------------------------------------------

class MessageCodec : public ::testing::Test {
protected:
    void SetUp() override {
        tables = startTables();
        setName(0x10A, "アルス");
        setName(0x300, "(旗)ち");
        setName(2509, "ラスト");
    }

    // The name as an import leaves it: its codes and its text as typed.
    void setName(int number, const std::string& utf8) {
        const std::string line = sjis(utf8) + "\r\n";
        ASSERT_TRUE(encodeNameString(tables, names, number, spanOf(line)).ok()) << utf8;
    }

    // Display text of one message's codes, through the record-level decoder.
    Result<std::string> decode(const Bytes& codes) {
        std::vector<RomBlock> texts(2);
        texts[1].unpacked = codes;
        return decodeMessageText(tables, texts, 1, names);
    }

    CharTables tables;
    std::vector<RomBlock> names = std::vector<RomBlock>(kNameCount);
};

TEST_F(MessageCodec, DecodesTheCodesOfTheTable) {
    struct Case {
        Bytes codes;
        std::string text;  // UTF-8
    };
    const Case cases[] = {
        {{}, ""},
        {{0x00, 0x41}, "ち"},
        {{0x00, 0x16, 0x00, 0x10}, "\r\n≫"},
        {{0x41, 0x16, 0x22}, "ち\r\nあ"},
        {{0x18, 0x0D, 0x01, 0x1E}, "(主人公)(旗)"},
        {{0x11, 0x14, 0x05, 0x18, 0x0F}, "!11!?14 05??18 0F?"},
        {{0xF1, 0x0A}, "[F1 0A:(アルス)]"},
        {{0xF3, 0x00}, "[F3 00:((旗)ち)]"},
        {{0xF9, 0xCD}, "[F9 CD:(ラスト)]"},
        {{0xF0, 0x00}, "[F0 00:()]"},          // a name with an empty text
        {{0xF9, 0xCE, 0xFF, 0xFF}, "[F9 CE:()][FF FF:()]"},  // past the last name
        {{0x1E, 0x20, 0x0B, 0x00}, "?1E 20??0B 00?"},        // slots that do not exist
        {{0x41, 0x01}, "ち!01!"},              // a two-byte code cut off by the end
        {{0xF1}, "!F1!"},
        {{0x02, 0x5C, 0x0A, 0xB3}, "団狼"},
        {{0xCF, 0x08, 0x10, 0x01, 0x0E}, "!CF!?08 10?(冷や汗)"},  // blanks other than 0x20
        {{0x20, 0x00, 0x20, 0x06, 0x9D}, "　?00 20??06 9D?"},
    };
    for (const Case& c : cases) {
        auto text = decode(c.codes);
        ASSERT_TRUE(text.ok()) << c.text;
        EXPECT_EQ(shown(*text), c.text);
        EXPECT_EQ(*text, sjis(c.text));
    }
}

TEST_F(MessageCodec, ANameReferenceShowsTheNameFromItsCodes) {
    // A text kept as typed may hold what a reference cannot carry (")]", a
    // "/", escapes in lower case); the reference shows a fresh decoding.
    struct Case {
        Bytes codes;  // of name 4
        std::string typed;
        std::string shown;
    };
    const Case cases[] = {
        {{0x22}, "!41/)]", "[F0 04:(あ)]"},
        {{0x1A, 0x05, 0x2B}, "?1a 05?か", "[F0 04:(?1A 05?か)]"},
        {{0x16, 0xCF}, "", "[F0 04:(!16!!CF!)]"},
    };
    for (const Case& c : cases) {
        names[4].packed = c.codes;
        names[4].unpacked = bytesOf(sjis(c.typed) + std::string(1, '\0'));
        auto text = decode({0xF0, 0x04});
        ASSERT_TRUE(text.ok());
        EXPECT_EQ(shown(*text), c.shown);
    }
}

TEST_F(MessageCodec, ReferencesToNamesReadNothingOutsideTheNames) {
    std::vector<RomBlock> fewNames(3);
    fewNames[2].packed = {0x22};
    std::vector<RomBlock> texts(1);
    texts[0].unpacked = {0xF0, 0x02, 0xF0, 0x03};
    auto text = decodeMessageText(tables, texts, 0, fewNames);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(shown(*text), "[F0 02:(あ)][F0 03:()]");
}

TEST_F(MessageCodec, DecodingHasNoLimitOfItsOwn) {
    // 1026 codes that show as 4102 bytes: the codes are within their limit,
    // so the message shows whole.
    Bytes codes(1025, 0x11);
    codes.insert(codes.end(), {0x00, 0x41});
    auto shownWhole = decode(codes);
    ASSERT_TRUE(shownWhole.ok());
    EXPECT_EQ(shownWhole->size(), 4102u);

    std::vector<RomBlock> texts(1);
    EXPECT_FALSE(decodeMessageText(tables, texts, 1, names).ok()) << "no such item";
}

TEST_F(MessageCodec, EncodesTheDisplayText) {
    struct Case {
        std::string text;  // UTF-8, from the first "#" of the header line
        Bytes codes;
        int consumed;
    };
    const Case cases[] = {
        {"##No.00 00\n//\r\n\r", {}, 13},
        {"##No.00 00\r\n//", {}, 14},         // a header line ending in CR LF
        {"##No.00 00\nち//", {0x41}, 15},
        {"##No.00 00\nあ\r\nい\nう//", {0x22, 0x16, 0x24, 0x16, 0x26}, 22},
        {"##No.00 00\n　候×//", {0x20, 0x03, 0x80, 0x01, 0x17}, 19},
        {"##No.00 00\n(主人公)(旗)//", {0x18, 0x0D, 0x01, 0x1E}, 25},
        {"##No.00 00\n[F1 0A:(アルス)]//", {0xF1, 0x0A}, 29},
        {"##No.00 00\n[F1 0A:(別の名前)]//", {0xF1, 0x0A}, 31},  // the name is not read
        {"##No.00 00\n[f9 ce:()]//", {0xF9, 0xCE}, 23},
        {"##No.00 00\n[F3 00:((旗)ち)]//", {0xF3, 0x00}, 29},
        {"##No.00 00\n!11!?14 05?!F1!//", {0x11, 0x14, 0x05, 0xF1}, 28},
        {"##No.00 00\n!cf!?08 10?[f1 0a:()]//", {0xCF, 0x08, 0x10, 0xF1, 0x0A}, 34},  // either case
        {"##No.00 00\n／//", {0xD9}, 15},        // the full-width slash
        {"##No.00 00\nあ///", {0x22}, 15},       // the first "//" ends the message
    };
    for (const Case& c : cases) {
        const std::string text = sjis(c.text);
        auto encoded = encodeMessageCodes(tables, 4, spanOf(text));
        ASSERT_TRUE(encoded.ok()) << c.text << ": " << encoded.message();
        EXPECT_EQ(encoded->codes, c.codes) << c.text;
        EXPECT_EQ(encoded->consumed, c.consumed) << c.text;
    }
}

TEST_F(MessageCodec, EncodingFailuresNameTheText) {
    struct Case {
        std::string text;  // UTF-8
        int item;
        std::string message;  // UTF-8
    };
    const Case cases[] = {
        {"##No.00 05\n鬱//", 5, "鬱は使用できません（バイト 9F 54、テキスト5（5）、位置 11）"},
        {"##No.00 05\r\nあい鬱//", 5, "鬱は使用できません（バイト 9F 54、テキスト5（5）、位置 16）"},
        {"##No.00 00\n(王)//", 0, "(王)は使用できません"},
        {"##No.00 00\n(主人公//", 0, "(主人公)は使用できません"},   // no ")" before the end mark
        {"##No.00 00\n(冷や汗\r\n)//", 0, "(冷や汗<0D><0A>)は使用できません"},
        {"##No.00 00\nAB//", 7, "Aは使用できません（バイト 41、テキスト7（7）、位置 11）。Ａと書きます"},  // the character alone
        {"##No.00 00\n[F1 0A:(アルス//", 0, "[F1 0A:(アルスの「)]」がありません"},
        // A message ends only at "//": a lone "/" or the end of the data is refused.
        {"##No.00 03\nＹｅｓ/Ｎｏ//", 3, "テキスト3（3）に半角の/が一つだけあります（文の終わりは//、文中の／は全角で書きます）"},
        {"##No.00 03\nあ/", 3, "テキスト3（3）に半角の/が一つだけあります（文の終わりは//、文中の／は全角で書きます）"},
        {"##No.00 03\nあ", 3, "テキスト3（3）の終わりの//がありません"},
        {"##No.00 03", 3, "テキスト3（3）の終わりの//がありません"},
        {"##No.00 03\n\r", 3, "テキスト3（3）の終わりの//がありません"},
        // Escapes that are not exactly !HH!, ?HH HH? or [FH HH:(...)].
        {"##No.00 04\n?zz 05?//", 4, "テキスト4（4）の「?zz 05?」は!HH!、?HH HH?、[FH HH:(名前)]の形ではありません"},
        {"##No.00 04\n本当?はい//", 4, "テキスト4（4）の「?はい//」は!HH!、?HH HH?、[FH HH:(名前)]の形ではありません"},
        {"##No.00 04\n!1G!あ//", 4, "テキスト4（4）の「!1G!」は!HH!、?HH HH?、[FH HH:(名前)]の形ではありません"},
        {"##No.00 04\n?1 5?//", 4, "テキスト4（4）の「?1 5?//」は!HH!、?HH HH?、[FH HH:(名前)]の形ではありません"},
        {"##No.00 04\n[F1 0A(アルス)]//", 4, "テキスト4（4）の「[F1 0A(ア」は!HH!、?HH HH?、[FH HH:(名前)]の形ではありません"},
        {"##No.00 04\n[F10A:(アルス)]//", 4, "テキスト4（4）の「[F10A:(ア」は!HH!、?HH HH?、[FH HH:(名前)]の形ではありません"},
        {"##No.00 04\n[G1 0A:()]//", 4, "テキスト4（4）の「[G1 0A:(」は!HH!、?HH HH?、[FH HH:(名前)]の形ではありません"},
    };
    for (const Case& c : cases) {
        const std::string text = sjis(c.text);
        auto encoded = encodeMessageCodes(tables, c.item, spanOf(text));
        ASSERT_FALSE(encoded.ok()) << c.text;
        EXPECT_EQ(encoded.message(), c.message);
        EXPECT_EQ(encoded.message(), (c.message));
    }
}

TEST_F(MessageCodec, TextOverTheWorkingLimitIsRefused) {
    std::string text = kHeader;
    for (int i = 0; i < 2047; ++i) text += sjis("あ");
    text += "!11!//";  // 4098 bytes of text
    auto tooLong = encodeMessageCodes(tables, 9, spanOf(text));
    ASSERT_FALSE(tooLong.ok());
    EXPECT_EQ(tooLong.message(), "テキスト9（9）の文字列が4096バイトを超えています");

    text = kHeader + text.substr(kHeader.size(), 4094) + "\n//";  // 4095 bytes
    auto fits = encodeMessageCodes(tables, 9, spanOf(text));
    ASSERT_TRUE(fits.ok());
    EXPECT_EQ(fits->codes.size(), 2048u);
}

class MessageRecord : public MessageCodec {
protected:
    void SetUp() override {
        MessageCodec::SetUp();
        // A dictionary that holds a phrase, so that packing finds references.
        const Bytes phrase = {0x22, 0x24, 0x26, 0x28, 0x2A, 0x16};
        for (std::size_t i = 0; i < phrase.size(); ++i) {
            (*rom)[kTextDictionaryBase + 0x40 + static_cast<std::int32_t>(i)] = phrase[i];
        }
        texts[2].romOffset = 0x123456;
        texts[2].serial = kFirstTextSerial + 2;
        texts[2].index = 2;
        texts[2].packed = {0x01, 0x00, 0x80, 0x41};
        texts[2].unpacked = {0x41};
    }

    // Unpacks `packed` from a free spot of the image, as the loader would.
    Bytes unpackedAgain(const Bytes& packed) {
        constexpr std::int32_t kSpot = 0x300000;
        for (std::size_t i = 0; i < packed.size(); ++i) (*rom)[kSpot + static_cast<std::int32_t>(i)] = packed[i];
        RomBlock block;
        block.romOffset = kSpot;
        EXPECT_EQ(unpackFlagGroup(*rom, block, kTextDictionaryBase, 0, 3), CodecError::None);
        EXPECT_EQ(block.packed, packed) << "the whole stream is consumed";
        return block.unpacked;
    }

    std::unique_ptr<RomImage> rom = std::make_unique<RomImage>();
    std::vector<RomBlock> texts = std::vector<RomBlock>(4);
};

TEST_F(MessageRecord, EmptyMessagePacksToTheSizeHeaderAlone) {
    const std::string entry = "##No.00 02\n//\r\n\r";
    auto consumed = encodeMessageText(*rom, tables, texts, 2, spanOf(entry));
    ASSERT_TRUE(consumed.ok()) << consumed.message();
    EXPECT_EQ(*consumed, 13);
    EXPECT_EQ(texts[2].unpackedSize(), 0);
    EXPECT_EQ(texts[2].packed, (Bytes{0x00, 0x00}));
}

TEST_F(MessageRecord, ReplacesTheCodesAndRepacksThem) {
    const std::string entry = sjis("##No.00 02\r\nあいうえお\r\nあいうえお\r\n[F1 0A:(アルス)]!11!//\r\n\r##No.00 03");
    auto consumed = encodeMessageText(*rom, tables, texts, 2, spanOf(entry));
    ASSERT_TRUE(consumed.ok()) << consumed.message();
    EXPECT_EQ(static_cast<std::size_t>(*consumed), entry.find("//") + 2);
    const Bytes codes = {0x22, 0x24, 0x26, 0x28, 0x2A, 0x16, 0x22, 0x24, 0x26,
                         0x28, 0x2A, 0x16, 0xF1, 0x0A, 0x11};
    EXPECT_EQ(texts[2].unpacked, codes);
    ASSERT_GE(texts[2].packedSize(), 2);
    EXPECT_EQ(texts[2].packed[0], codes.size());
    EXPECT_EQ(texts[2].packed[1], 0);
    EXPECT_LT(texts[2].packedSize(), static_cast<std::int32_t>(2 + codes.size())) << "the phrase is referenced";
    EXPECT_EQ(unpackedAgain(texts[2].packed), codes);
    EXPECT_EQ(texts[2].romOffset, 0x123456);
    EXPECT_EQ(texts[2].serial, kFirstTextSerial + 2);
    EXPECT_EQ(texts[2].index, 2);
    EXPECT_TRUE(texts[1].unpacked.empty() && texts[3].unpacked.empty()) << "only the item changes";

    // The cache finds the same references.
    std::vector<RomBlock> cached = texts;
    MatchIndexCache cache;
    ASSERT_TRUE(encodeMessageText(*rom, tables, cached, 2, spanOf(entry), &cache).ok());
    EXPECT_EQ(cached[2], texts[2]);
}

TEST_F(MessageRecord, FailureLeavesTheRecordAsItWas) {
    const RomBlock before = texts[2];
    for (const char* entry : {"##No.00 02\nあ鬱//", "##No.00 02\n(王)//", "##No.00 02\n[F1 0A//"}) {
        const std::string text = sjis(entry);
        auto result = encodeMessageText(*rom, tables, texts, 2, spanOf(text));
        ASSERT_FALSE(result.ok()) << entry;
        EXPECT_EQ(texts[2], before) << entry;
    }
    const std::string text = sjis("##No.00 04\nあ//");
    EXPECT_FALSE(encodeMessageText(*rom, tables, texts, 4, spanOf(text)).ok()) << "no such item";
}

TEST_F(MessageRecord, AddedCharactersInSlot8EncodeAndDecode) {
    setEntry(tables, 8, 0xFE, "鬱");
    const std::string text = sjis("##No.00 01\n鬱//");
    ASSERT_TRUE(encodeMessageText(*rom, tables, texts, 1, spanOf(text)).ok());
    EXPECT_EQ(texts[1].unpacked, (Bytes{0x08, 0xFE}));
    auto shownAgain = decodeMessageText(tables, texts, 1, names);
    ASSERT_TRUE(shownAgain.ok());
    EXPECT_EQ(*shownAgain, sjis("鬱"));
}

// ---- Round trips over every code ---------------------------------------------

// Code lengths by first byte, from the table of game text codes.
bool isTwoByteNameCode(int a) { return (a >= 0x01 && a <= 0x0F) || a == 0x14 || (a >= 0x17 && a <= 0x1F); }
bool isTwoByteMessageCode(int a) { return a == 0x00 || isTwoByteNameCode(a) || a >= 0xF0; }

// Every code of a name or message (names: no 0x00, which ends them).
std::vector<Bytes> everyCode(bool inMessage) {
    std::vector<Bytes> codes;
    for (int a = inMessage ? 0x00 : 0x01; a <= 0xFF; ++a) {
        const bool twoBytes = inMessage ? isTwoByteMessageCode(a) : isTwoByteNameCode(a);
        if (!twoBytes) {
            codes.push_back({static_cast<std::uint8_t>(a)});
            continue;
        }
        for (int b = 0; b <= 0xFF; ++b) codes.push_back({static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)});
    }
    return codes;
}

// How the table of game text codes says a code shows: '?' two-byte escape,
// '!' one-byte escape, '[' name reference, '(' named code, 'c' a table entry.
char expectedShape(const CharTables& tables, const Bytes& code, bool inMessage) {
    const int a = code[0];
    const int b = code.size() > 1 ? code[1] : -1;
    if ((a == 0x18 && (b == 0x0D || b == 0x0E)) || (a == 0x01 && (b == 0x0E || b == 0x13 || b == 0x1E))) return '(';
    if (a == 0x11 || a == 0x12 || a == 0x13 || a == 0x15) return '!';
    if (a == 0x16 && !inMessage) return '!';  // names show their line break as an escape
    if ((a >= 0x0B && a <= 0x0F) || a == 0x14 || (a >= 0x17 && a <= 0x1F)) return '?';  // 0x16 stays below
    if (a >= 0xF0 && inMessage) return '[';
    // Blanks other than 0x20 show as their escape, or they would come back as 0x20.
    const int slot = code.size() == 1 ? 0 : a;
    const int j = code.size() == 1 ? a : b;
    const bool blank = tables.slots[slot][2 * j] == 0x81 && tables.slots[slot][2 * j + 1] == 0x40;
    if (blank && code != Bytes{0x20}) return code.size() == 1 ? '!' : '?';
    return 'c';
}

// The table entry a character code stands for.
std::string entryOf(const CharTables& tables, const Bytes& code) {
    const int slot = code.size() == 1 ? 0 : code[0];
    const int j = code.size() == 1 ? code[0] : code[1];
    return {static_cast<char>(tables.slots[slot][2 * j]), static_cast<char>(tables.slots[slot][2 * j + 1])};
}

// A character code's place in the lookup order (slot, then entry).
int placeOf(const Bytes& code) { return code.size() == 1 ? code[0] : code[0] * 256 + code[1]; }

const std::string kBlank = "\x81\x40";

// Codes of characters that stand at an earlier place too (slots 1 to 7).
const std::set<std::pair<Bytes, Bytes>> kEarlierPlaces = {
    {{0x01, 0x5C}, {0x01, 0x17}},  // ×
    {{0x04, 0x89}, {0x03, 0x80}},  // 候
    {{0x05, 0xF6}, {0x04, 0x7F}},  // 損
    {{0x06, 0xD8}, {0x05, 0xBD}},  // 臆
    {{0x07, 0x05}, {0x06, 0x1E}},  // 綱
    {{0x07, 0x06}, {0x05, 0x52}},  // 訴
    {{0x07, 0x82}, {0x2E}},        // ぎ
};
// The entries of slot 10 whose character stands nowhere earlier: 狼 騒 崎 典
// 戴 献 偽 興 傭 聡 (the first place of each).
const std::set<int> kOnlyInSlot10 = {0xB3, 0xB6, 0xB8, 0xBC, 0xBD, 0xC0, 0xC3, 0xC9, 0xDA, 0xDC};

// Checks one code's round trip; collects the codes that moved to an earlier
// place and the slot 10 codes that stayed.
struct RoundTripLog {
    std::set<std::pair<Bytes, Bytes>> moved;
    std::set<int> keptInSlot10;
};
void checkCharacterRoundTrip(const Bytes& code, const Bytes& back, const std::string& display,
                             const std::string& backDisplay, RoundTripLog& log) {
    SCOPED_TRACE(::testing::PrintToString(code));
    if (display == kBlank) {
        EXPECT_EQ(code, Bytes{0x20}) << "only 0x20 shows as a blank";
        EXPECT_EQ(back, code);
        return;
    }
    EXPECT_EQ(backDisplay, display) << "the text stays the same";
    if (back == code) {
        if (code.size() == 2 && code[0] == 0x0A) log.keptInSlot10.insert(code[1]);
        return;
    }
    EXPECT_LT(placeOf(back), placeOf(code)) << "only to an earlier place of the same character";
    if (code[0] != 0x0A) log.moved.insert({code, back});
}

TEST_F(NameCodec, EveryCodeComesBackFromItsDisplayText) {
    RoundTripLog log;
    for (const Bytes& code : everyCode(false)) {
        SCOPED_TRACE(::testing::PrintToString(code));
        Bytes stored = code;
        stored.push_back(0x00);
        RomBlock block;
        ASSERT_TRUE(decodeAt(stored, block));
        ASSERT_EQ(block.packed, code) << "the decoder takes the whole code";
        const std::string display(block.unpacked.begin(), block.unpacked.end() - 1);
        const char shape = expectedShape(tables, code, false);
        if (shape == 'c') {
            EXPECT_EQ(display, entryOf(tables, code));
        } else {
            EXPECT_EQ(display[0], shape) << shown(display);
        }

        std::vector<RomBlock> names(1);
        const std::string line = display + "\r\n";
        auto consumed = encodeNameString(tables, names, 0, spanOf(line));
        ASSERT_TRUE(consumed.ok()) << consumed.message();
        const Bytes& back = names[0].packed;
        if (shape != 'c') {  // escapes and named codes, "!16!" too: the line break stays inside the name
            EXPECT_EQ(back, code);
            EXPECT_EQ(*consumed, static_cast<int>(line.size()));
            continue;
        }
        EXPECT_EQ(*consumed, static_cast<int>(line.size()));
        RomBlock again;
        Bytes backStored = back;
        backStored.push_back(0x00);
        ASSERT_TRUE(decodeAt(backStored, again));
        const std::string backDisplay(again.unpacked.begin(), again.unpacked.end() - 1);
        checkCharacterRoundTrip(code, back, display, backDisplay, log);
    }
    EXPECT_EQ(log.moved, kEarlierPlaces);
    EXPECT_EQ(log.keptInSlot10, kOnlyInSlot10);
}

class MessageRoundTrip : public MessageCodec {
protected:
    void SetUp() override {
        MessageCodec::SetUp();
        names[0x001].packed = {0x16};  // a name that holds a line break
        setName(0x002, "!11!?14 05?");
        // A name kept as typed: a reference shows it from its codes.
        setName(0x003, "?1a 05?(旗)");
    }

    std::string display(const Bytes& codes) {
        auto text = decode(codes);
        EXPECT_TRUE(text.ok()) << text.message();
        return text.ok() ? *text : std::string();
    }

    Bytes encode(const std::string& displayText) {
        const std::string entry = kHeader + displayText + "//\r\n\r";
        auto encoded = encodeMessageCodes(tables, 0, spanOf(entry));
        EXPECT_TRUE(encoded.ok()) << encoded.message();
        if (!encoded.ok()) return {};
        EXPECT_EQ(encoded->consumed, static_cast<int>(kHeader.size() + displayText.size() + 2));
        return encoded->codes;
    }
};

TEST_F(MessageRoundTrip, EveryCodeComesBackFromItsDisplayText) {
    RoundTripLog log;
    for (const Bytes& code : everyCode(true)) {
        SCOPED_TRACE(::testing::PrintToString(code));
        const std::string text = display(code);
        const char shape = expectedShape(tables, code, true);
        if (shape == 'c') {
            EXPECT_EQ(text, entryOf(tables, code));
        } else {
            EXPECT_EQ(text[0], shape) << shown(text);
        }
        const Bytes back = encode(text);
        if (code[0] == 0x00 && shape == 'c') {  // slot 0 through a table code: the single-byte code
            EXPECT_EQ(back, Bytes{code[1]});
            continue;
        }
        if (shape != 'c' || code == Bytes{0x16}) {
            EXPECT_EQ(back, code) << "escapes, named codes, name references and line breaks keep their bytes";
            continue;
        }
        checkCharacterRoundTrip(code, back, text, display(back), log);
    }
    EXPECT_EQ(log.moved, kEarlierPlaces);
    EXPECT_EQ(log.keptInSlot10, kOnlyInSlot10);
}

TEST_F(MessageRoundTrip, CodesCutOffByTheEndComeBackAsTheirFirstByte) {
    for (int a = 0; a <= 0xFF; ++a) {
        if (!isTwoByteMessageCode(a)) continue;
        const Bytes code = {static_cast<std::uint8_t>(a)};
        EXPECT_EQ(encode(display(code)), code) << a;
    }
}

// Codes side by side: every boundary between two display texts is found again.
TEST_F(MessageRoundTrip, MixedMessagesComeBackCodeByCode) {
    const std::vector<Bytes> codes = everyCode(true);
    std::mt19937 random(20240601);
    for (int message = 0; message < 60; ++message) {
        Bytes mixed;
        Bytes expected;
        for (int i = 0; i < 250; ++i) {
            const Bytes& code = codes[random() % codes.size()];
            mixed.insert(mixed.end(), code.begin(), code.end());
            const Bytes back = encode(display(code));
            expected.insert(expected.end(), back.begin(), back.end());
        }
        if (message % 2 == 1) {  // and one cut off at the end
            mixed.push_back(0xF2);
            expected.push_back(0xF2);
        }
        const std::string text = display(mixed);
        ASSERT_LT(text.size(), 4096u);
        EXPECT_EQ(encode(text), expected) << message;
    }
}

}  // namespace
}  // namespace zelm
