// A fault in a file the user wrote is reported with the file, the line and
// column (from 1, in characters) and the entry as written, in front of the
// message itself: for each kind of text file, in CP932 and in UTF-8, and in
// both languages.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/dispatch.h"
#include "base/cp932.h"
#include "base/messages.h"
#include "support/scripted_platform.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "text/message_file.h"
#include "text/name_list.h"

namespace zelm {
namespace {

struct FaultCase {
    Operation operation;
    const char* fileName;
    const char* contents;  // UTF-8 source text
    const char* japanese;  // the message, UTF-8
    const char* english;
};

const FaultCase kCases[] = {
    {Operation::ImportNameList, "names.txt", "[F0 00] あ\r\n[F0 01] アイ鬱\r\n",
     "names.txt:2:11: [F0 01]: 鬱は使用できません（名前 1、バイト 9F 54）",
     "names.txt:2:11: [F0 01]: 鬱 cannot be used (name 1, bytes 9F 54)"},
    {Operation::ImportNameList, "names.txt", "[F0 00] あ\n[F0 01] い\n[F0 02] (主人公)ab\n",
     "names.txt:3:14: [F0 02]: aは使用できません（名前 2、バイト 61）。ａと書きます",
     "names.txt:3:14: [F0 02]: a cannot be used (name 2, bytes 61); write ａ"},
    {Operation::ImportNameList, "names.txt", "[F0 00] (王様)\r\n", "names.txt:1:9: [F0 00]: (王様)は使用できません",
     "names.txt:1:9: [F0 00]: (王様) cannot be used"},
    {Operation::ImportMessageTexts, "texts.txt", "##No.00 00\r\nあい\r\nう鬱え//\r\n\r",
     "texts.txt:3:2: ##No.00 00: 鬱は使用できません（バイト 9F 54、テキスト 0、位置 20）",
     "texts.txt:3:2: ##No.00 00: 鬱 cannot be used (bytes 9F 54, message 0, offset 20)"},
    // The end mark's lone CR ends a line, as an editor shows it.
    {Operation::ImportMessageTexts, "texts.txt", "##No.00 00\nあ//\r\n\r##No.00 01\nいう\n[F0 01:(x)//\r\n\r",
     "texts.txt:6:1: ##No.00 01: [F0 01:(x)の「)]」がありません",
     "texts.txt:6:1: ##No.00 01: [F0 01:(x) has no \")]\""},
    {Operation::RunChangeScript, "changes.txt", "説明\r\n;;テキスト\r\n##No.00 02\r\nあ鬱//\r\n;;終了\r\n",
     "changes.txt:4:2: ##No.00 02: 鬱は使用できません（バイト 9F 54、テキスト 2、位置 14）",
     "changes.txt:4:2: ##No.00 02: 鬱 cannot be used (bytes 9F 54, message 2, offset 14)"},
    {Operation::RunChangeScript, "changes.txt", ";;単語リスト\r\n[F0 04] い\r\n[F0 05] ろ鬱\r\n;;終了\r\n",
     "changes.txt:3:10: [F0 05]: 鬱は使用できません（名前 5、バイト 9F 54）",
     "changes.txt:3:10: [F0 05]: 鬱 cannot be used (name 5, bytes 9F 54)"},
    {Operation::RunChangeScript, "changes.txt", ";;テキスト\r\n##No.FF 00\r\nあ//\r\n;;終了\r\n",
     "changes.txt:2:1: ##No.FF 00: 2行目の番号FF 00(テキスト)は範囲外です",
     "changes.txt:2:1: ##No.FF 00: line 2: the number FF 00 (message) is out of range"},
    {Operation::RunChangeScript, "changes.txt", ";;IPSパッチ\r\n\t@@無い.ips\r\n;;終了\r\n",
     "changes.txt:2:4: @@無い.ips: 無い.ipsが読み込めません", "changes.txt:2:4: @@無い.ips: cannot read 無い.ips"},
};

class LocatedFault : public ::testing::Test {
protected:
    static std::string restOfFile(const FaultCase& c, const EditorState& state) {
        const std::string contents = test::sjis(c.contents);
        std::string all;
        std::string mark;
        std::size_t given = 0;
        if (c.operation == Operation::ImportNameList) {
            const auto bytes = nameListBytes(state.catalogue.nameBlocks);
            all.assign(bytes.begin(), bytes.end());
            mark = "\r\n";
            given = static_cast<std::size_t>(std::count(contents.begin(), contents.end(), '\n'));
        } else if (c.operation == Operation::ImportMessageTexts) {
            const auto bytes = messageFileBytes(state.charTables, state.catalogue.textBlocks(), state.catalogue.nameBlocks);
            all.assign(bytes->begin(), bytes->end());
            mark = "//\r\n\r";
            for (std::size_t at = contents.find("##"); at != std::string::npos; at = contents.find("##", at + 2)) ++given;
        } else {
            return {};
        }
        std::size_t at = 0;
        for (std::size_t k = 0; k < given; ++k) at = all.find(mark, at) + mark.size();
        return all.substr(at);
    }

    // Runs the case's import on a fresh demo state with its file in `encoding`.
    std::string reported(const FaultCase& c, bool utf8) {
        EditorState state = test::loadedDemoState();
        ScriptedPlatform platform;
        platform.setMemoryOnly(true);
        // A name list or message file holds every name or message: the lines
        // or entries after the case's own are the demo's as exported.
        const std::string rest = restOfFile(c, state);
        const std::string text =
            utf8 ? "\xEF\xBB\xBF" + std::string(c.contents) + utf8FromCp932(rest) : test::sjis(c.contents) + rest;
        platform.putFile("/work/" + std::string(c.fileName), std::vector<std::uint8_t>(text.begin(), text.end()));
        platform.answer("/work/" + std::string(c.fileName));
        EXPECT_TRUE(runOperation(c.operation, state, platform));
        if (platform.messages().size() != 1) {
            ADD_FAILURE() << c.contents << ": " << platform.messages().size() << " messages";
            return {};
        }
        return platform.messages().front();
    }
};

TEST_F(LocatedFault, EachTextFileKindTellsFileLineColumnAndEntry) {
    for (const FaultCase& c : kCases) {
        EXPECT_EQ(reported(c, false), c.japanese) << c.contents;
        // The same file saved as UTF-8 with a byte-order mark: the same place.
        EXPECT_EQ(reported(c, true), c.japanese) << c.contents;
    }
}

TEST_F(LocatedFault, InEnglishThePlaceIsTheSameAndTheMessageEnglish) {
    const test::ScopedEnvironment english("ZELM_LANG", "en");
    for (const FaultCase& c : kCases) EXPECT_EQ(reported(c, false), c.english) << c.contents;
}

TEST(TextPlace, LinesEndAtCrLfCrOrLfAndColumnsCountCharacters) {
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
