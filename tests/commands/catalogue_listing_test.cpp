/*
 * Builds the message and name lists from the loaded demo state and checks the messages against a
 * text export made from the same state, so that the line an entry carries is the one an editor
 * shows. The expected lines come from a separate scan of the exported bytes, not from the listing
 * code. The search tests need no image: they run a table of queries against one entry made by
 * hand.
 */
#include "commands/catalogue_listing.h"

#include <gtest/gtest.h>

#include <string>

#include "support/demo_image.h"
#include "text/message_file.h"

namespace zelm {
namespace {

// The 1-based line where each "##" header stands in `file`, counting CR LF,
// LF and a lone CR as one line end each, as text editors do.
std::vector<int> headerLines(const std::vector<std::uint8_t>& file) {
    std::vector<int> lines;
    int line = 1;
    bool lineStart = true;
    for (std::size_t at = 0; at < file.size(); ++at) {
        if (lineStart && at + 1 < file.size() && file[at] == '#' && file[at + 1] == '#') lines.push_back(line);
        lineStart = false;
        if (file[at] == '\n' || (file[at] == '\r' && (at + 1 >= file.size() || file[at + 1] != '\n'))) {
            ++line;
            lineStart = true;
        }
    }
    return lines;
}

TEST(CatalogueListing, EveryEntryHasItsLabelTextAndLineOfAFreshExport) {
    const EditorState state = test::loadedDemoState();
    const auto messages = listMessages(state);
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(kTextCount));
    const auto file = messageFileBytes(state.charTables, state.catalogue.textBlocks(), state.catalogue.nameBlocks);
    ASSERT_TRUE(file);
    const std::vector<int> lines = headerLines(*file);
    // The loop below reads both lists by one index, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(lines.size(), messages.size());
    int withBreaks = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].exportLine, lines[i]) << messages[i].label;
        if (messages[i].text.find('\r') != std::string::npos) ++withBreaks;
    }
    EXPECT_GT(withBreaks, 100);  // the demo's messages hold line breaks, which move the lines
    EXPECT_EQ(messages[0x12A].label, "##No.01 2A");

    const auto names = listNames(state);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kNameCount));
    // Index 0x1A3 splits into F0 plus the high byte 1, giving F1, and the low byte A3.
    EXPECT_EQ(names[0x1A3].label, "[F1 A3]");
    EXPECT_EQ(names[0x1A3].exportLine, 0x1A3 + 1);
    EXPECT_FALSE(names[0x1A3].text.empty());
}

TEST(CatalogueListing, SearchMatchesTextLabelOrNumber) {
    // 0x1A3 is 419. The export line is 420, and a query of 420 finds nothing: the line number is
    // not searched.
    const ListedEntry entry{0x1A3, "[F1 A3]", "ヴォルナ Castle", 420};
    struct Case {
        const char* query;
        bool matches;
    };
    for (const Case& c : std::initializer_list<Case>{{"", true},
                                                      {"ォル", true},
                                                      {"castle", true},
                                                      {"CASTLE", true},
                                                      {"f1 a3", true},
                                                      {"1a3", true},
                                                      {"0x1A3", true},
                                                      {"419", true},  // 0x1A3 in decimal
                                                      {"0x1A4", false},
                                                      {"1a4", false},
                                                      {"420", false},
                                                      {"城", false}}) {
        EXPECT_EQ(entryMatches(entry, c.query), c.matches) << c.query;
    }
}

TEST(CatalogueListing, SearchFoldsWidthAndKana) {
    const ListedEntry entry{0x12A, "##No.01 2A", "ｋｉｎｇの城　がっこうヴォルナ ﾊﾟﾝ", 900};
    struct Case {
        const char* query;
        bool matches;
    };
    // A half-width ｶﾞ is two characters that must join into one ガ before the comparison, and small
    // kana count as large ones, so ガツコウ finds がっこう.
    for (const Case& c : std::initializer_list<Case>{{"king", true},
                                                      {"KING", true},
                                                      {"ｋｉｎｇの城 が", true},  // the ideographic space
                                                      {"ｶﾞｯｺｳ", true},
                                                      {"ガツコウ", true},
                                                      {"ｳﾞｫﾙﾅ", true},
                                                      {"ぱん", true},
                                                      {"ハン", false},  // a voiced or semi-voiced kana stays apart
                                                      {"かっこう", false},
                                                      {"１２Ａ", true},  // the number, full-width
                                                      {"0x12b", false}}) {
        EXPECT_EQ(entryMatches(entry, c.query), c.matches) << c.query;
    }
}

}  // namespace
}  // namespace zelm
