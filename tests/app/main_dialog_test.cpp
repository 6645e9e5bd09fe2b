/*
 * Exercises the main dialog from outside, through picks, clicks and keys, and checks what it
 * shows, which operation it starts and when it lets itself be closed. One fixture puts a spy in
 * place of the operations, so that presses are merely recorded; the other runs the real operations
 * on files in memory, so that unsaved changes arise and vanish as in use. Answers to file dialogs
 * are queued on the scripted platform before the click that asks for them. Expected looks and
 * operations come largely from the dispatch functions, with literal texts as fixed points.
 */
#include "app/main_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/about_dialog.h"
#include "app/program_translations.h"
#include "app/ui_text.h"
#include "gui_test_support.h"
#include "support/scripted_platform.h"
#include "catalogue/rom_file.h"
#include "support/demo_image.h"
#include "text/name_list.h"
#include "support/test_support.h"
#include "front/file_dialogs.h"

namespace zelm {
namespace {

using test::OperationSpy;
using test::pickCategory;

QString screen(const char* utf8) { return uiLiteral(utf8); }

// Member order matters: the dialog works on this state and platform, and its runner holds the
// address of the spy, so all three are built before the dialog and destroyed after it. For the
// same reason a fixture has to stay where it was built.
struct Fixture {
    EditorState state;
    ScriptedPlatform platform;
    OperationSpy spy;
    MainDialog dialog{state, platform, spy.runner()};
};

// The looks and operations of the categories are the core's dispatch table
// (checked itself in tests/commands/dispatch_test.cpp); these tests check that
// the dialog follows it.
Relabel lookAfterPicking(int category) {
    // A category without an entry marks the test as failed but does not stop it: value_or supplies
    // a default look, so the empty optional is never read.
    const std::optional<Relabel> look = relabelFor(category);
    EXPECT_TRUE(look.has_value()) << category;
    return look.value_or(Relabel{});
}

TEST(MainDialog, FirstLooksAreThoseOfCategoryZero) {
    Fixture f;
    EXPECT_EQ(f.dialog.windowTitle(), QStringLiteral("ZELM"));
    ASSERT_EQ(f.dialog.categoryCombo()->count(), kCategoryCount);
    const char* entries[] = {"ROM", "顔グラフィック", "顔グラBMP", "ユニットグラフィック等",
                             "名前リスト", "テキスト", "変更点書き込み", "イベント"};
    for (int i = 0; i < kCategoryCount; ++i) EXPECT_EQ(f.dialog.categoryCombo()->itemText(i), screen(entries[i]));
    EXPECT_EQ(f.dialog.firstButton()->text(), screen("保存"));
    EXPECT_EQ(f.dialog.secondButton()->text(), screen("再読込"));
    // QDialog gives Enter to its default button, and an autoDefault button takes that role when it
    // gets the focus. With both flags off, Enter on the list cannot press Save by accident, which
    // the tests of the closing keys further down depend on.
    for (QPushButton* button : {f.dialog.firstButton(), f.dialog.secondButton()}) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    // Laid out from the template: the buttons side by side below the list.
    EXPECT_LT(f.dialog.categoryCombo()->geometry().bottom(), f.dialog.firstButton()->geometry().top());
    EXPECT_LT(f.dialog.firstButton()->geometry().right(), f.dialog.secondButton()->geometry().left());
    EXPECT_TRUE(f.dialog.rect().contains(f.dialog.secondButton()->geometry()));
    EXPECT_FALSE(f.dialog.windowIcon().isNull());
    // An icon can be non-null and still have nothing to draw, for example when its file is not
    // found; asking for a 16-pixel pixmap shows that it really has an image.
    EXPECT_FALSE(f.dialog.windowIcon().pixmap(16, 16).isNull());
}

// Every pair of a category and the one picked after it, so that coming back
// from the categories that hide a button (2, 6, 7) is covered from each side.
TEST(MainDialog, RelabelsShowsAndHidesForEveryPick) {
    for (int before = 0; before < kCategoryCount; ++before) {
        for (int after = 0; after < kCategoryCount; ++after) {
            Fixture f;
            // A child of a window that is not shown reports isVisible() as false whatever its own
            // setting, so the dialog must be on screen before the visibility of the buttons means
            // anything.
            f.dialog.show();
            // A hidden button keeps the text it had: follow it through both picks.
            QString textFirst = screen("保存"), textSecond = screen("再読込");
            for (int category : {before, after}) {
                // The pairs include a category followed by itself. The index does not move then,
                // but pickCategory still emits the signal, so the second pick reaches the dialog
                // too.
                pickCategory(*f.dialog.categoryCombo(), category);
                const Relabel look = lookAfterPicking(category);
                if (look.firstButton.visible) textFirst = uiText(look.firstButton.text);
                if (look.secondButton.visible) textSecond = uiText(look.secondButton.text);
            }
            // Visibility depends on the last pick alone, while the text may date from the first
            // pick or from the start, which is why the two are tracked separately.
            const Relabel look = lookAfterPicking(after);
            SCOPED_TRACE(testing::Message() << before << " then " << after);
            EXPECT_EQ(f.dialog.firstButton()->isVisible(), look.firstButton.visible);
            EXPECT_EQ(f.dialog.secondButton()->isVisible(), look.secondButton.visible);
            EXPECT_EQ(f.dialog.firstButton()->text(), textFirst);
            EXPECT_EQ(f.dialog.secondButton()->text(), textSecond);
        }
    }
}

TEST(MainDialog, TheKeyboardPickRelabelsAndAValueOutsideTheTableChangesNothing) {
    Fixture f;
    f.dialog.show();
    QSignalSpy relabelled(&f.dialog, &MainDialog::relabelled);
    f.dialog.categoryCombo()->setFocus();
    // Here the combo box itself moves the selection and emits its signal, whereas pickCategory
    // emits it by hand, so this covers the real connection.
    QTest::keyClick(f.dialog.categoryCombo(), Qt::Key_Down);
    ASSERT_EQ(f.dialog.categoryCombo()->currentIndex(), 1);
    ASSERT_EQ(relabelled.count(), 1);
    EXPECT_EQ(f.dialog.firstButton()->text(), screen("抜き出し"));
    EXPECT_EQ(f.dialog.secondButton()->text(), screen("書き込み"));

    // The signal arrives with -1, for which the table has no look: the labels of category 1 stay,
    // and the count stays at the 1 from the key press.
    pickCategory(*f.dialog.categoryCombo(), -1);  // nothing selected
    EXPECT_EQ(relabelled.count(), 1);
    EXPECT_EQ(f.dialog.firstButton()->text(), screen("抜き出し"));
    EXPECT_TRUE(f.dialog.secondButton()->isVisible());
}

TEST(MainDialog, BothButtonsRunTheirCategorysOperation) {
    using O = Operation;
    for (int category = 0; category < kCategoryCount; ++category) {
        for (bool firstButton : {true, false}) {
            // A new fixture for each button keeps the recorded calls apart, so that exactly one
            // call can be demanded below.
            Fixture f;
            f.dialog.show();
            pickCategory(*f.dialog.categoryCombo(), category);
            QPushButton* button = firstButton ? f.dialog.firstButton() : f.dialog.secondButton();
            // click() does not care whether a button is visible, unlike a user's mouse, so it can
            // deliver the press to a hidden button as well.
            if (button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                button->click();  // hidden: a press can only come from elsewhere, and does nothing
            }
            // The table is the measure for visible and hidden buttons alike: where it says None,
            // the spy must have recorded nothing.
            const O expected = operationFor(category, firstButton ? CommandButton::First : CommandButton::Second);
            SCOPED_TRACE(testing::Message() << "category " << category << (firstButton ? " first" : " second"));
            if (expected == O::None) {
                EXPECT_TRUE(f.spy.calls.empty());
                continue;
            }
            ASSERT_EQ(f.spy.calls.size(), 1u);
            EXPECT_EQ(f.spy.calls[0].operation, expected);
            EXPECT_EQ(f.spy.calls[0].state, &f.state);
            // The command works through the dialog's platform (seen through
            // the dialog, which notes whether a save or reload did its work).
            ASSERT_NE(f.spy.calls[0].platform, nullptr);
            // A message sent through the recorded platform has to turn up in the fixture's own,
            // which proves the connection without comparing addresses.
            f.spy.calls[0].platform->messageBox("probe");
            EXPECT_EQ(f.platform.messages(), std::vector<std::string>{"probe"});
            // The spy read the cursor while the operation was running, so this shows that the wait
            // cursor was on during the call; the next check, made after the call has returned,
            // shows that it was taken off again.
            EXPECT_TRUE(f.spy.calls[0].waitCursor);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // back to normal afterwards
            EXPECT_EQ(f.dialog.categoryCombo()->currentIndex(), category);
        }
    }
}

TEST(MainDialog, NoSelectionRunsNothing) {
    Fixture f;
    f.dialog.show();
    // setCurrentIndex alone does not emit activated, so the buttons keep the look of category 0
    // and stay clickable. The presses therefore do reach the dialog, with an index of -1 to look
    // up.
    f.dialog.categoryCombo()->setCurrentIndex(-1);
    QTest::mouseClick(f.dialog.firstButton(), Qt::LeftButton);
    QTest::mouseClick(f.dialog.secondButton(), Qt::LeftButton);
    EXPECT_TRUE(f.spy.calls.empty());
}

TEST(MainDialog, ThePressRunsTheRealOperationWithoutASpy) {
    EditorState state;
    ScriptedPlatform platform;
    // Left without a runner, the dialog runs the real operations.
    MainDialog dialog(state, platform);
    dialog.show();
    // Queued before the click: the reload opens its file dialog at once and gets the cancel from
    // there. A cancelled choice is no error, so no message may follow.
    platform.cancelNext();
    QTest::mouseClick(dialog.secondButton(), Qt::LeftButton);  // "再読込" asks for a file
    ASSERT_EQ(platform.openRequests().size(), 1u);
    EXPECT_EQ(platform.openRequests()[0].filter, romOpenRequest().filter);
    EXPECT_TRUE(platform.messages().empty());
}

TEST(MainDialog, StartUpSelectsCategoryZeroWithoutRelabelling) {
    test::TempDir dir;
    const auto bytes = test::writeLoadableImage(dir / "game.smc");
    Fixture f;
    // Off category 0 without the user, so that the start's selection is a change.
    f.dialog.categoryCombo()->setCurrentIndex(3);
    // Attached after the move to 3, so that just the signals sent during startUp() are counted.
    QSignalSpy relabelled(&f.dialog, &MainDialog::relabelled);
    f.platform.answer(dir / "game.smc");
    ASSERT_EQ(f.dialog.startUp(std::nullopt), MainDialog::StartUp::Ready);
    EXPECT_EQ(f.platform.openRequests().size(), 1u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), f.state.rom.bytes().begin()));
    EXPECT_EQ(f.dialog.categoryCombo()->currentIndex(), 0);
    // The selection did go from 3 to 0, but as a change made by the program; relabelled is
    // reserved for picks.
    EXPECT_EQ(relabelled.count(), 0);
    EXPECT_EQ(f.dialog.firstButton()->text(), screen("保存"));
    EXPECT_EQ(f.dialog.secondButton()->text(), screen("再読込"));
    // isVisible() would be false here in any case, because the dialog itself is not shown yet;
    // isHidden() tells whether the button has been hidden on its own account.
    EXPECT_FALSE(f.dialog.firstButton()->isHidden());
    EXPECT_FALSE(f.dialog.secondButton()->isHidden());
    EXPECT_FALSE(f.dialog.isVisible());  // shown only afterwards
}

TEST(MainDialog, TheAboutItemFollowsASeparatorAndOpensTheAboutBox) {
    Fixture f;
    const QList<QAction*> actions = f.dialog.systemMenu()->actions();
    // At least two entries are needed, because the separator is read at size() - 2.
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions.back(), f.dialog.aboutAction());
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(f.dialog.aboutAction()->text(), screen("ZELM のﾊﾞｰｼﾞｮﾝ情報(&A)..."));

    f.dialog.show();
    // A right-click on the dialog opens the menu.
    bool menuOpened = false;
    // Queued before the event is sent: the timer can fire only in the event loop that the opened
    // menu runs, and closing the menu there ends that loop. Without the close, sendEvent below
    // would not return.
    QTimer::singleShot(0, [&] {
        menuOpened = QApplication::activePopupWidget() == f.dialog.systemMenu();
        f.dialog.systemMenu()->close();
    });
    // sendEvent delivers the event directly, so by the time it returns the menu has been opened,
    // noted and closed, and menuOpened can be read at once.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), f.dialog.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&f.dialog, &click);
    EXPECT_TRUE(menuOpened);

    bool aboutSeen = false;
    // Set up before trigger(), which blocks while the About box is open. The callback runs inside
    // the box's own event loop, and its Return key is what ends that loop.
    test::whenModalOpens([&](QWidget& modal) {
        auto* about = qobject_cast<AboutDialog*>(&modal);
        // A failed ASSERT leaves just this lambda and not the test, so aboutSeen is set after it
        // and checked again once trigger() has returned.
        ASSERT_NE(about, nullptr);
        aboutSeen = true;
        EXPECT_EQ(about->windowTitle(), screen("ZELMのﾊﾞｰｼﾞｮﾝ情報"));
        EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("ZELM Version 1.13"));
        EXPECT_FALSE(about->buildLabel()->text().isEmpty());
        EXPECT_TRUE(about->okButton()->isDefault());
        QTest::keyClick(about, Qt::Key_Return);  // the default button closes it
    });
    f.dialog.aboutAction()->trigger();
    EXPECT_TRUE(aboutSeen);
    EXPECT_TRUE(f.dialog.isVisible());  // the About box does not end the program
}

// The environment chooses the language: the dialog's own texts come from its
// translation file, the categories and buttons from the core's table.
TEST(MainDialog, InEnglishEveryTextOfTheDialogIsEnglish) {
    // The order counts: the variable decides the language, the translations for it are set up, and
    // only then is the dialog built with its texts. Destruction runs the other way round, so the
    // dialog is gone before its translations are.
    const test::ScopedEnvironment english("ZELM_LANG", "en");
    const ProgramTranslations translations(chosenLanguage());
    Fixture f;
    const QStringList categories = {"ROM",        "Face graphics", "Face bitmap",   "Unit graphics",
                                    "Name list",  "Message texts", "Change script", "Events"};
    ASSERT_EQ(f.dialog.categoryCombo()->count(), categories.size());
    for (int i = 0; i < kCategoryCount; ++i) EXPECT_EQ(f.dialog.categoryCombo()->itemText(i), categories[i]);
    EXPECT_EQ(f.dialog.firstButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(f.dialog.secondButton()->text(), QStringLiteral("Reload"));
    // The first labels were set when the dialog was built; a pick looks its labels up anew, and
    // those have to be in the same language.
    pickCategory(*f.dialog.categoryCombo(), 4);
    EXPECT_EQ(f.dialog.firstButton()->text(), QStringLiteral("Export"));
    EXPECT_EQ(f.dialog.secondButton()->text(), QStringLiteral("Import"));
    const QList<QAction*> actions = f.dialog.systemMenu()->actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Mi&nimize"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("&Close"));
    EXPECT_EQ(f.dialog.viewDataAction()->text(), QStringLiteral("&View data..."));
    EXPECT_EQ(f.dialog.aboutAction()->text(), QStringLiteral("&About ZELM..."));
    // Built while the translations are still in scope, since this dialog too takes its texts on
    // construction.
    const AboutDialog about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About ZELM"));
    EXPECT_EQ(about.okButton()->text(), QStringLiteral("OK"));
}

TEST(MainDialog, TheOtherMenuCommandsBehaveAsUsual) {
    Fixture f;
    f.dialog.show();
    const QList<QAction*> actions = f.dialog.systemMenu()->actions();
    // Minimize, close, the data viewer and About, each of the last two after a separator.
    ASSERT_EQ(actions.size(), 6);
    // Separators count as actions: minimize and close are 0 and 1, a separator is 2, the viewer 3,
    // another separator 4 and About 5.
    EXPECT_EQ(actions[3], f.dialog.viewDataAction());
    actions[0]->trigger();  // minimize
    EXPECT_TRUE(f.dialog.isMinimized());
    // Restores the window, so that the close that follows starts from the normal state.
    f.dialog.showNormal();
    actions[1]->trigger();  // close
    EXPECT_FALSE(f.dialog.isVisible());
    EXPECT_TRUE(f.spy.calls.empty());
}

// With changes that no save or reload has taken up, every way of ending asks
// first (default No); with none, or after a save or a reload, it ends at once.
// A dialog on an image in memory, and the import of a name list that changes name 0.
struct UnsavedFixture {
    // A key into the platform's memory, where the constructor puts the demo image; nothing has to
    // exist under this path on disk.
    const std::filesystem::path image = "/work/image.smc";
    EditorState state;
    ScriptedPlatform platform;
    MainDialog dialog{state, platform};
    std::vector<UnsavedMoment> asked;
    // Read at the moment a question is asked, so a test may change it between two steps of the
    // same run. It starts as Cancel, the answer that loses nothing.
    UnsavedAnswer answer = UnsavedAnswer::Cancel;

    // The image and the question have to be in place before startUp() and the first click. After
    // construction the image is loaded, nothing is unsaved and category 0 is selected.
    UnsavedFixture() {
        platform.setMemoryOnly(true);
        const RomImage& demo = test::demoImage();
        platform.putFile(image, std::vector<std::uint8_t>(demo.bytes().begin(), demo.bytes().end()));
        // The callback captures this, so the fixture must not be copied or moved.
        dialog.setUnsavedQuestion([this](UnsavedMoment moment) {
            asked.push_back(moment);
            return answer;
        });
        // EXPECT and not ASSERT: a fatal assertion returns from the function it is in, in a form
        // that a constructor does not allow.
        EXPECT_EQ(dialog.startUp(image), MainDialog::StartUp::Ready);
        dialog.show();
    }

    // Writes out the current names, replaces the first line with one that gives name 0 a different
    // text, and imports the result as a user would, through the second button of category 4. It
    // uses up one file answer and adds one open request, so answers for later steps are queued
    // after it. It ends on category 0, where the buttons are Save and Reload, and callers count on
    // that.
    void importChangedName() {
        auto names = nameListBytes(state.catalogue.nameBlocks);
        const std::string changed = test::sjis("[F0 00] あいう");
        // Cuts up to the first carriage return but leaves that in place, so the new line keeps its
        // ending and the lines after it stay as they were.
        names.erase(names.begin(), std::find(names.begin(), names.end(), '\r'));
        names.insert(names.begin(), changed.begin(), changed.end());
        platform.putFile("/work/names.txt", names);
        pickCategory(*dialog.categoryCombo(), 4);
        platform.answer("/work/names.txt");
        QTest::mouseClick(dialog.secondButton(), Qt::LeftButton);
        // On failure this returns from the helper alone: the calling test goes on, with category 4
        // still selected.
        ASSERT_TRUE(platform.messages().empty());
        pickCategory(*dialog.categoryCombo(), 0);
    }
};

TEST(MainDialog, EndingWithUnsavedChangesAsksFirst) {
    enum class Way { Escape, EnterOnList, CloseBox };
    enum class Before { Nothing, Import, ImportThenSave, ImportThenReload, ImportThenCancelledSave };
    struct Case {
        Before before;
        bool asked;
    };
    // What counts is whether the edits reached a file or were replaced by one. A cancelled save
    // did neither, so that case still expects the question, just like the plain import.
    const Case cases[] = {
        {Before::Nothing, false},          {Before::Import, true},
        {Before::ImportThenSave, false},   {Before::ImportThenReload, false},
        {Before::ImportThenCancelledSave, true},
    };
    // Five histories, three ways of closing and two answers make 30 runs, each on a new fixture,
    // because a run may end with the dialog closed.
    for (const Case& c : cases) {
        for (Way way : {Way::Escape, Way::EnterOnList, Way::CloseBox}) {
            for (UnsavedAnswer answer : {UnsavedAnswer::Cancel, UnsavedAnswer::Discard}) {
                SCOPED_TRACE(testing::Message() << static_cast<int>(c.before) << " way " << static_cast<int>(way)
                                                << " answer " << static_cast<int>(answer));
                UnsavedFixture f;
                // The import comes first because it takes a file answer of its own; a save path or
                // a cancel queued before it would be used up by the import.
                if (c.before != Before::Nothing) f.importChangedName();
                if (c.before == Before::ImportThenSave) f.platform.answer("/work/saved.smc");
                if (c.before == Before::ImportThenCancelledSave) f.platform.cancelNext();
                if (c.before == Before::ImportThenSave || c.before == Before::ImportThenCancelledSave) {
                    QTest::mouseClick(f.dialog.firstButton(), Qt::LeftButton);
                }
                if (c.before == Before::ImportThenReload) {
                    f.answer = UnsavedAnswer::Discard;  // the reload's own question
                    f.platform.answer(f.image);
                    QTest::mouseClick(f.dialog.secondButton(), Qt::LeftButton);
                    // Drops the question that the reload itself asked, so that the list holds just
                    // what closing asks.
                    f.asked.clear();
                }
                ASSERT_TRUE(f.platform.messages().empty());

                // Set only now, because the reload above needs Discard whatever answer this run is
                // about.
                f.answer = answer;
                // The clicks above were on buttons; this puts the focus back on the list, where
                // the two keys are meant to be pressed.
                f.dialog.categoryCombo()->setFocus();
                switch (way) {
                    case Way::Escape: QTest::keyClick(f.dialog.categoryCombo(), Qt::Key_Escape); break;
                    case Way::EnterOnList: QTest::keyClick(f.dialog.categoryCombo(), Qt::Key_Return); break;
                    case Way::CloseBox: f.dialog.close(); break;
                }
                // Without a question the answer has no influence, so both answers must end with
                // the dialog closed.
                if (!c.asked) {
                    EXPECT_TRUE(f.asked.empty());
                    EXPECT_FALSE(f.dialog.isVisible());
                    continue;
                }
                ASSERT_EQ(f.asked.size(), 1u);
                EXPECT_EQ(f.asked[0], UnsavedMoment::BeforeQuit);
                EXPECT_EQ(f.dialog.isVisible(), answer == UnsavedAnswer::Cancel)
                    << "Cancel keeps the program and its changes";
            }
        }
    }
}

// Save at the question leads on to the file dialog of the ROM save, so closing passes through two
// decisions. Cancelling the second one must keep the dialog open, because the changes are still in
// no file.
TEST(MainDialog, SaveAtTheQuestionSavesFirstAndEndsOnlyWhenTheSaveWroteItsFile) {
    for (const bool saveCancelled : {false, true}) {
        SCOPED_TRACE(saveCancelled ? "save cancelled" : "saved");
        UnsavedFixture f;
        f.importChangedName();
        f.answer = UnsavedAnswer::Save;
        // Queued before close(), which asks the question, runs the save and decides about closing,
        // all before it returns.
        if (saveCancelled) {
            f.platform.cancelNext();
        } else {
            f.platform.answer("/work/saved.smc");
        }
        f.dialog.close();
        ASSERT_EQ(f.asked.size(), 1u);
        ASSERT_EQ(f.platform.saveRequests().size(), 1u);  // the ROM save's own dialog
        // The file is there exactly when the save was not cancelled, and the dialog stays open in
        // exactly the other case.
        EXPECT_EQ(f.platform.file("/work/saved.smc") != nullptr, !saveCancelled);
        EXPECT_EQ(f.dialog.isVisible(), saveCancelled);
    }
}

TEST(MainDialog, AReloadAsksAboutUnsavedChangesFirst) {
    struct Case {
        UnsavedAnswer answer;
        bool reloads;
    };
    for (const Case& c : {Case{UnsavedAnswer::Cancel, false}, Case{UnsavedAnswer::Discard, true},
                          Case{UnsavedAnswer::Save, true}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        UnsavedFixture f;
        f.importChangedName();
        // A copy and not a reference, so it keeps the edited name data when a reload replaces the
        // catalogue.
        const std::vector<std::uint8_t> edited = f.state.catalogue.nameBlocks[0].unpacked;
        f.answer = c.answer;
        // Answers are taken in the order they were queued: with Save, the path for the save has to
        // come before the image for the reload. With Cancel the queued image is simply left over.
        if (c.answer == UnsavedAnswer::Save) f.platform.answer("/work/saved.smc");
        f.platform.answer(f.image);  // the reload's file
        QTest::mouseClick(f.dialog.secondButton(), Qt::LeftButton);
        ASSERT_EQ(f.asked.size(), 1u);
        EXPECT_EQ(f.asked[0], UnsavedMoment::BeforeReload);
        EXPECT_TRUE(f.platform.messages().empty());
        EXPECT_EQ(f.platform.openRequests().size(), (c.reloads ? 2u : 1u));  // the name list's, then the reload's
        // The reload reads the image, which still has the old names, so the data differs from the
        // edited copy after Save as well: there the edits went to saved.smc and not to the file
        // that is read back.
        EXPECT_EQ(f.state.catalogue.nameBlocks[0].unpacked != edited, c.reloads);
        EXPECT_EQ(f.platform.file("/work/saved.smc") != nullptr, c.answer == UnsavedAnswer::Save);
        // The mark follows the data: it stays while the edits are in memory and goes once the
        // reload has replaced them.
        EXPECT_EQ(f.dialog.isWindowModified(), !c.reloads);
        if (!c.reloads) continue;
        // Nothing is unsaved after it: the next reload asks nothing.
        f.asked.clear();
        // The second reload still asks for its file, and just the question about unsaved changes
        // must be missing.
        f.platform.answer(f.image);
        QTest::mouseClick(f.dialog.secondButton(), Qt::LeftButton);
        EXPECT_TRUE(f.asked.empty());
    }
}

TEST(MainDialog, TheTitleNamesTheImageAndMarksUnsavedEdits) {
    EditorState state;
    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    const RomImage& demo = test::demoImage();
    const std::vector<std::uint8_t> bytes(demo.bytes().begin(), demo.bytes().end());
    platform.putFile("/work/image.smc", bytes);
    // The same bytes under a second name, so that after the reload below the title can differ by
    // the file name alone.
    platform.putFile("/work/other.smc", bytes);
    MainDialog dialog{state, platform};
    ASSERT_EQ(dialog.startUp(std::filesystem::path("/work/image.smc")), MainDialog::StartUp::Ready);
    dialog.show();
    // Qt keeps the placeholder [*] in windowTitle() as it is and draws an asterisk in its place
    // while the window is marked as modified. The title text is therefore the same before and
    // after an edit, and the mark is checked separately.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ZELM - image.smc[*]"));
    EXPECT_FALSE(dialog.isWindowModified());

    // An import that changes a name marks it; a save takes the mark away.
    auto names = nameListBytes(state.catalogue.nameBlocks);
    const std::string changed = test::sjis("[F0 00] あいう");
    names.erase(names.begin(), std::find(names.begin(), names.end(), '\r'));
    names.insert(names.begin(), changed.begin(), changed.end());
    platform.putFile("/work/names.txt", names);
    // Category 4 has the name list import on its second button; the answer after it is the file
    // that the import opens.
    pickCategory(*dialog.categoryCombo(), 4);
    platform.answer("/work/names.txt");
    QTest::mouseClick(dialog.secondButton(), Qt::LeftButton);
    ASSERT_TRUE(platform.messages().empty());
    EXPECT_TRUE(dialog.isWindowModified());
    // Back to category 0, where the first button saves and the second reloads.
    pickCategory(*dialog.categoryCombo(), 0);
    platform.answer("/work/saved.smc");
    QTest::mouseClick(dialog.firstButton(), Qt::LeftButton);
    ASSERT_TRUE(platform.messages().empty());
    EXPECT_FALSE(dialog.isWindowModified());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ZELM - image.smc[*]")) << "a save keeps the image it started from";

    // A reload names the file it read.
    platform.answer("/work/other.smc");
    // This dialog was given no question callback. The save has just left nothing unsaved, so the
    // reload can go straight to choosing its file.
    QTest::mouseClick(dialog.secondButton(), Qt::LeftButton);
    ASSERT_TRUE(platform.messages().empty());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ZELM - other.smc[*]"));
    EXPECT_FALSE(dialog.isWindowModified());
}

// Escape, Enter on the closed list and the close box end the program at once;
// Enter on a focused button presses that button instead.
TEST(MainDialog, KeysAndTheCloseBoxCloseWithoutAQuestion) {
    enum class Way { Escape, EnterOnList, CloseBox };
    for (Way way : {Way::Escape, Way::EnterOnList, Way::CloseBox}) {
        // No image is loaded and no edit made, so there is nothing unsaved that could hold up any
        // of the three ways.
        Fixture f;
        f.dialog.show();
        f.dialog.categoryCombo()->setFocus();
        switch (way) {
            case Way::Escape: QTest::keyClick(f.dialog.categoryCombo(), Qt::Key_Escape); break;
            case Way::EnterOnList: QTest::keyClick(f.dialog.categoryCombo(), Qt::Key_Return); break;
            case Way::CloseBox: f.dialog.close(); break;
        }
        EXPECT_FALSE(f.dialog.isVisible()) << static_cast<int>(way);
        EXPECT_TRUE(f.platform.messages().empty());
        // Neither a message nor a file dialog may come up on the way out; the check after it adds
        // that no operation was started either.
        EXPECT_TRUE(f.platform.openRequests().empty() && f.platform.saveRequests().empty());
        EXPECT_TRUE(f.spy.calls.empty());
    }

    Fixture f;
    f.dialog.show();
    f.dialog.secondButton()->setFocus();
    // QPushButton's own handling of Return covers default and autoDefault buttons, and this one is
    // neither; the key must still count as one press and must not close the dialog, as it does on
    // the list.
    QTest::keyClick(f.dialog.secondButton(), Qt::Key_Return);
    EXPECT_TRUE(f.dialog.isVisible());
    // Category 0 is selected from the start, so the second button means the reload. Comparing the
    // whole list also rules out a second call.
    EXPECT_EQ(f.spy.operations(), std::vector<Operation>{Operation::ReloadRom});
}

}  // namespace
}  // namespace zelm
