#include "text/name_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/category_commands.h"
#include "support/scripted_platform.h"
#include "support/test_support.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view utf8) {
    const std::string text = test::sjis(utf8);
    return {text.begin(), text.end()};
}

std::string textOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The file split at its CR LF line ends; the part after the last one is dropped.
std::vector<std::string> linesOf(const std::vector<std::uint8_t>& file) {
    std::vector<std::string> lines;
    const std::string text = textOf(file);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

class NameList : public ::testing::Test {
protected:
    void SetUp() override {
        initCharTables(tables);
        // Every name starts with a text of its own, so that a test can tell
        // which names an import replaced.
        for (int n = 0; n < kNameCount; ++n) setName(n, n % 2 ? "もと" : "まえ");
    }

    void setName(int n, std::string_view utf8) {
        const auto line = bytesOf(std::string(utf8) + "\r\n");
        const auto consumed = encodeNameString(tables, names, n, line);
        ASSERT_TRUE(consumed) << consumed.message();
    }

    // Name n's display text (CP932) and codes.
    std::string text(int n) const {
        const auto& unpacked = names[static_cast<std::size_t>(n)].unpacked;
        return {unpacked.begin(), std::find(unpacked.begin(), unpacked.end(), std::uint8_t{0})};
    }
    const std::vector<std::uint8_t>& codes(int n) const { return names[static_cast<std::size_t>(n)].packed; }

    ImportOutcome import(std::string_view utf8File) { return importNameListBytes(tables, names, bytesOf(utf8File)); }

    CharTables tables;
    std::vector<RomBlock> names = std::vector<RomBlock>(kNameCount);
};

TEST_F(NameList, EveryNameIsOneLineBehindItsReferenceCode) {
    setName(0, "あ");
    setName(0x1A3, "(主人公)の?14 05?");
    setName(kNameCount - 1, "");
    const auto file = nameListBytes(names);
    const auto lines = linesOf(file);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kNameCount));
    EXPECT_EQ(file.size(), [&] {
        std::size_t total = 0;
        for (const auto& line : lines) total += line.size() + 2;
        return total;
    }()) << "nothing follows the last line's CR LF";

    struct Case {
        int n;
        const char* line;
    };
    const Case cases[] = {{0, "[F0 00] あ"},     {1, "[F0 01] もと"},    {0x0F, "[F0 0F] もと"},
                          {0x10, "[F0 10] まえ"}, {0x100, "[F1 00] まえ"}, {0x1A3, "[F1 A3] (主人公)の?14 05?"},
                          {0x9CC, "[F9 CC] まえ"}, {kNameCount - 1, "[F9 CD] "}};
    for (const Case& c : cases) EXPECT_EQ(lines[static_cast<std::size_t>(c.n)], test::sjis(c.line)) << c.n;
}

TEST_F(NameList, ExportThenImportKeepsEveryName) {
    setName(7, "");
    setName(8, "(旗)!11!ア");
    const auto before = names;
    const auto file = nameListBytes(names);
    for (int n = 0; n < kNameCount; ++n) setName(n, "ん");

    const ImportOutcome outcome = importNameListBytes(tables, names, file);
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(outcome.itemsImported, kNameCount);
    for (int n = 0; n < kNameCount; ++n) {
        EXPECT_EQ(text(n), textOf(before[static_cast<std::size_t>(n)].unpacked).c_str()) << n;
        EXPECT_EQ(codes(n), before[static_cast<std::size_t>(n)].packed) << n;
    }
    EXPECT_EQ(names[7].packedSize(), 0);
    EXPECT_EQ(names[7].unpackedSize(), 1);
}

TEST_F(NameList, LinesEndingInLfAloneAndSwappedLinesGoByLineOrder) {
    const ImportOutcome outcome = import("[F0 01] い\n[F0 00] あ\r\n[F0 02] \n[F0 03] う\n");
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(outcome.itemsImported, 4);
    EXPECT_EQ(text(0), test::sjis("い")) << "the prefix's number is never read";
    EXPECT_EQ(text(1), test::sjis("あ"));
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(codes(2).size(), 0u);
    EXPECT_EQ(text(3), test::sjis("う"));
    EXPECT_EQ(codes(3), (std::vector<std::uint8_t>{0x26}));
}

TEST_F(NameList, AShortFileImportsTheNamesItHoldsAndStopsQuietly) {
    struct Case {
        const char* file;
        int imported;
        const char* lastText;  // of name imported - 1
    };
    const Case cases[] = {
        {"", 0, nullptr},
        {"[F0 00]", 0, nullptr},                      // a prefix cut short holds no name
        {"[F0 00] あ\r\n[F0 01] い\r\n", 2, "い"},
        {"[F0 00] あ\r\n[F0 01] い", 2, "い"},        // no line end on the last line
        {"[F0 00] あ\r\n[F0 01] ", 2, ""},            // the last line holds an empty name
        {"[F0 00] あ\r\n[F0 01] い\r\n\r\n", 2, "い"},  // a blank line after the last
        {"[F0 00] あ\r\n[F0 0", 1, "あ"},
    };
    for (const Case& c : cases) {
        SetUp();
        const ImportOutcome outcome = import(c.file);
        EXPECT_TRUE(outcome.status) << c.file;
        EXPECT_EQ(outcome.itemsImported, c.imported) << c.file;
        if (c.lastText) {
            EXPECT_EQ(text(c.imported - 1), test::sjis(c.lastText)) << c.file;
        }
        EXPECT_EQ(text(c.imported), test::sjis(c.imported % 2 ? "もと" : "まえ")) << c.file << ": later names keep theirs";
        EXPECT_EQ(text(kNameCount - 1), test::sjis("もと")) << c.file;
    }
}

TEST_F(NameList, AnEscapeTypedInLowerCaseIsWrittenBackAsTyped) {
    ASSERT_TRUE(import("[F0 00] ?1a 05?か\r\n").status);
    EXPECT_EQ(codes(0), (std::vector<std::uint8_t>{0x1A, 0x05, 0x2B}));
    EXPECT_EQ(linesOf(nameListBytes(names))[0], "[F0 00] ?1a 05?" + test::sjis("か"));
}

TEST_F(NameList, ANameHoldingALineBreakKeepsItsLine) {
    // あ, the line-break code, then more kana: the break shows as its escape,
    // so the name stays on its line and no later name moves.
    RomImage rom;
    const std::vector<std::uint8_t> stored = {0x22, 0x16, 0x24, 0x24, 0x24, 0x24, 0x2B, 0x2D, 0x00};
    std::copy(stored.begin(), stored.end(), rom.data() + 0x1000);
    names[1].romOffset = 0x1000;
    names[1].packed.clear();
    names[1].unpacked.clear();
    ASSERT_TRUE(decodeNameString(rom, tables, names[1]));
    setName(2, "さ");
    setName(3, "た");
    const auto file = nameListBytes(names);
    EXPECT_EQ(linesOf(file)[1], "[F0 01] " + test::sjis("あ") + "!16!" + test::sjis("いいいいかき"));
    EXPECT_EQ(linesOf(file)[2], "[F0 02] " + test::sjis("さ"));

    const ImportOutcome outcome = importNameListBytes(tables, names, file);
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(outcome.itemsImported, kNameCount);
    EXPECT_EQ(codes(1), std::vector<std::uint8_t>(stored.begin(), stored.end() - 1)) << "the line-break code stays";
    EXPECT_EQ(text(2), test::sjis("さ"));
    EXPECT_EQ(text(3), test::sjis("た"));
    EXPECT_EQ(text(kNameCount - 1), test::sjis("もと"));
}

TEST_F(NameList, AnEncoderFailureEndsTheImportAtThatName) {
    const ImportOutcome outcome = import("[F0 00] あ\r\n[F0 01] い\r\n[F0 02] 鬱\r\n[F0 03] う\r\n");
    ASSERT_FALSE(outcome.status);
    EXPECT_EQ(outcome.status.message(), test::sjis("鬱は使用できません2 -97"));
    EXPECT_EQ(outcome.itemsImported, 2);
    EXPECT_EQ(text(1), test::sjis("い"));
    EXPECT_EQ(text(2), test::sjis("まえ")) << "the failing name keeps its text";
    EXPECT_EQ(text(3), test::sjis("もと"));
}

TEST_F(NameList, NamesFarIntoALongFileAreImported) {
    // Long names put most lines well past the first 64 KB of the file.
    std::string longName;
    for (int k = 0; k < 40; ++k) longName += "ア";
    std::string file;
    for (int n = 0; n < kNameCount - 1; ++n) file += "[F0 00] " + longName + "\r\n";
    file += "[F9 CD] おわり\r\n";
    const auto data = bytesOf(file);
    ASSERT_GT(data.size(), 3u * 65536u);
    const ImportOutcome outcome = importNameListBytes(tables, names, data);
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(outcome.itemsImported, kNameCount);
    EXPECT_EQ(text(kNameCount - 1), test::sjis("おわり"));
    EXPECT_EQ(codes(kNameCount - 2).size(), 40u);
}

// The two commands through the platform.
class NameListCommands : public ::testing::Test {
protected:
    void SetUp() override {
        initCharTables(state.charTables);
        platform.setMemoryOnly(true);
        for (int n = 0; n < kNameCount; ++n) {
            const auto line = bytesOf("なまえ\r\n");
            ASSERT_TRUE(encodeNameString(state.charTables, state.catalogue.nameBlocks, n, line));
        }
    }
    EditorState state;
    ScriptedPlatform platform;
};

TEST_F(NameListCommands, DialogsAskForATextFileOfNames) {
    platform.cancelNext();
    platform.cancelNext();
    reportStatus(platform, exportNameList(state, platform));
    reportStatus(platform, importNameList(state, platform));
    ASSERT_EQ(platform.saveRequests().size(), 1u);
    ASSERT_EQ(platform.openRequests().size(), 1u);
    // The export offers the CP932 type first, then the two UTF-8 ones.
    EXPECT_EQ(platform.saveRequests()[0].filter,
              test::sjis("名前リスト(*.txt)|*.txt|名前リスト(UTF-8)(*.txt)|*.txt|"
                         "名前リスト(UTF-8 BOM付き)(*.txt)|*.txt|全て(*.*)|*.*||"));
    EXPECT_EQ(platform.openRequests()[0].filter, test::sjis("名前リスト(*.txt)|*.txt|全て(*.*)|*.*||"));
    for (const FileDialogRequest& request : {platform.saveRequests()[0], platform.openRequests()[0]}) {
        EXPECT_EQ(request.defaultExtension, "txt");
        EXPECT_EQ(request.initialName, "*.txt");
        EXPECT_EQ(request.initialFolder, "c:\\temp");
    }
    EXPECT_TRUE(platform.saveRequests()[0].askBeforeOverwrite);
    EXPECT_TRUE(platform.openRequests()[0].mustExist);
    EXPECT_TRUE(platform.messages().empty()) << "cancelling is silent";
}

TEST_F(NameListCommands, ExportWritesTheFileAndImportReadsItBack) {
    platform.answer("/names/list.txt");
    reportStatus(platform, exportNameList(state, platform));
    const auto* file = platform.file("/names/list.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(*file, nameListBytes(state.catalogue.nameBlocks));

    platform.putFile("/names/edited.txt", bytesOf("[F0 00] (騎士団)\r\n[F0 01] ほし\r\n"));
    platform.answer("/names/edited.txt");
    reportStatus(platform, importNameList(state, platform));
    EXPECT_TRUE(platform.messages().empty());
    EXPECT_EQ(state.catalogue.nameBlocks[0].packed, (std::vector<std::uint8_t>{0x18, 0x0E}));
    EXPECT_EQ(state.catalogue.nameBlocks[1].packed, (std::vector<std::uint8_t>{0x5B, 0x37}));
    EXPECT_EQ(state.catalogue.nameBlocks[2].unpacked, bytesOf(std::string("なまえ") + '\0'));
}

TEST_F(NameListCommands, FailuresAreReportedOnceWithTheFilesName) {
    platform.failCreating("/names/locked.txt");
    platform.answer("/names/locked.txt");
    reportStatus(platform, exportNameList(state, platform));
    platform.answer("/names/missing.txt");
    const auto before = state.catalogue.nameBlocks;
    reportStatus(platform, importNameList(state, platform));
    platform.putFile("/names/bad.txt", bytesOf("[F0 00] あ\r\n[F0 01] (王)\r\n"));
    platform.answer("/names/bad.txt");
    reportStatus(platform, importNameList(state, platform));

    const std::vector<std::string> expected = {test::sjis("locked.txtに書き込めませんでした"),
                                               test::sjis("missing.txtが読み込めません"),
                                               test::sjis("bad.txt:2:9: [F0 01]: (王)は使用できません")};
    EXPECT_EQ(platform.messages(), expected);
    EXPECT_EQ(platform.file("/names/locked.txt"), nullptr);
    EXPECT_EQ(state.catalogue.nameBlocks[0].packed, (std::vector<std::uint8_t>{0x22}));
    EXPECT_EQ(state.catalogue.nameBlocks[1], before[1]);
}

}  // namespace
}  // namespace zelm
