/*
 * Tests the viewer window by sending messages to its controls and comparing what they show with
 * the listing, measuring and preview functions that work on the same EditorState. One fixture
 * shows a loaded demo state and covers tabs, lists, search, unit sheet and room bars. The other
 * opens an image from disk and adds hooks for saving, for the original and for counting edits, so
 * that a text can be followed from typing through Apply, undo and redo into a saved file. Since
 * the messages are sent and not posted, the viewer has reacted by the next line, and dialog or
 * question answers have to be queued beforehand.
 */
#include "win32/viewer_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>

#include "base/messages.h"
#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"
#include "front/dispatch.h"
#include "front/start_up.h"
#include "support/demo_image.h"
#include "support/scripted_platform.h"
#include "text/message_file.h"
#include "win32_test_support.h"

namespace zelm {
namespace {

class ViewerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The state is handed over already loaded, so these tests need no file and no platform.
        state_ = std::make_unique<EditorState>(test::loadedDemoState());
        viewer_ = std::make_unique<ViewerWindow>(*state_, nullptr);
        viewer_->show();
        test::pumpMessages();
    }

    // Reads a cell from the list control itself, so it sees what is displayed and not what the
    // viewer holds. The message returns the number of characters copied, and the resize cuts the
    // buffer to it.
    std::wstring cellText(HWND list, int row, int column) const {
        std::wstring text(512, L'\0');
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        text.resize(static_cast<std::size_t>(
            ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item))));
        return text;
    }

    // Declared before the viewer, which refers to it, and so destroyed after it.
    std::unique_ptr<EditorState> state_;
    std::unique_ptr<ViewerWindow> viewer_;
};

TEST_F(ViewerWindowTest, FiveTabsInTheirOrder) {
    // TabCount also bounds the loop below and has to match the number of names listed there.
    ASSERT_EQ(::SendMessageW(viewer_->tabs(), TCM_GETITEMCOUNT, 0, 0), ViewerWindow::TabCount);
    const MessageId names[] = {MessageId::ViewerTabNames, MessageId::ViewerTabMessages, MessageId::ViewerTabFaces,
                               MessageId::ViewerTabUnits, MessageId::ViewerTabRoom};
    for (int tab = 0; tab < ViewerWindow::TabCount; ++tab) {
        std::wstring text(64, L'\0');
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        ASSERT_TRUE(::SendMessageW(viewer_->tabs(), TCM_GETITEMW, static_cast<WPARAM>(tab),
                                   reinterpret_cast<LPARAM>(&item)));
        // TCM_GETITEM reports success and not a length, so the text is cut at its terminator by
        // way of c_str().
        EXPECT_EQ(std::wstring(text.c_str()), screenText(messageText(names[tab]))) << tab;
    }
    EXPECT_EQ(test::windowTextOf(viewer_->window()), screenText(messageText(MessageId::ViewerTitle)));
}

TEST_F(ViewerWindowTest, TheListsHoldEveryNameAndMessageAsTheListingGivesThem) {
    for (const auto& [tab, entries] : {std::pair{ViewerWindow::NamesTab, listNames(*state_)},
                                       std::pair{ViewerWindow::MessagesTab, listMessages(*state_)}}) {
        HWND list = viewer_->list(tab);
        ASSERT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(entries.size()));
        // The first two rows and the last one: a shift by one or a cut-off end shows there without
        // reading thousands of rows.
        for (int row : {0, 1, static_cast<int>(entries.size()) - 1}) {
            const ListedEntry& entry = entries[static_cast<std::size_t>(row)];
            EXPECT_EQ(cellText(list, row, 0), wideFromUtf8(entry.label));
            // Column 2 shows the line the entry has in an export file.
            EXPECT_EQ(cellText(list, row, 2), std::to_wstring(entry.exportLine));
        }
    }
    // Fixed figures as well, since the comparison above would also hold if listing and list lost
    // the same entries.
    EXPECT_EQ(::SendMessageW(viewer_->list(ViewerWindow::NamesTab), LVM_GETITEMCOUNT, 0, 0), 2510);
    EXPECT_EQ(::SendMessageW(viewer_->list(ViewerWindow::MessagesTab), LVM_GETITEMCOUNT, 0, 0), 5607);
}

TEST_F(ViewerWindowTest, TypingIntoTheSearchFieldFiltersAsTheListingMatches) {
    const std::vector<ListedEntry> names = listNames(*state_);
    viewer_->selectTab(ViewerWindow::NamesTab);
    // 0x1A3 and 419 are the same number, 1*256 + 10*16 + 3. The last query matches nothing and has
    // to leave an empty list.
    for (const char* query : {"F1 A3", "1a3", "0x1A3", "419", "no such name at all"}) {
        ::SetWindowTextW(viewer_->search(ViewerWindow::NamesTab), wideFromUtf8(query).c_str());  // as typed
        std::size_t expected = 0;
        // The same matching function, run over the whole unfiltered listing, gives the number of
        // rows to expect.
        for (const ListedEntry& entry : names) expected += entryMatches(entry, query) ? 1 : 0;
        EXPECT_EQ(viewer_->visibleRows(ViewerWindow::NamesTab), static_cast<int>(expected)) << query;
        EXPECT_EQ(::SendMessageW(viewer_->list(ViewerWindow::NamesTab), LVM_GETITEMCOUNT, 0, 0),
                  static_cast<LRESULT>(expected));
        // The count alone would accept the wrong rows; with the count right and every row shown
        // matching, no match has been left out for another entry.
        for (int row = 0; row < viewer_->visibleRows(ViewerWindow::NamesTab); ++row) {
            EXPECT_TRUE(entryMatches(viewer_->visibleEntry(ViewerWindow::NamesTab, row), query)) << query;
        }
    }
    ::SetWindowTextW(viewer_->search(ViewerWindow::NamesTab), L"");
    // An emptied field brings back the full list.
    EXPECT_EQ(viewer_->visibleRows(ViewerWindow::NamesTab), 2510);
}

TEST_F(ViewerWindowTest, EveryFaceAndTheUnitUnderThePointer) {
    EXPECT_EQ(::SendMessageW(viewer_->faceList(), LVM_GETITEMCOUNT, 0, 0), kFaceCount);
    viewer_->selectTab(ViewerWindow::UnitsTab);
    // The third unit graphic of the second row, at twice its size.
    const LPARAM point = MAKELPARAM(2 * 16 * 2 + 5, 2 * 16 + 5);
    ::SendMessageW(viewer_->unitSheet(), WM_MOUSEMOVE, 0, point);
    // The point is x 69, y 37. At 32 pixels for each graphic that is column 2 of row 1, and with
    // 32 graphics in a row the index is 1*32 + 2 = 34.
    EXPECT_EQ(test::windowTextOf(viewer_->unitUnderPointer()),
              screenText(messageText(MessageId::ViewerUnitUnderPointer, 32 + 2, 32 + 2)));
    // Points off the sheet give -1: one pixel to the left, x 1024 just past the 32nd column, and y
    // 5920, which is 185 rows of 32 pixels down.
    EXPECT_EQ(ViewerWindow::unitAt(POINT{-1, 0}), -1);
    EXPECT_EQ(ViewerWindow::unitAt(POINT{32 * 32, 0}), -1);
    EXPECT_EQ(ViewerWindow::unitAt(POINT{0, 2 * 16 * 185}), -1);
}

TEST_F(ViewerWindowTest, TheRoomBarsShowWhatASaveNeedsAgainstTheRoom) {
    const FillReport report = measureFill(*state_);
    // In the order of the viewer's bars; the list must have kAreaCount entries.
    const AreaFill* areas[] = {&report.names, &report.palettes};
    for (int area = 0; area < ViewerWindow::kAreaCount; ++area) {
        const AreaFill& fill = *areas[area];
        HWND bar = viewer_->roomBar(area);
        // With FALSE the message returns the upper end of the range.
        EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0), static_cast<LRESULT>(fill.room)) << area;
        // A bar cannot go past its end, so an overfull area shows as full; the label beside it
        // still gives the real figure.
        EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), static_cast<LRESULT>(std::min(fill.needed, fill.room)))
            << area;
        const std::wstring label = test::windowTextOf(viewer_->roomLabel(area));
        EXPECT_NE(label.find(screenText(messageText(MessageId::ViewerRoomFigures,
                                                    static_cast<long long>(fill.needed),
                                                    static_cast<long long>(fill.room)))),
                  std::wstring::npos)
            << area;
    }
    // Faces, unit graphics and messages share the free regions: one bar.
    const AreaFill* shared[] = {&report.faces, &report.unitGraphics, &report.messages};
    // An ASSERT, because the loop below indexes three parts.
    ASSERT_EQ(viewer_->sharedParts().size(), 3u);
    long long needed = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(viewer_->sharedParts()[i].bytes, static_cast<long long>(shared[i]->needed)) << i;
        needed += shared[i]->needed;
    }
    EXPECT_EQ(viewer_->sharedParts()[0].name, screenText(messageText(MessageId::InfoFaces)));
    // The three parts draw on the same regions, so the room is taken from one of them and not
    // added up, while the needs are.
    EXPECT_EQ(viewer_->sharedRoom(), static_cast<long long>(report.faces.room));
    EXPECT_TRUE(viewer_->sharedFits());
    // The percentage is cut, not rounded, and multiplied before dividing: 150 of 400 gives 37,
    // whereas dividing first would give 0.
    EXPECT_EQ(viewer_->sharedTotal(),
              screenText(messageText(MessageId::ViewerSharedTotal, needed, viewer_->sharedRoom(),
                                     static_cast<int>(needed * 100 / viewer_->sharedRoom()))));
}

// The viewer as a translator works in it: on the demo image written to disk,
// its save and its original answered by the scripted platform.
class ViewerEditingTest : public ::testing::Test {
protected:
    // The image goes through a real file here, because the tests save it, read it back and open it
    // again as the original.
    void SetUp() override {
        image_ = test::writeDemoImage(folder_);
        state_ = std::make_unique<EditorState>();
        ASSERT_TRUE(openRom(*state_, platform_, image_));
        viewer_ = std::make_unique<ViewerWindow>(*state_, nullptr);
        // In order: save, open the original, one hook left empty, and the call for each edit,
        // which is counted. They capture the fixture, whose members outlive the viewer, as viewer_
        // is destroyed before the state and the platform.
        viewer_->setHooks({[this] { runOperation(Operation::SaveRom, *state_, platform_); },
                           [this] { return openOriginalImage(platform_); }, {}, [this] { ++edits_; }});
        viewer_->show();
        test::pumpMessages();
    }

    const ViewerWindow::EntryEditing& parts() const { return viewer_->editing(EntryKind::Message); }
    void press(HWND button) {
        // A disabled button would be no choice for a user, so a press on one is a failure of the
        // test. The ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(::IsWindowEnabled(button));
        ::SendMessageW(button, BM_CLICK, 0, 0);
    }
    // The user clicks a row of the messages.
    void selectRow(int row) {
        // The mask says which bits to change and the state gives their new values. Setting them
        // makes the list notify its window just as a click does, so the viewer may still refuse
        // the move.
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(viewer_->list(ViewerWindow::MessagesTab), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&item));
    }
    // The user types over the whole text of an editor (a multi-line edit
    // tells of a change only for what is typed, not for a text set).
    static void typeInto(HWND editor, const wchar_t* text) {
        ::SendMessageW(editor, EM_SETSEL, 0, -1);
        ::SendMessageW(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    }
    // The original is the very image being edited, so every text equals its original until a test
    // changes one.
    void openTheOriginal() {
        platform_.answer(image_);
        press(viewer_->originalButton());
        ASSERT_TRUE(platform_.messages().empty()) << platform_.messages().front();
    }
    // The total is passed as a text with its thousands separator, the way the label shows it.
    std::wstring progress(int changed) const {
        return screenText(messageText(MessageId::EditMessagesChanged, std::string("5,607"), std::to_string(changed)));
    }

    test::TempDir folder_;
    std::filesystem::path image_;
    ScriptedPlatform platform_;
    std::unique_ptr<EditorState> state_;
    std::unique_ptr<ViewerWindow> viewer_;
    // Raised by the viewer's edit hook; stays 0 as long as no text is taken over.
    int edits_ = 0;
};

TEST_F(ViewerEditingTest, TranslatingAMessageBesideTheOriginalWithFaultsAsTypedThenUndoAndSave) {
    // Comes first, as the progress line and the filter compare with the original.
    openTheOriginal();
    EXPECT_EQ(test::windowTextOf(parts().progress), progress(0));
    EXPECT_TRUE(::IsWindowEnabled(parts().filter));
    viewer_->selectTab(ViewerWindow::MessagesTab);
    // A control can count as visible and still have been laid out with no area, so its size is
    // checked too.
    for (HWND control : {parts().filter, parts().progress, parts().editor, parts().apply}) {
        RECT rect{};
        ::GetWindowRect(control, &rect);
        EXPECT_TRUE(::IsWindowVisible(control) && rect.right - rect.left > 0 && rect.bottom - rect.top > 0)
            << rect.left << "," << rect.top << " " << rect.right << "," << rect.bottom;
    }
    selectRow(5);
    // Compared without turning line feeds into CR LF, which relies on message 5 being a single
    // line.
    EXPECT_EQ(test::windowTextOf(parts().editor), wideFromUtf8(editableText(*state_, {EntryKind::Message, 5})));
    const std::wstring original = viewer_->cellText(ViewerWindow::MessagesTab, 5, ViewerWindow::TextColumn);
    EXPECT_EQ(viewer_->cellText(ViewerWindow::MessagesTab, 5, ViewerWindow::OriginalColumn), original);

    // Typed: a character the game cannot show is refused at once, beside the entry.
    typeInto(parts().editor, L"あ\r\nい鬱");
    // The fault gives line and character: 鬱 is the second character of the second line, hence
    // :2:2.
    EXPECT_NE(test::windowTextOf(parts().fault).find(wideFromUtf8(messageNumberLabel(5) + ":2:2")), std::wstring::npos)
        << utf8FromWide(test::windowTextOf(parts().fault));
    EXPECT_FALSE(::IsWindowEnabled(parts().apply));
    typeInto(parts().editor, L"あ\r\nい");
    EXPECT_EQ(test::windowTextOf(parts().fault), L"");
    // The editor holds CR LF, the state a plain line feed, so the same text is written here with
    // \n.
    const EditPreview preview = previewText(*state_, {EntryKind::Message, 5}, "あ\nい");
    EXPECT_EQ(test::windowTextOf(parts().room), screenText(roomLine(EntryKind::Message, preview.fill).text));
    press(parts().apply);
    EXPECT_EQ(editableText(*state_, {EntryKind::Message, 5}), "あ\nい");
    EXPECT_EQ(edits_, 1);
    EXPECT_EQ(test::windowTextOf(parts().progress), progress(1));
    // The edit must show in the text column alone; the original column is what it is compared
    // with.
    EXPECT_EQ(viewer_->cellText(ViewerWindow::MessagesTab, 5, ViewerWindow::OriginalColumn), original);
    EXPECT_NE(viewer_->cellText(ViewerWindow::MessagesTab, 5, ViewerWindow::TextColumn), original);

    // The filter to the changed entries.
    ::SendMessageW(parts().filter, CB_SETCURSEL, 1, 0);
    ::SendMessageW(viewer_->window(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(parts().filter), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(parts().filter));
    // Setting a combo box's selection by message notifies nobody, so the change was reported by
    // hand above. With one text edited, one row is left.
    ASSERT_EQ(::SendMessageW(viewer_->list(ViewerWindow::MessagesTab), LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(viewer_->visibleEntry(ViewerWindow::MessagesTab, 0).number, 5);

    press(viewer_->undoButton());
    // Row 0 and not 5, as the filter has left message 5 as the first row.
    EXPECT_EQ(viewer_->cellText(ViewerWindow::MessagesTab, 0, ViewerWindow::TextColumn), original);
    EXPECT_EQ(test::windowTextOf(parts().progress), progress(0));
    EXPECT_FALSE(::IsWindowEnabled(viewer_->undoButton()));
    press(viewer_->redoButton());
    // Redo must also refill the editor, not just the state.
    EXPECT_EQ(test::windowTextOf(parts().editor), L"あ\r\nい");

    // The save writes the image with the edit.
    const std::filesystem::path saved = folder_ / "訳 保存.smc";
    platform_.answer(saved);
    press(viewer_->saveButton());
    // A fresh state, so the text can come from nowhere but the saved file.
    EditorState reread;
    ASSERT_TRUE(openRom(reread, platform_, saved));
    EXPECT_EQ(editableText(reread, {EntryKind::Message, 5}), "あ\nい");
}

// Leaving a row whose text would not be written asks first: no keeps the
// editor on the row with the text and its fault; yes drops the text and
// moves on. Closing the viewer asks the same. Nothing is ever applied.
TEST_F(ViewerEditingTest, LeavingATextThatWouldNotBeWrittenAsksBeforeDroppingIt) {
    // Tells the viewer whom to ask; the fixture leaves this out because the other editing tests
    // raise no question.
    viewer_->setUserInterface(&platform_);
    viewer_->selectTab(ViewerWindow::MessagesTab);
    HWND list = viewer_->list(ViewerWindow::MessagesTab);
    // A search from -1 starts at the first row; it returns -1 when no row is selected.
    const auto selected = [&] { return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); };
    const EntryRef message{EntryKind::Message, 5};
    // A copy taken before anything is typed, to show at the end that the block was not touched.
    const RomBlock before = state_->catalogue.textBlocks()[5];
    selectRow(5);
    typeInto(parts().editor, L"あ\r\nい鬱");
    const std::wstring fault = test::windowTextOf(parts().fault);
    ASSERT_NE(fault, L"");
    // The question quotes the reason for the refusal, so the expected wording is built from the
    // same preview.
    const auto refusal = previewText(*state_, message, "あ\nい鬱").refusal;
    ASSERT_TRUE(refusal);
    const std::string question = messageText(MessageId::EditDiscardUnwritable, failureText(*refusal));

    // Queued before the row changes, as the question is asked while that message is still being
    // handled.
    platform_.answerQuestion(false);
    selectRow(6);
    EXPECT_EQ(platform_.questions(), std::vector<std::string>{question});
    // The list had already been told to select row 6 and has to be put back, or list and editor
    // would show different messages.
    EXPECT_EQ(selected(), 5);
    EXPECT_EQ(viewer_->workbench().editing(EntryKind::Message), 5);
    EXPECT_EQ(test::windowTextOf(parts().editor), L"あ\r\nい鬱");
    EXPECT_EQ(test::windowTextOf(parts().fault), fault);
    // The refused text must not leave a step behind that undo could bring back.
    EXPECT_FALSE(viewer_->workbench().history().canUndo());

    platform_.answerQuestion(true);
    selectRow(6);
    EXPECT_EQ(platform_.questions().size(), 2u);
    EXPECT_EQ(selected(), 6);
    EXPECT_EQ(viewer_->workbench().editing(EntryKind::Message), 6);
    std::wstring loaded;  // the edit control's line breaks are CR LF
    for (wchar_t c : wideFromUtf8(editableText(*state_, {EntryKind::Message, 6}))) {
        if (c == L'\n') loaded += L'\r';
        loaded += c;
    }
    EXPECT_EQ(test::windowTextOf(parts().editor), loaded);
    EXPECT_EQ(test::windowTextOf(parts().fault), L"");
    EXPECT_FALSE(viewer_->workbench().history().canUndo());
    // Dropping the text leaves the block as it was, and the edit hook was not called either.
    EXPECT_EQ(state_->catalogue.textBlocks()[5], before);
    EXPECT_EQ(edits_, 0);

    typeInto(parts().editor, L"あ\r\nい鬱");
    platform_.answerQuestion(false);
    ::SendMessageW(viewer_->window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(platform_.questions().size(), 3u);
    // Closing after a no leaves the viewer open with the text still in it.
    EXPECT_TRUE(::IsWindowVisible(viewer_->window()));
    EXPECT_EQ(test::windowTextOf(parts().editor), L"あ\r\nい鬱");
    platform_.answerQuestion(true);
    ::SendMessageW(viewer_->window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(platform_.questions().size(), 4u);
    // After a yes the window is hidden, and the dropped text has again made no undo step.
    EXPECT_FALSE(::IsWindowVisible(viewer_->window()));
    EXPECT_FALSE(viewer_->workbench().history().canUndo());
    EXPECT_EQ(edits_, 0);
}

// What was typed and not applied is the latest change: undo takes it back
// and redo brings it again. A text that would not be written stops the undo
// unless the user gives it up.
TEST_F(ViewerEditingTest, WhatWasTypedIsTheLatestChangeForUndo) {
    viewer_->setUserInterface(&platform_);
    viewer_->selectTab(ViewerWindow::MessagesTab);
    const EntryRef message{EntryKind::Message, 5};
    const std::string before = editableText(*state_, message);
    selectRow(5);
    typeInto(parts().editor, L"あいう");
    // The typed text becomes a step of its own first and is then undone. Without that, undo would
    // skip it and redo would have nothing to bring back.
    press(viewer_->undoButton());
    EXPECT_EQ(editableText(*state_, message), before);
    EXPECT_EQ(utf8FromWide(test::windowTextOf(parts().editor)), before);
    press(viewer_->redoButton());
    EXPECT_EQ(editableText(*state_, message), "あいう");
    EXPECT_EQ(test::windowTextOf(parts().editor), L"あいう");

    typeInto(parts().editor, L"あ鬱");
    // Something newly typed is a later change than the one undone, so there is nothing ahead to
    // redo.
    EXPECT_FALSE(::IsWindowEnabled(viewer_->redoButton()));
    platform_.answerQuestion(false);
    press(viewer_->undoButton());
    EXPECT_EQ(platform_.questions().size(), 1u);
    EXPECT_EQ(test::windowTextOf(parts().editor), L"あ鬱");
    // A no stops the whole undo: the earlier step あいう stays in the state too.
    EXPECT_EQ(editableText(*state_, message), "あいう");
    platform_.answerQuestion(true);
    press(viewer_->undoButton());  // the text given up, the undo goes on
    // The refused text never was a step, so giving it up leaves あいう as the latest one, and that is
    // what this undo takes back.
    EXPECT_EQ(editableText(*state_, message), before);
}

TEST_F(ViewerEditingTest, FindShowsEveryMatchAndAReplaceThatWouldNotEncodeChangesNothing) {
    viewer_->selectTab(ViewerWindow::MessagesTab);
    // Two occurrences in each of two messages, which makes 4 matches in 2 messages below.
    for (int row : {5, 9}) {
        selectRow(row);
        typeInto(parts().editor, L"ぢぽぬ、ぢぽぬ");
        // Ctrl+Return takes the text as Apply does.
        BYTE keys[256];
        ::GetKeyboardState(keys);
        // A sent key message does not change the keyboard state, so Ctrl is marked as held by its
        // high bit.
        keys[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keys);
        ::SendMessageW(parts().editor, WM_KEYDOWN, VK_RETURN, 0);
        // Released again, or the later Return in the find field would arrive as Ctrl+Return.
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
        EXPECT_EQ(editableText(*state_, {EntryKind::Message, row}), "ぢぽぬ、ぢぽぬ");
    }
    ::SetWindowTextW(viewer_->findField(), L"ﾁﾞﾎﾟﾇ");
    // The find text is in half-width katakana while the messages are in hiragana, and it still has
    // to match.
    EXPECT_FALSE(::IsWindowEnabled(viewer_->replaceAllButton()));  // nothing shown to replace yet
    ::SendMessageW(viewer_->findField(), WM_KEYDOWN, VK_RETURN, 0);  // Return finds as the button does
    EXPECT_TRUE(::IsWindowVisible(viewer_->matchList()));
    EXPECT_EQ(::SendMessageW(viewer_->matchList(), LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(test::windowTextOf(viewer_->matchCount()), screenText(messageText(MessageId::EditMatches, 4, 2)));

    // A full copy, to show that the refused replace left every block alone, including those
    // handled before the fault was met.
    const BlockCatalogue catalogue = state_->catalogue;
    ::SetWindowTextW(viewer_->replaceField(), L"鬱");
    press(viewer_->replaceAllButton());
    EXPECT_TRUE(::IsWindowVisible(viewer_->replaceFault()));
    EXPECT_NE(test::windowTextOf(viewer_->replaceFault()).find(wideFromUtf8(messageNumberLabel(9))), std::wstring::npos);
    EXPECT_TRUE(state_->catalogue == catalogue);

    ::SetWindowTextW(viewer_->replaceField(), L"いぬ");
    press(viewer_->replaceAllButton());
    EXPECT_EQ(editableText(*state_, {EntryKind::Message, 9}), "いぬ、いぬ");
    // The search is run again after the replace, and the old text no longer occurs.
    EXPECT_EQ(::SendMessageW(viewer_->matchList(), LB_GETCOUNT, 0, 0), 0);  // found again
    // One undo restores both messages; a step for each message would leave one of them replaced.
    press(viewer_->undoButton());  // the replace is one step
    EXPECT_EQ(editableText(*state_, {EntryKind::Message, 5}), "ぢぽぬ、ぢぽぬ");
    EXPECT_EQ(editableText(*state_, {EntryKind::Message, 9}), "ぢぽぬ、ぢぽぬ");
}

TEST_F(ViewerEditingTest, EveryTextOfTheWorkbenchHasItsGlyphsInTheViewersFont) {
    // The original and a search are needed first, so that the progress line, the match count and
    // the match list have texts to check.
    openTheOriginal();
    ::SetWindowTextW(viewer_->findField(), L"ﾁﾞﾎﾟ");
    ::SendMessageW(viewer_->findButton(), BM_CLICK, 0, 0);
    std::vector<std::wstring> texts;
    // Walks the direct children of the viewer, which takes in controls of tabs not shown at the
    // moment.
    for (HWND control = ::GetWindow(viewer_->window(), GW_CHILD); control;
         control = ::GetWindow(control, GW_HWNDNEXT)) {
        texts.push_back(test::windowTextOf(control));
        // The grey hint in an empty field is not part of its window text and has to be asked for
        // separately.
        std::wstring cue(256, L'\0');
        if (::SendMessageW(control, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue.data()), 256)) {
            texts.push_back(cue.c_str());
        }
    }
    // The three choices of the filter; the window text gives just the one selected.
    for (int item = 0; item < 3; ++item) {
        std::wstring text(256, L'\0');
        text.resize(static_cast<std::size_t>(::SendMessageW(parts().filter, CB_GETLBTEXT, static_cast<WPARAM>(item),
                                                            reinterpret_cast<LPARAM>(text.data()))));
        texts.push_back(text);
    }
    std::wstring match(512, L'\0');
    // Row 0 exists because the search above found something; the length returned is used to cut
    // the buffer.
    match.resize(static_cast<std::size_t>(
        ::SendMessageW(viewer_->matchList(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(match.data()))));
    // What follows the first space is left out, as it is text from the game and not from the
    // viewer.
    texts.push_back(match.substr(0, match.find(L' ')) + L"\u3010\u3011");  // the number and the marks around a match
    auto font = reinterpret_cast<HFONT>(::SendMessageW(viewer_->findButton(), WM_GETFONT, 0, 0));
    test::expectGlyphsFor(viewer_->window(), font, texts);
}

}  // namespace
}  // namespace zelm
