/*
 * Checks the fill table of the info command against a report filled in by hand, and the answer to
 * an image that cannot be read. The table is split into lines and searched for fragments, so the
 * spacing may change as long as the figures and the column of verdicts hold.
 */
#include "app/info_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace zelm {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(InfoCommand, TableShowsEveryAreaInAlignedColumns) {
    FillReport report;
    report.names = {27000, 27699, true};
    // Over its limit: 30254 - 31000 gives the -746 looked for below.
    report.palettes = {31000, 30254, false};
    // These three share one limit: 60000 + 300000 + 500000 = 860000 is used of 842707, which
    // leaves -17293. Only the area that no longer fits is marked false.
    report.faces = {60000, 842707, true};
    report.unitGraphics = {300000, 842707, true};
    report.messages = {500000, 842707, false};
    report.keptFaces = 30;
    report.unplacedBlocks = 4;
    const auto lines = linesOf(formatFillTable(report));
    ASSERT_EQ(lines.size(), 8U);
    EXPECT_EQ(lines[1].rfind("names", 0), 0U);
    // The spaces around a figure keep it from matching inside a longer one.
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
    // A verdict begins with f or d, so the first such letter at or after the heading's column has
    // to stand exactly in it. The last line is a sentence and is left out.
    for (std::size_t i = 1; i < 7; ++i) EXPECT_EQ(lines[i].find_first_of("fd", column), column) << lines[i];
}

TEST(InfoCommand, AnUnreadableImageExitsOneWithItsMessage) {
    test::TempDir dir;
    std::ostringstream out, errors;
    EXPECT_EQ(runInfo((dir / "missing.smc").string(), out, errors), 1);
    EXPECT_EQ(errors.str(), "missing.smcが読み込めません\n");
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace zelm
