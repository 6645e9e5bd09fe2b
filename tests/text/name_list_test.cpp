/*
 * Checks the text file that lists the 2510 names, one on each line behind its reference code. The
 * first group of tests calls the export and import functions directly on a vector of names, and
 * the second runs the matching commands on a scripted platform. Import goes by line order and
 * ignores the number in the prefix, so it insists on exactly one line for every name and changes
 * nothing when any line is at fault. Tests that edit a few lines therefore fill up the file with
 * the exported lines of the remaining names.
 */
#include "front/dispatch.h"
#include "text/name_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "commands/operations.h"
#include "support/scripted_platform.h"
#include "support/test_support.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view utf8) {
    const std::string text = test::sjis(utf8);
    return {text.begin(), text.end()};
}

// Copies bytes as they are, so CP932 stays CP932; bytesOf is the one that converts.
std::string textOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The file split at its CR LF line ends; the part after the last one is dropped.
std::vector<std::string> linesOf(const std::vector<std::uint8_t>& file) {
    std::vector<std::string> lines;
    const std::string text = textOf(file);
    std::size_t start = 0;
    // Continues two bytes after each match to pass both CR and LF. A line ending in LF alone is
    // not split off but stays part of the line that follows.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// `lines` (UTF-8, each ending in a line end) followed by the exported lines of
// the names after them, so that the file holds every name once.
std::vector<std::uint8_t> withTheRestOf(std::string_view lines, std::span<const RomBlock> names) {
    auto file = bytesOf(lines);
    // Counting LF covers lines ending in LF as well as in CR LF.
    const auto given = static_cast<std::size_t>(std::count(file.begin(), file.end(), std::uint8_t{'\n'}));
    const auto all = nameListBytes(names);
    std::size_t at = 0;
    // Steps over one exported line for each line given: after two given lines, `at` is the start
    // of "[F0 02]". There must be no more given lines than names, because find would then return
    // npos and adding 2 would wrap to the start of the text.
    for (std::size_t n = 0; n < given; ++n) at = textOf(all).find("\r\n", at) + 2;
    file.insert(file.end(), all.begin() + static_cast<std::ptrdiff_t>(at), all.end());
    return file;
}

class NameList : public ::testing::Test {
protected:
    void SetUp() override {
        initCharTables(tables);
        // Every name starts with a text of its own, so that a test can tell
        // which names an import replaced.
        for (int n = 0; n < kNameCount; ++n) setName(n, n % 2 ? "もと" : "まえ");
    }

    // The text is encoded from a line with its CR LF, the form it has in a file. A failed ASSERT
    // leaves only this helper, and the test that called it runs on.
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
    // For a name the codes are in `packed` and the readable text in `unpacked`. Messages differ:
    // their codes are in `unpacked`.
    const std::vector<std::uint8_t>& codes(int n) const { return names[static_cast<std::size_t>(n)].packed; }

    ImportOutcome import(std::string_view utf8File) { return importNameListBytes(tables, names, bytesOf(utf8File)); }
    // The first lines of a file; the others hold the names as they stand.
    ImportOutcome importFirstLines(std::string_view utf8Lines) {
        return importNameListBytes(tables, names, withTheRestOf(utf8Lines, names));
    }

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
    // Adds 2 for each line's CR LF. linesOf drops whatever follows the last one, so only the size
    // can reveal extra bytes there.
    EXPECT_EQ(file.size(), [&] {
        std::size_t total = 0;
        for (const auto& line : lines) total += line.size() + 2;
        return total;
    }()) << "nothing follows the last line's CR LF";

    struct Case {
        int n;
        const char* line;
    };
    // The two bytes of the prefix are 0xF0 plus the high byte of n, and the low byte of n: 0x1A3
    // gives F1 A3, and the last name, 2509 or 0x9CD, gives F9 CD. An empty name still has its
    // prefix and the space after it.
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
    // Overwrites every name, so that one the import skipped would show up as ん.
    for (int n = 0; n < kNameCount; ++n) setName(n, "ん");

    const ImportOutcome outcome = importNameListBytes(tables, names, file);
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(outcome.itemsImported, kNameCount);
    for (int n = 0; n < kNameCount; ++n) {
        // c_str() makes the comparison stop at the zero byte that `unpacked` includes and text(n)
        // leaves out.
        EXPECT_EQ(text(n), textOf(before[static_cast<std::size_t>(n)].unpacked).c_str()) << n;
        EXPECT_EQ(codes(n), before[static_cast<std::size_t>(n)].packed) << n;
    }
    // An empty name has no codes at all, but its text still consists of the closing zero byte.
    EXPECT_EQ(names[7].packedSize(), 0);
    EXPECT_EQ(names[7].unpackedSize(), 1);
}

TEST_F(NameList, LinesEndingInLfAloneAndSwappedLinesGoByLineOrder) {
    const ImportOutcome outcome = importFirstLines("[F0 01] い\n[F0 00] あ\r\n[F0 02] \n[F0 03] う\n");
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(outcome.itemsImported, kNameCount);
    EXPECT_EQ(text(0), test::sjis("い")) << "the prefix's number is never read";
    EXPECT_EQ(text(1), test::sjis("あ"));
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(codes(2).size(), 0u);
    EXPECT_EQ(text(3), test::sjis("う"));
    EXPECT_EQ(codes(3), (std::vector<std::uint8_t>{0x26}));
}

TEST_F(NameList, AFileOfOtherThanEveryNameOrWithABrokenPrefixIsRefusedWhole) {
    // A deleted or added line would shift every later name by one, and the
    // numbers of a broken prefix cannot be trusted: nothing is imported.
    const std::string whole = textOf(nameListBytes(names));
    // The file without the line of name 5. The report can name F0 05 as missing although import
    // goes by order, because the prefixes of the lines are still there to compare.
    const std::string deleted = whole.substr(0, whole.find("[F0 05]")) + whole.substr(whole.find("[F0 06]"));
    const std::string added = test::sjis("[F0 00] あ\r\n") + whole;
    struct Case {
        std::string name;
        std::string file;  // CP932
        const char* message;  // UTF-8; nullptr when the file is taken
    };
    // The prefix is 8 bytes with its space, hence the 8 in substr and in the offsets after find.
    // Where the count is wrong, the report gives the number found and the first code that is
    // missing or doubled; where a prefix is broken, it gives the line. A blank line is a broken
    // prefix inside the list but is accepted after the last name.
    const Case cases[] = {
        {"empty", "", "名前リストの名前が0個あります（2510個必要です）：[F0 00]の行がありません"},
        {"a prefix cut short", "[F0 00]", "名前リストの1行目が「[FH HH] 」で始まっていません"},
        {"two lines", test::sjis("[F0 00] あ\r\n[F0 01] い\r\n"), "名前リストの名前が2個あります（2510個必要です）：[F0 02]の行がありません"},
        {"a line deleted", deleted, "名前リストの名前が2509個あります（2510個必要です）：[F0 05]の行がありません"},
        {"a line added", added, "名前リストの名前が2511個あります（2510個必要です）：[F0 00]の行が二つあります"},
        {"no space after the prefix", test::sjis("[F0 00]あ\r\n") + whole.substr(whole.find("[F0 01]")),
         "名前リストの1行目が「[FH HH] 」で始まっていません"},
        {"a digit missing", whole.substr(0, whole.find("[F0 02]")) + "[F0 2] " + whole.substr(whole.find("[F0 02]") + 8),
         "名前リストの3行目が「[FH HH] 」で始まっていません"},
        {"not a digit", "[FG 00] " + whole.substr(8), "名前リストの1行目が「[FH HH] 」で始まっていません"},
        {"a blank line inside", whole.substr(0, whole.find("[F0 03]")) + "\r\n" + whole.substr(whole.find("[F0 03]")),
         "名前リストの4行目が「[FH HH] 」で始まっていません"},
        {"blank lines at the very end", whole + "\r\n\r\n\n", nullptr},
        {"no line end on the last line", whole.substr(0, whole.size() - 2), nullptr},
        {"lower-case digits", "[f0 0a] " + whole.substr(8), nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        // The files cut from `whole` were made while name 0 was まえ, so an import that stored
        // anything from their first line would differ from `before`.
        setName(0, "あ");
        const auto before = names;
        const ImportOutcome outcome = importNameListBytes(tables, names, std::vector<std::uint8_t>(c.file.begin(), c.file.end()));
        if (!c.message) {
            EXPECT_TRUE(outcome.status) << c.name << ": " << outcome.status.message();
            EXPECT_EQ(outcome.itemsImported, kNameCount) << c.name;
            continue;
        }
        ASSERT_FALSE(outcome.status) << c.name;
        EXPECT_EQ(outcome.status.message(), (c.message)) << c.name;
        EXPECT_EQ(outcome.itemsImported, 0) << c.name;
        EXPECT_EQ(names, before) << c.name << ": nothing changes";
    }
}

TEST_F(NameList, AnEscapeTypedInLowerCaseIsWrittenBackAsTyped) {
    ASSERT_TRUE(importFirstLines("[F0 00] ?1a 05?か\r\n").status);
    EXPECT_EQ(codes(0), (std::vector<std::uint8_t>{0x1A, 0x05, 0x2B}));
    // nameListBytes gets no character tables, so it writes the stored text, and the lower-case
    // digits in it survive although the codes are the same either way.
    EXPECT_EQ(linesOf(nameListBytes(names))[0], "[F0 00] ?1a 05?" + test::sjis("か"));
}

TEST_F(NameList, ANameHoldingALineBreakKeepsItsLine) {
    // あ, the line-break code, then more kana: the break shows as its escape,
    // so the name stays on its line and no later name moves.
    RomImage rom;
    // The zero byte ends the name in the image. It is not among the codes compared after the
    // import.
    const std::vector<std::uint8_t> stored = {0x22, 0x16, 0x24, 0x24, 0x24, 0x24, 0x2B, 0x2D, 0x00};
    std::copy(stored.begin(), stored.end(), rom.data() + 0x1000);
    names[1].romOffset = 0x1000;
    names[1].packed.clear();
    names[1].unpacked.clear();
    // Reads the name from the image, since the line encoder used by setName takes a line break as
    // the end of its input.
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

TEST_F(NameList, EveryFaultOfTheFileIsReportedAndNoNameChanges) {
    const auto before = names;
    const ImportOutcome outcome =
        importFirstLines("[F0 00] あ\r\n[F0 01] い\r\n[F0 02] 鬱\r\n[F0 03] う\r\n[F0 04] xか\r\n");
    ASSERT_FALSE(outcome.status);
    // The valid lines before, between and after the faults do not stop the search, and none of
    // them is stored. The number in brackets repeats the name's number in decimal; the half-width
    // x also gets a hint to use the full-width letter.
    EXPECT_EQ(outcome.status.message(), "鬱は使用できません（名前2（2）、バイト 9F 54）\n"
                                        "xは使用できません（名前4（4）、バイト 78）。ｘと書きます");
    EXPECT_EQ(outcome.itemsImported, 0);
    EXPECT_EQ(names, before);
}

TEST_F(NameList, TwentyFaultsAreListedAndTheRestCounted) {
    std::string lines;
    for (int n = 0; n < 25; ++n) lines += formatText(std::string("[F0 %02X] 鬱\r\n"), static_cast<unsigned>(n));
    const ImportOutcome outcome = importFirstLines(lines);
    ASSERT_FALSE(outcome.status);
    const Failure& failure = outcome.status.failure();
    // The failure itself is the first fault and `further` holds 19 more, which makes 20 listed;
    // the other 5 of the 25 are only counted.
    EXPECT_EQ(failure.further.size(), 19u);
    EXPECT_EQ(failure.unlisted, 5u);
    EXPECT_EQ(failure.further.back().at.has_value(), true);
    const std::string shown = outcome.status.message();
    // Twenty faults and the closing count make 21 lines, joined by 20 line ends. The last fault
    // listed is name 19, which is 13 in hexadecimal.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 20);
    EXPECT_TRUE(shown.ends_with("鬱は使用できません（名前13（19）、バイト 9F 54）\nほかに5件あります")) << shown;
}

TEST_F(NameList, NamesFarIntoALongFileAreImported) {
    // Long names put most lines well past the first 64 KB of the file.
    std::string longName;
    for (int k = 0; k < 40; ++k) longName += "ア";
    std::string file;
    // Each line is 8 + 80 + 2 = 90 bytes, so names from about 728 on lie past the first 65536
    // bytes. The same prefix can stand on all of them because its number is not read.
    for (int n = 0; n < kNameCount - 1; ++n) file += "[F0 00] " + longName + "\r\n";
    file += "[F9 CD] おわり\r\n";
    const auto data = bytesOf(file);
    ASSERT_GT(data.size(), 3u * 65536u);
    const ImportOutcome outcome = importNameListBytes(tables, names, data);
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(outcome.itemsImported, kNameCount);
    EXPECT_EQ(text(kNameCount - 1), test::sjis("おわり"));
    // The last of the long names, stored whole: ア takes one code byte, so 40 characters are 40
    // codes.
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

TEST_F(NameListCommands, ExportWritesTheFileAndImportReadsItBack) {
    platform.answer("/names/list.txt");
    reportStatus(platform, commandFor(Operation::ExportNameList)(state, platform));
    const auto* file = platform.file("/names/list.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(*file, nameListBytes(state.catalogue.nameBlocks));

    // The names not given are exported from the present state, so name 2 has to keep its text.
    platform.putFile("/names/edited.txt",
                     withTheRestOf("[F0 00] (騎士団)\r\n[F0 01] ほし\r\n", state.catalogue.nameBlocks));
    platform.answer("/names/edited.txt");
    reportStatus(platform, commandFor(Operation::ImportNameList)(state, platform));
    EXPECT_TRUE(platform.messages().empty());
    EXPECT_EQ(state.catalogue.nameBlocks[0].packed, (std::vector<std::uint8_t>{0x18, 0x0E}));
    EXPECT_EQ(state.catalogue.nameBlocks[1].packed, (std::vector<std::uint8_t>{0x5B, 0x37}));
    // The zero byte reaches bytesOf because a string_view carries its length; a plain literal
    // would end before it.
    EXPECT_EQ(state.catalogue.nameBlocks[2].unpacked, bytesOf(std::string("なまえ") + '\0'));
}

// The dialogs, a cancel, a file that cannot be created or read: in
// tests/commands/command_refusals_test.cpp, with every other category's.
TEST_F(NameListCommands, AFaultIsReportedOnceWithTheFilesNameAndPlace) {
    const auto before = state.catalogue.nameBlocks;
    platform.putFile("/names/bad.txt", withTheRestOf("[F0 00] あ\r\n[F0 01] (王)\r\n", state.catalogue.nameBlocks));
    platform.answer("/names/bad.txt");
    reportStatus(platform, commandFor(Operation::ImportNameList)(state, platform));

    const std::vector<std::string> expected = {("bad.txt:2:9: [F0 01]: (王)は使用できません")};
    EXPECT_EQ(platform.messages(), expected);
    EXPECT_EQ(state.catalogue.nameBlocks, before) << "a refused file changes no name, not even those before the fault";
}

}  // namespace
}  // namespace zelm
