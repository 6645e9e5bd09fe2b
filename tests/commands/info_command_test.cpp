/*
 * Checks the fill table, the image identity and the info command that prints both. The formatting
 * tests pass in ready values and look at single lines, while the command tests write an image to a
 * temporary folder and run it through test::runZelm. Reports come in Japanese unless ZELM_LANG is
 * set, so a test that looks for English words holds a ScopedEnvironment from its first line. The
 * last test ties info to saving: what info refuses, a save refuses with the same message.
 */
#include "batch/batch_reports.h"
#include "commands/info_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/lorom.h"
#include "base/save_layout.h"
#include "batch/batch_run.h"
#include "support/demo_image.h"
#include "support/test_support.h"

namespace zelm {
namespace {

// getline drops the line feed, and a closing one adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(InfoCommand, TableShowsEveryAreaInAlignedColumns) {
    const test::ScopedEnvironment english("ZELM_LANG", "en");  // the report's English words
    FillReport report;
    // Needed bytes, capacity and whether it fits: 27699 - 27000 leaves 699, while 30254 - 31000 in
    // the next row gives -746.
    report.names = {27000, 27699, true};
    report.palettes = {31000, 30254, false};
    // Faces, unit graphics and messages share one area of 842707 bytes. Together they need 860000,
    // which is 17293 too many, although each would fit alone.
    report.faces = {60000, 842707, true};
    report.unitGraphics = {300000, 842707, true};
    report.messages = {500000, 842707, false};
    report.keptFaces = 30;
    report.unplacedBlocks = 4;
    const auto lines = linesOf(formatFillTable(report));
    // A heading, five areas, the sum of the three that share, and a closing sentence.
    ASSERT_EQ(lines.size(), 8U);
    EXPECT_EQ(lines[1].rfind("names", 0), 0U);
    EXPECT_NE(lines[1].find(" 27000 "), std::string::npos);
    EXPECT_NE(lines[1].find(" 699 "), std::string::npos);  // room left
    EXPECT_NE(lines[2].find(" -746 "), std::string::npos);
    EXPECT_NE(lines[2].find("does not fit"), std::string::npos);
    EXPECT_NE(lines[5].find("does not fit"), std::string::npos);
    EXPECT_NE(lines[6].find(" 860000 "), std::string::npos);  // the three together
    EXPECT_NE(lines[6].find(" -17293 "), std::string::npos);
    EXPECT_NE(lines[7].find("30 faces"), std::string::npos);
    // The verdicts start in one column.
    const std::size_t column = lines[0].find("save");
    // A verdict starts with f or d, so the first such letter at or after the heading's column must
    // stand right at that column. The heading and the closing sentence are outside the loop.
    for (std::size_t i = 1; i < 7; ++i) EXPECT_EQ(lines[i].find_first_of("fd", column), column) << lines[i];
}

// No language is set, so the words are Japanese. The columns line up if a full-width character
// counts as two: パレット takes eight places and 名前 four, so 名前 is followed by four more spaces.
TEST(InfoCommand, InJapaneseTheTableKeepsItsColumns) {
    FillReport report;
    report.names = {27000, 27699, true};
    report.palettes = {31000, 30254, false};
    report.faces = report.unitGraphics = report.messages = {1000, 842707, true};
    report.keptFaces = 30;
    const auto lines = linesOf(formatFillTable(report));
    ASSERT_EQ(lines.size(), 8U);
    EXPECT_EQ(lines[0], "領域                          必要      容量      残り  保存");
    EXPECT_EQ(lines[1], "名前                         27000     27699       699  入ります");
    EXPECT_EQ(lines[2], "パレット                     31000     30254      -746  入りません");
    // The row of an area that shares its capacity leaves the room-left column empty.
    EXPECT_EQ(lines[5], "テキスト                      1000    842707            入ります");
    EXPECT_EQ(lines[7], "顔グラフィック 30 個はそのままです。空き領域に入らないブロックは 0 個です");
}

TEST(InfoCommand, AnUnreadableImageExitsOneWithItsMessage) {
    test::TempDir dir;
    std::ostringstream out, errors;
    EXPECT_EQ(runInfo((dir / "missing.smc").string(), out, errors), 1);
    EXPECT_EQ(errors.str(), "missing.smcが読み込めません（ファイルかフォルダがありません）\n");
    EXPECT_EQ(out.str(), "");
}

std::string writeImage(const test::TempDir& dir, const char* name, const RomImage& rom) {
    const auto path = dir / name;
    // Binary mode keeps LF bytes from becoming CR LF on Windows. The stream closes on return, so
    // the file is complete before a command reads it.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(rom.data()), rom.size());
    return utf8FromPath(path);
}

TEST(InfoCommand, TheDemoImageFitsAndSoDoesItsSavedCopy) {
    const test::ScopedEnvironment english("ZELM_LANG", "en");  // the report's English words
    test::TempDir dir;
    const std::string image = writeImage(dir, "demo.smc", test::demoImage());
    const test::BatchRun info = test::runZelm({"info", image});
    EXPECT_EQ(info.status, 0) << info.errors;
    EXPECT_EQ(info.errors, "");
    const auto lines = linesOf(info.out);
    // Eight lines of fill table and three of image identity.
    ASSERT_EQ(lines.size(), 11U) << info.out;
    EXPECT_EQ(info.out.find("does not fit"), std::string::npos);

    const std::string saved = (dir / "saved.smc").string();
    const test::BatchRun save = test::runZelm({"run", image, "--save", saved});
    ASSERT_EQ(save.status, 0) << save.errors;
    const test::BatchRun again = test::runZelm({"info", saved});
    EXPECT_EQ(again.status, 0) << again.errors;
    const auto savedLines = linesOf(again.out);
    ASSERT_EQ(savedLines.size(), 11U) << again.out;
    // The same fill; a saved image carries its header checksum.
    EXPECT_EQ(std::vector<std::string>(savedLines.begin(), savedLines.begin() + 8),
              std::vector<std::string>(lines.begin(), lines.begin() + 8));
    EXPECT_NE(savedLines[10].find(": holds"), std::string::npos) << again.out;
}

TEST(InfoCommand, TheIdentityOfAnImageIsItsCrc32Sha1AndHeaderChecksum) {
    const test::ScopedEnvironment english("ZELM_LANG", "en");  // the report's English words
    RomImage zeros;
    for (std::int32_t at = 0; at < kRomSize; ++at) zeros[at] = 0;
    const auto lines = linesOf(formatImageIdentity(zeros));
    ASSERT_EQ(lines.size(), 3U);
    // Known answers for 4,194,304 zero bytes.
    EXPECT_NE(lines[0].find(" 1147406a"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" 2bccbd2f38f15c13eb7d5a89fd9d85f595e23bc3"), std::string::npos) << lines[1];
    // Zero bytes sum to 01FE once the two words count as FF FF 00 00.
    EXPECT_NE(lines[2].find("0000, complement 0000: does not hold (the bytes sum to 01FE)"), std::string::npos)
        << lines[2];

    // The words are stored low byte first. 01 + FE + FE + 01 is 1FE, the same as FF + FF, so
    // writing them does not move the sum they have to match.
    zeros[0x7FDC] = 0x01;  // complement FE01 of checksum 01FE
    zeros[0x7FDD] = 0xFE;
    zeros[0x7FDE] = 0xFE;
    zeros[0x7FDF] = 0x01;
    EXPECT_NE(formatImageIdentity(zeros).find("01FE, complement FE01: holds"), std::string::npos);
}

TEST(InfoCommand, InfoStepsReportTheStateAfterTheStepsBeforeThemWithoutSaving) {
    const test::ScopedEnvironment english("ZELM_LANG", "en");  // the report's English words
    test::TempDir dir;
    const std::string image = writeImage(dir, "demo.smc", test::demoImage());
    const std::string names = utf8FromPath(dir / "names.txt");
    ASSERT_EQ(test::runZelm({"run", image, "--export", "names", names}).status, 0);
    // Name 0 gains ten one-byte characters.
    std::string list = test::fileBytes(pathFromUtf8(names));
    // The first CR LF ends the line of name 0, so text inserted there goes to the end of that
    // name.
    const std::size_t lineEnd = list.find("\r\n");
    ASSERT_NE(lineEnd, std::string::npos);
    list.insert(lineEnd, test::sjis("ああああああああああ"));
    test::writeFileBytes(pathFromUtf8(names), list);

    // Steps run in the order given, so the first table is taken before the import and the second
    // after it.
    const test::BatchRun run = test::runZelm({"run", image, "--info", "--import", "names", names, "--info"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 16U) << run.out;  // two fill tables of eight lines
    auto neededOf = [](const std::string& line) {
        std::istringstream in(line);
        std::string area;
        long long needed = 0;
        in >> area >> needed;
        return needed;
    };
    ASSERT_EQ(lines[1].rfind("names", 0), 0U);
    ASSERT_EQ(lines[9].rfind("names", 0), 0U);
    EXPECT_EQ(neededOf(lines[9]) - neededOf(lines[1]), 10);
    EXPECT_EQ(lines[2], lines[10]);  // the palettes did not change
    // Nothing was saved: only the image and the name list lie in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator{}), 2);
}

TEST(InfoCommand, AnImageWhoseSaveWouldBeRefusedExitsOne) {
    // Every name pointer on one long name, made of the codes of the demo's
    // first names one after the other: 2510 copies of it do not fit.
    RomImage rom = test::demoImage();
    std::vector<std::uint8_t> longName;
    for (const RomBlock& name : test::loadedDemoState().catalogue.nameBlocks) {
        longName.insert(longName.end(), name.packed.begin(), name.packed.end());
        // Whole names are added, so the length may pass 40. At 40 bytes and a closing zero, 2510
        // copies would need 102910 bytes against a capacity of 27699.
        if (longName.size() >= 40) break;
    }
    const std::int32_t at = nameRegions[0].start;
    std::copy(longName.begin(), longName.end(), rom.data() + at);
    // The zero ends the name; without it a reader would run on into the old bytes behind it.
    rom[at + static_cast<std::int32_t>(longName.size())] = 0;
    // A pointer takes two bytes, hence 2 * i. As all of them now lead to the one name, the bytes
    // of the old names may be overwritten.
    for (std::int32_t i = 0; i < kNameCount; ++i) writeShortPointer(rom, kNamePointerTable + 2 * i, kNamePointerBase, at);
    test::TempDir dir;
    const test::BatchRun info = test::runZelm({"info", writeImage(dir, "full.smc", rom)});  // in Japanese, as every test
    EXPECT_EQ(info.status, 1);
    // Each name counts with its closing zero, hence the + 1, and is counted anew though all share
    // one place in this image.
    const std::int64_t needed = std::int64_t{kNameCount} * static_cast<std::int64_t>(longName.size() + 1);
    const std::string refusal = "容量が足りません（名前: 必要 " + std::to_string(needed) + " バイト、空き 27699 バイト、" +
                                std::to_string(needed - 27699) + " バイト超過）\n";
    EXPECT_EQ(info.errors, refusal);
    const auto lines = linesOf(info.out);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_NE(lines[1].find("名前"), std::string::npos) << info.out;
    EXPECT_NE(lines[1].find("入りません"), std::string::npos) << info.out;

    // A save has to refuse with the very words info used and leave no output file, so that info
    // can serve as a forecast of a save.
    const test::BatchRun save = test::runZelm({"run", (dir / "full.smc").string(), "--save", (dir / "out.smc").string()});
    EXPECT_EQ(save.status, 1);
    EXPECT_EQ(save.errors, refusal);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.smc"));
}

}  // namespace
}  // namespace zelm
