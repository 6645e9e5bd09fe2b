// A fault in a file the user wrote is reported with the file, the line and
// column (from 1, in characters) and the entry as written, in front of the
// message itself: for each kind of text file, in CP932 and in UTF-8, and in
// both languages.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "front/dispatch.h"
#include "base/cp932.h"
#include "base/messages.h"
#include "support/scripted_platform.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "text/message_file.h"
#include "text/name_list.h"

namespace zelm {
namespace {

// One faulty file and the message expected for it. For the two imports the contents are only the
// start of the file: restOfFile adds the records that follow, so they must end where a record
// ends.
struct FaultCase {
    Operation operation;
    const char* fileName;
    const char* contents;  // UTF-8 source text
    const char* japanese;  // the message, UTF-8
    const char* english;
};

// In the first case the eight characters up to the name and then アイ put 鬱 at column 11. The offset
// in a message's text counts CP932 bytes from the entry's heading, not from the start of the file:
// in the first change script the heading with its CR LF is 12 bytes and あ is 2, which gives 14,
// though 18 bytes stand before the heading. The tab before @@無い.ips takes column 1 and the two
// marks 2 and 3, so the place, column 4, is that of the file name.
const FaultCase kCases[] = {
    {Operation::ImportNameList, "names.txt", "[F0 00] あ\r\n[F0 01] アイ鬱\r\n",
     "names.txt:2:11: [F0 01]: 鬱は使用できません（名前1（1）、バイト 9F 54）",
     "names.txt:2:11: [F0 01]: 鬱 cannot be used (name 1 (1), bytes 9F 54)"},
    {Operation::ImportNameList, "names.txt", "[F0 00] あ\n[F0 01] い\n[F0 02] (主人公)ab\n",
     "names.txt:3:14: [F0 02]: aは使用できません（名前2（2）、バイト 61）。ａと書きます",
     "names.txt:3:14: [F0 02]: a cannot be used (name 2 (2), bytes 61); write ａ"},
    {Operation::ImportNameList, "names.txt", "[F0 00] (王様)\r\n", "names.txt:1:9: [F0 00]: (王様)は使用できません",
     "names.txt:1:9: [F0 00]: (王様) cannot be used"},
    {Operation::ImportMessageTexts, "texts.txt", "##No.00 00\r\nあい\r\nう鬱え//\r\n\r",
     "texts.txt:3:2: ##No.00 00: 鬱は使用できません（バイト 9F 54、テキスト0（0）、位置 20）",
     "texts.txt:3:2: ##No.00 00: 鬱 cannot be used (bytes 9F 54, message 0 (0), offset 20)"},
    // The end mark's lone CR ends a line, as an editor shows it.
    {Operation::ImportMessageTexts, "texts.txt", "##No.00 00\nあ//\r\n\r##No.00 01\nいう\n[F0 01:(x)//\r\n\r",
     "texts.txt:6:1: ##No.00 01: [F0 01:(x)の「)]」がありません",
     "texts.txt:6:1: ##No.00 01: [F0 01:(x) has no \")]\""},
    {Operation::RunChangeScript, "changes.txt", "説明\r\n;;テキスト\r\n##No.00 02\r\nあ鬱//\r\n;;終了\r\n",
     "changes.txt:4:2: ##No.00 02: 鬱は使用できません（バイト 9F 54、テキスト2（2）、位置 14）",
     "changes.txt:4:2: ##No.00 02: 鬱 cannot be used (bytes 9F 54, message 2 (2), offset 14)"},
    {Operation::RunChangeScript, "changes.txt", ";;単語リスト\r\n[F0 04] い\r\n[F0 05] ろ鬱\r\n;;終了\r\n",
     "changes.txt:3:10: [F0 05]: 鬱は使用できません（名前5（5）、バイト 9F 54）",
     "changes.txt:3:10: [F0 05]: 鬱 cannot be used (name 5 (5), bytes 9F 54)"},
    {Operation::RunChangeScript, "changes.txt", ";;テキスト\r\n##No.FF 00\r\nあ//\r\n;;終了\r\n",
     "changes.txt:2:1: ##No.FF 00: 2行目の番号FF 00(テキスト)は範囲外です",
     "changes.txt:2:1: ##No.FF 00: line 2: the number FF 00 (message) is out of range"},
    {Operation::RunChangeScript, "changes.txt", ";;IPSパッチ\r\n\t@@無い.ips\r\n;;終了\r\n",
     "changes.txt:2:4: @@無い.ips: 無い.ipsが読み込めません", "changes.txt:2:4: @@無い.ips: cannot read 無い.ips"},
};

// Copies byte for byte, zero bytes included, since the length comes from the range.
std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// How an editor may save a text file.
enum class Saved { Cp932, Utf8WithMark, Utf16Le, Utf16Be };

// UTF-8 text as UTF-16 with its byte-order mark.
std::string utf16Of(const std::string& utf8, bool bigEndian) {
    // The mark must come first and in the same byte order as the units that follow it.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Appends one 16-bit unit. The braces build a string of exactly two bytes, so the zero half of
    // an ASCII character is kept: a becomes 61 00 in little-endian and 00 61 in big-endian.
    const auto unit = [&](std::uint32_t u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // The lead byte alone gives the length of the sequence. Nothing here checks the bytes
        // after it, so the input must be well-formed UTF-8.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // Each following byte adds its low six bits. For あ, E3 81 82, the lead leaves 3, then 3
        // and 01 make C1, and C1 and 02 make 3042.
        for (std::size_t i = 1; i < length; ++i) point = point << 6 | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        // A point above FFFF does not fit one unit and becomes a surrogate pair. U+1F600 less
        // 10000 is F600: its upper ten bits, 3D, give D83D and its lower ten, 200, give DE00.
        if (point >= 0x10000) {
            unit(0xD800 + ((point - 0x10000) >> 10));
            unit(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            unit(point);
        }
        at += length;
    }
    return out;
}

// CP932 file bytes as an editor saves them in `saved`.
std::string savedAs(const std::string& cp932, Saved saved) {
    // The input has to be CP932, as the exports and test::sjis give it. The other forms are made
    // from its UTF-8 text, so all four hold the same characters.
    switch (saved) {
        case Saved::Cp932: return cp932;
        case Saved::Utf8WithMark: return "\xEF\xBB\xBF" + utf8FromCp932(cp932);
        case Saved::Utf16Le: return utf16Of(utf8FromCp932(cp932), false);
        case Saved::Utf16Be: return utf16Of(utf8FromCp932(cp932), true);
    }
    // Each enumerator has returned by now; this only gives the function a value on the path after
    // the switch.
    return cp932;
}

// Shared by the tests of both languages: reported builds a complete file around a case and returns
// the single message its import gives.
class LocatedFault : public ::testing::Test {
protected:
    // Returns the part of the demo's own export that comes after the records a case writes itself.
    // It exports the whole state, counts the case's records and skips as many. Without the rest,
    // an import could be refused for missing entries instead of for the case's fault.
    static std::string restOfFile(const FaultCase& c, const EditorState& state) {
        const std::string contents = test::sjis(c.contents);
        std::string all;
        std::string mark;
        std::size_t given = 0;
        if (c.operation == Operation::ImportNameList) {
            const auto bytes = nameListBytes(state.catalogue.nameBlocks);
            all.assign(bytes.begin(), bytes.end());
            mark = "\r\n";
            // A name is one line, so the line feeds count the names whether the case uses CR LF or
            // LF alone. A case with three such lines makes the rest start at the fourth name.
            given = static_cast<std::size_t>(std::count(contents.begin(), contents.end(), '\n'));
        } else if (c.operation == Operation::ImportMessageTexts) {
            const auto bytes = messageFileBytes(state.charTables, state.catalogue.textBlocks(), state.catalogue.nameBlocks);
            all.assign(bytes->begin(), bytes->end());
            // The CR after the CR LF belongs to the end of an entry. Without it in the mark, the
            // rest would begin with a stray CR and shift the lines.
            mark = "//\r\n\r";
            // Counts the entries by their headings, as a case may end its lines in different ways.
            // The search runs on CP932 bytes and cannot hit half a character, because no second
            // byte there is as low as the one for #.
            for (std::size_t at = contents.find("##"); at != std::string::npos; at = contents.find("##", at + 2)) ++given;
        } else {
            // A change script names only what it changes, so nothing has to follow the case's own
            // lines.
            return {};
        }
        std::size_t at = 0;
        // Each turn moves past one record of the export. The search has to succeed, which holds
        // because the demo has thousands of names and messages and a case gives at most three.
        for (std::size_t k = 0; k < given; ++k) at = all.find(mark, at) + mark.size();
        return all.substr(at);
    }

    // Runs the case's import on a fresh demo state with its file in `encoding`.
    std::string reported(const FaultCase& c, Saved saved) {
        // A new state for each run, so that no import sees what an earlier one did.
        EditorState state = test::loadedDemoState();
        ScriptedPlatform platform;
        platform.setMemoryOnly(true);
        // A name list or message file holds every name or message: the lines
        // or entries after the case's own are the demo's as exported.
        const std::string rest = restOfFile(c, state);
        // Both parts are joined as CP932 and converted together, so a byte-order mark stands once,
        // at the very start.
        const std::string text = savedAs(test::sjis(c.contents) + rest, saved);
        platform.putFile("/work/" + std::string(c.fileName), std::vector<std::uint8_t>(text.begin(), text.end()));
        platform.answer("/work/" + std::string(c.fileName));
        // The operation returns true even though the file is refused; the refusal shows only in
        // the platform's messages.
        EXPECT_TRUE(runOperation(c.operation, state, platform));
        // Returning here also keeps front() from being called on an empty list.
        if (platform.messages().size() != 1) {
            ADD_FAILURE() << c.contents << ": " << platform.messages().size() << " messages";
            return {};
        }
        return platform.messages().front();
    }
};

TEST_F(LocatedFault, EachTextFileKindTellsFileLineColumnAndEntry) {
    for (const FaultCase& c : kCases) {
        // The same file saved as UTF-8 or UTF-16 with a byte-order mark: the same place.
        for (Saved saved : {Saved::Cp932, Saved::Utf8WithMark, Saved::Utf16Le, Saved::Utf16Be}) {
            // The expected text is the same in every encoding, offsets included: 鬱 in the first
            // message file stays at offset 20, its place in CP932, although the characters before
            // it take 23 bytes in UTF-8.
            EXPECT_EQ(reported(c, saved), c.japanese) << c.contents << " saved as " << static_cast<int>(saved);
        }
    }
}

TEST_F(LocatedFault, InEnglishThePlaceIsTheSameAndTheMessageEnglish) {
    // This needs a name: a temporary would be gone at the end of its own statement, before the
    // loop runs.
    const test::ScopedEnvironment english("ZELM_LANG", "en");
    for (const FaultCase& c : kCases) EXPECT_EQ(reported(c, Saved::Cp932), c.english) << c.contents;
}

// Files as editors write them: other line ends, other encodings, stray bytes,
// typos. Each imports exactly what it holds or is refused with the file, the
// place and what is wrong, and then nothing has changed.
TEST(EditorWrittenFiles, ImportExactlyOrAreRefusedWithThePlace) {
    // The state each case starts from and is compared with at the end; it is const, so no case can
    // alter it.
    const EditorState demo = test::loadedDemoState();
    const auto exported = [&](Operation operation) {
        if (operation == Operation::ImportNameList) return textOf(nameListBytes(demo.catalogue.nameBlocks));
        const auto bytes = messageFileBytes(demo.charTables, demo.catalogue.textBlocks(), demo.catalogue.nameBlocks);
        return std::string(bytes->begin(), bytes->end());
    };
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        // The search goes on after the inserted text, so that text is not itself replaced, even if
        // it contains what is searched for.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        return text;
    };
    const std::string names = exported(Operation::ImportNameList);
    const std::string texts = exported(Operation::ImportMessageTexts);
    // Line ends alternating CR LF, LF and a lone CR.
    std::string mixed;
    int line = 0;
    for (std::size_t at = 0, end; at < names.size(); at = end + 2) {
        end = names.find("\r\n", at);
        mixed += names.substr(at, end - at) + (line % 3 == 0 ? "\r\n" : line % 3 == 1 ? "\n" : "\r");
        ++line;
    }
    const std::string utf8Names = utf8FromCp932(names);
    const std::size_t line8 = [&] {
        std::size_t at = 0;
        for (int k = 0; k < 7; ++k) at = utf8Names.find("\r\n", at) + 2;
        return at;
    }();
    struct Case {
        std::string name;
        Operation operation;
        const char* fileName;
        std::string file;
        const char* message;  // nullptr: imports and changes nothing, being the export itself
    };
    const Case cases[] = {
        {"names, CR only", Operation::ImportNameList, "names.txt", replaced(names, "\r\n", "\r"), nullptr},
        {"names, mixed line ends", Operation::ImportNameList, "names.txt", mixed, nullptr},
        {"names, UTF-16 LE", Operation::ImportNameList, "names.txt", savedAs(names, Saved::Utf16Le), nullptr},
        {"names, UTF-16 BE", Operation::ImportNameList, "names.txt", savedAs(names, Saved::Utf16Be), nullptr},
        {"names, UTF-8 with its mark", Operation::ImportNameList, "names.txt", savedAs(names, Saved::Utf8WithMark),
         nullptr},
        {"texts, CR only", Operation::ImportMessageTexts, "texts.txt", replaced(texts, "\r\n", "\r"), nullptr},
        {"texts, UTF-16 LE", Operation::ImportMessageTexts, "texts.txt", savedAs(texts, Saved::Utf16Le), nullptr},
        {"bad UTF-8 on line 8", Operation::ImportNameList, "names.txt",
         utf8Names.substr(0, line8 + 8) + "\xE3\x81" + utf8Names.substr(line8 + 8),
         "names.txt:8:9: UTF-8のファイルとして読みましたが、UTF-8ではないバイト E3 81 があります"},
        {"a character with no Shift-JIS form", Operation::ImportNameList, "names.txt",
         utf8Names.substr(0, line8 + 8) + "é" + utf8Names.substr(line8 + 8),
         "names.txt:8:9: [F0 07]: é（U+00E9）はShift-JISにない文字です"},
        {"a line deleted", Operation::ImportNameList, "names.txt",
         names.substr(0, names.find("[F0 05]")) + names.substr(names.find("[F0 06]")),
         "names.txt:6:1: [F0 06]: 名前リストの名前が2509個あります（2510個必要です）：[F0 05]の行がありません"},
        {"an entry deleted", Operation::ImportMessageTexts, "texts.txt",
         texts.substr(0, texts.find("##No.00 02")) + texts.substr(texts.find("##No.00 03")),
         "texts.txt:10:1: ##No.00 03: テキストの項目が5606個あります（5607個必要です）：##No.00 02の項目がありません"},
        {"a keyword one letter short", Operation::RunChangeScript, "changes.txt",
         test::sjis(";;単語リス\r\n[F0 00] あ\r\n;;終了\r\n"),
         "changes.txt:1:3: ;;単語リス: 1行目の「単語リス」は命令として読めません（「単語リスト」の書き間違いではありませんか）"},
        {"a keyword in half-width katakana", Operation::RunChangeScript, "changes.txt",
         test::sjis(";;ﾃｷｽﾄ\n##No.00 00\nあ//\n;;終了\n"),
         "changes.txt:1:3: ;;ﾃｷｽﾄ: 1行目の「ﾃｷｽﾄ」は命令として読めません（「テキスト」の書き間違いではありませんか）"},
        {"a full-width command mark", Operation::RunChangeScript, "changes.txt",
         test::sjis("；；単語リスト\r\n[F0 00] あ\r\n;;終了\r\n"),
         "changes.txt:1:1: ；；単語リスト: 1行目の命令の印は全角の「；；」ではなく半角の「;;」で書きます"},
    };
    for (const Case& c : cases) {
        EditorState state = demo;
        ScriptedPlatform platform;
        platform.setMemoryOnly(true);
        platform.putFile("/work/" + std::string(c.fileName), std::vector<std::uint8_t>(c.file.begin(), c.file.end()));
        platform.answer("/work/" + std::string(c.fileName));
        EXPECT_TRUE(runOperation(c.operation, state, platform)) << c.name;
        if (c.message) {
            // Comparing the whole list also shows that a refusal gives one message and no more.
            EXPECT_EQ(platform.messages(), std::vector<std::string>{c.message}) << c.name;
        } else {
            // The streamed part is evaluated only if the check fails, and then there is a first
            // message to show.
            EXPECT_TRUE(platform.messages().empty()) << c.name << ": " << platform.messages().front();
        }
        for (std::size_t n = 0; n < state.catalogue.nameBlocks.size(); ++n) {
            // Checked for accepted and refused files alike. ASSERT stops at the first difference,
            // where EXPECT could report thousands.
            ASSERT_EQ(state.catalogue.nameBlocks[n].packed, demo.catalogue.nameBlocks[n].packed) << c.name << " " << n;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(kTextCount); ++i) {
            ASSERT_EQ(state.catalogue.textBlocks()[i].unpacked, demo.catalogue.textBlocks()[i].unpacked)
                << c.name << " " << i;
        }
    }
}

// A change script saved with lone CRs (as classic editors did) reads each
// entry from its own line: an entry with an empty name does not swallow the
// next entry's "[".
TEST(EditorWrittenFiles, AScriptWithLoneCrLineEndsReadsEveryEntry) {
    EditorState state = test::loadedDemoState();
    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    // The script has no line feed at all, so each line must be ended by its CR alone. The entries
    // cover an ordinary name, an empty one and a message with an empty line in it.
    const std::string script = test::sjis(";;単語リスト\r[F0 00] あ\r[F0 01] \r[F0 02] い\r;;テキスト\r##No.00 01\rう\r\rえ//\r;;終了\r");
    platform.putFile("/work/changes.txt", std::vector<std::uint8_t>(script.begin(), script.end()));
    platform.answer("/work/changes.txt");
    EXPECT_TRUE(runOperation(Operation::RunChangeScript, state, platform));
    EXPECT_TRUE(platform.messages().empty()) << platform.messages().front();
    EXPECT_EQ(state.catalogue.nameBlocks[0].packed, (std::vector<std::uint8_t>{0x22}));
    // An entry with nothing after its label sets an empty name; it is not skipped.
    EXPECT_TRUE(state.catalogue.nameBlocks[1].packed.empty());
    EXPECT_EQ(state.catalogue.nameBlocks[2].packed, (std::vector<std::uint8_t>{0x24}));
    // Two lone CRs are two line breaks.
    EXPECT_EQ(state.catalogue.textBlocks()[1].unpacked, (std::vector<std::uint8_t>{0x26, 0x16, 0x16, 0x28}));
}

TEST(TextPlace, LinesEndAtCrLfCrOrLfAndColumnsCountCharacters) {
    // The bytes are a 0, b 1, CR LF 2 and 3, あいう from 4, CR 10, ｱｲ 11 and 12, LF 13 and x 14.
    // Full-width characters take two bytes and half-width katakana one, so offsets and columns
    // drift apart.
    const std::string text = test::sjis("ab\r\nあいう\rｱｲ\nx");
    struct Case {
        std::size_t offset;
        int line;
        int column;
    };
    const Case cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {4, 2, 1}, {6, 2, 2}, {8, 2, 3},
                          {11, 3, 1}, {12, 3, 2}, {14, 4, 1}, {15, 4, 2}};
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    for (const Case& c : cases) {
        const TextPlace place = placeInText(bytes, c.offset);
        EXPECT_EQ(place.line, c.line) << c.offset;
        EXPECT_EQ(place.column, c.column) << c.offset;
    }
}

}  // namespace
}  // namespace zelm
