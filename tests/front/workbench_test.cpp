/*
 * Drives a workbench over the demo image the way an editor window would: choose an entry, apply a
 * text, then look at the rows, the progress line, the undo history and the search matches. An edit
 * goes through the entry chosen by setEditing, so that call comes before each apply. The tests
 * also hold the workbench to leaving everything as it was when a text is refused or when it is
 * only asked whether an entry may be left.
 */
#include "front/workbench.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "base/messages.h"
#include "support/demo_image.h"
#include "support/scripted_platform.h"
#include "support/test_support.h"
#include "text/message_file.h"

namespace zelm {
namespace {

constexpr EntryRef kMessage5{EntryKind::Message, 5};

// The demo image beside an original that is the same image.
struct Bench {
    // The state is declared before the bench because members are initialised in this order and the
    // bench is built from it. The original is a second, separately loaded state, so edits to the
    // first show up as differences.
    EditorState state = test::loadedDemoState();
    Workbench bench{state};
    Bench() { bench.setOriginal(std::make_unique<EditorState>(test::loadedDemoState())); }
};

TEST(Workbench, AnEditMarksItsRowCountsItAndUndoTakesItBack) {
    // The progress line is compared word for word, so the language is fixed while the test runs.
    const test::ScopedEnvironment english("ZELM_LANG", "en");
    Bench b;
    EntryRows& messages = b.bench.rows(EntryKind::Message);
    EXPECT_EQ(b.bench.progress(EntryKind::Message), "0 of 5,607 messages changed");
    const std::string before = messages.entries()[5].text;
    // The entry after the edited one: its line in the export depends on the texts before it, so
    // undo has to restore it as well as the text.
    const int laterLine = messages.entries()[6].exportLine;

    b.bench.setEditing(EntryKind::Message, 5);
    // The preview reports the refusal that apply then meets. The text differs from the accepted
    // one below by its last character alone.
    EXPECT_TRUE(b.bench.preview(EntryKind::Message, "あ\nい鬱").refusal);
    ASSERT_FALSE(b.bench.apply(EntryKind::Message, "あ\nい鬱"));  // refused: nothing changes
    EXPECT_EQ(b.bench.progress(EntryKind::Message), "0 of 5,607 messages changed");
    ASSERT_TRUE(b.bench.apply(EntryKind::Message, "あ\nい"));
    // The editor's bare \n is held as \r\n in the rows, and shownText turns that pair into one
    // visible arrow for a single-line list.
    EXPECT_EQ(messages.entries()[5].text, "あ\r\nい");
    EXPECT_EQ(messages.originalText(5), before);
    EXPECT_EQ(b.bench.shownText(messages.entries()[5].text), "あ \u21B5 い");
    EXPECT_TRUE(messages.differs(5));
    EXPECT_EQ(b.bench.progress(EntryKind::Message), "1 of 5,607 messages changed");
    // The two filters split the list: one changed row, and 5,607 - 1 = 5,606 unchanged ones. An
    // entry hidden by the filter has row -1.
    messages.setShow(EntryShow::Changed);
    ASSERT_EQ(messages.rowCount(), 1);
    EXPECT_EQ(messages.entryAt(0).number, 5);
    messages.setShow(EntryShow::Unchanged);
    EXPECT_EQ(messages.rowCount(), 5606);
    EXPECT_EQ(messages.rowOf(5), -1);

    b.bench.undo();
    EXPECT_EQ(messages.entries()[5].text, before);
    EXPECT_EQ(messages.entries()[6].exportLine, laterLine);
    EXPECT_FALSE(messages.differs(5));
    EXPECT_EQ(b.bench.progress(EntryKind::Message), "0 of 5,607 messages changed");
    // The redone text comes back to the editor with \n, not with the \r\n that the rows hold.
    b.bench.redo();
    EXPECT_EQ(b.bench.editorText(EntryKind::Message), "あ\nい");
}

// Leaving an entry: a text that encodes is applied without a question; one
// that does not is dropped only on a yes to a question naming its fault.
TEST(Workbench, LeavingATextThatWouldNotBeWrittenAsksBeforeDroppingIt) {
    const test::ScopedEnvironment english("ZELM_LANG", "en");
    struct Case {
        const char* text;
        std::optional<bool> answer;  // none: no one to ask
        EditLeave leave;
    };
    // The first row's answer of false would mean stay, yet the result is Apply, because a text
    // that encodes raises no question. With no one to ask, a text that doesn't encode is kept, not
    // dropped.
    const Case cases[] = {
        {"あ\nい", false, EditLeave::Apply},
        {"あ\nい鬱", false, EditLeave::Stay},
        {"あ\nい鬱", true, EditLeave::Discard},
        {"あ\nい鬱", std::nullopt, EditLeave::Stay},
    };
    for (const Case& c : cases) {
        Bench b;
        ScriptedPlatform user;
        if (c.answer) user.answerQuestion(*c.answer);
        const std::string before = editableText(b.state, kMessage5);
        b.bench.setEditing(EntryKind::Message, 5);
        EXPECT_EQ(b.bench.leave(EntryKind::Message, c.text, c.answer ? &user : nullptr), c.leave) << c.text;
        // Worked out apart from the workbench, so that the question is checked against the fault
        // that the encoder itself gives for this text.
        const auto refusal = previewText(b.state, kMessage5, c.text).refusal;
        if (refusal && c.answer) {
            ASSERT_EQ(user.questions().size(), 1u);
            EXPECT_EQ(user.questions()[0], "The text being edited cannot be written (" + failureText(*refusal) +
                                               "). Discard this edit?");
        } else {
            EXPECT_TRUE(user.questions().empty()) << c.text;
        }
        // Only deciding: nothing is applied here.
        EXPECT_EQ(editableText(b.state, kMessage5), before);
        EXPECT_FALSE(b.bench.history().canUndo());
    }
    // An editor that holds no entry leaves freely.
    Bench b;
    // No setEditing was called on this bench, so even a character refused above doesn't hold the
    // user back.
    EXPECT_EQ(b.bench.leave(EntryKind::Name, "鬱", nullptr), EditLeave::Apply);
}

TEST(Workbench, ARenamedNameShowsInTheMessagesThatReferToIt) {
    Bench b;
    // Taken once and read after both edits, so the rename has to reach the rows already handed
    // out.
    const EntryRows& messages = b.bench.rows(EntryKind::Message);
    b.bench.setEditing(EntryKind::Message, 5);
    ASSERT_TRUE(b.bench.apply(EntryKind::Message, "[F0 07:(誰でも)]　ち"));
    b.bench.setEditing(EntryKind::Name, 7);  // [F0 07]
    ASSERT_TRUE(b.bench.apply(EntryKind::Name, "リネーム"));
    EXPECT_NE(messages.entries()[5].text.find("リネーム"), std::string::npos) << messages.entries()[5].text;
    EXPECT_EQ(b.bench.rows(EntryKind::Name).changedCount(), 1);
}

TEST(Workbench, FindShowsEveryMatchAndReplaceTakesOnlyWhatWasFound) {
    const test::ScopedEnvironment english("ZELM_LANG", "en");
    Bench b;
    EntryRows& messages = b.bench.rows(EntryKind::Message);
    // No message holds this text at first, so every match counted later comes from the two edits
    // below: two entries with two occurrences each, four matches.
    messages.setQuery("ぢぽぬ");
    EXPECT_EQ(messages.rowCount(), 0);
    for (int number : {5, 9}) {
        b.bench.setEditing(EntryKind::Message, number);
        ASSERT_TRUE(b.bench.apply(EntryKind::Message, "ぢぽぬ、ぢぽぬ"));
    }
    messages.setQuery("ﾁﾞﾎﾟﾇ");  // the search finds the edited texts
    ASSERT_EQ(messages.rowCount(), 2);
    EXPECT_EQ(messages.entryAt(1).number, 9);
    b.bench.findAll("ﾁﾞﾎﾟﾇ");  // width and kana folded
    ASSERT_EQ(b.bench.matches().size(), 4u);
    EXPECT_EQ(b.bench.matches()[0].entry, kMessage5);
    EXPECT_EQ(b.bench.matches()[0].line, messageNumberLabel(5) + "  【ぢぽぬ】、ぢぽぬ");
    EXPECT_EQ(b.bench.matchCount(), "4 matches in 2 entries");
    // Replacing is allowed for the text last searched for. Once the search box holds something
    // else, the matches no longer belong to it.
    EXPECT_TRUE(b.bench.mayReplace("ﾁﾞﾎﾟﾇ"));
    EXPECT_FALSE(b.bench.mayReplace("ﾁﾞ"));  // typed since: find again first

    // Replacing is all or nothing: the refusal names an entry, and the texts stay as they were.
    auto refused = b.bench.replaceAll("鬱");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.message().find(messageNumberLabel(9)), std::string::npos) << refused.message();
    EXPECT_EQ(b.bench.rows(EntryKind::Message).entries()[9].text, "ぢぽぬ、ぢぽぬ");

    // The two edits above are already in the history, so the depth is compared with its value
    // here. Four replacements must add a single step, which one undo can then take back.
    const std::size_t depth = b.bench.history().depth();
    ASSERT_TRUE(b.bench.replaceAll("いぬ"));
    EXPECT_EQ(b.bench.history().depth(), depth + 1);  // one step
    EXPECT_EQ(b.bench.rows(EntryKind::Message).entries()[9].text, "いぬ、いぬ");
    // The search is run again after the replacement, and the old text is gone from both entries.
    EXPECT_TRUE(b.bench.matches().empty());  // found again
    EXPECT_EQ(b.bench.matchCount(), "0 matches in 0 entries");
}

}  // namespace
}  // namespace zelm
