/*
 * Drives the application object through a whole run: choosing an image, loading it, showing the
 * dialog and returning an exit code. The first two tests end before the window appears, with 0 for
 * a cancelled choice and 1 for a file that cannot be read; the third passes the path in and lets
 * the dialog run until Escape closes it. Since run() blocks while the dialog is open, file
 * answers, guards and key presses have to be set up before it is called.
 */
#include "app/editor_app.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui_text.h"
#include "gui_test_support.h"
#include "support/scripted_platform.h"
#include "catalogue/rom_file.h"
#include "support/test_support.h"
#include "front/file_dialogs.h"

namespace zelm {
namespace {

TEST(EditorApp, CancellingTheImageChoiceEndsWithZeroBeforeTheWindowShows) {
    ScriptedPlatform platform;
    platform.cancelNext();
    test::OperationSpy spy;
    EditorApp app(platform, spy.runner());
    test::ShowCounter shown(app.dialog());
    // Were the dialog to open, this closes it again so that the test can fail.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &app.dialog(), &QDialog::reject);
    // A zero interval fires as soon as an event loop runs, so the guard has no effect unless run()
    // opens the dialog.
    guard.start(0);

    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(shown.shows(), 0);
    ASSERT_EQ(platform.openRequests().size(), 1u);
    EXPECT_EQ(platform.openRequests()[0].filter, romOpenRequest().filter);
    EXPECT_TRUE(platform.messages().empty());
    EXPECT_TRUE(spy.calls.empty());
}

TEST(EditorApp, ARefusedImageIsReportedAndEndsWithOne) {
    test::TempDir dir;
    ScriptedPlatform platform;
    // No file is written under this name, so the choice succeeds and the load is what fails.
    platform.answer(dir / "missing.smc");
    EditorApp app(platform);
    test::ShowCounter shown(app.dialog());
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &app.dialog(), &QDialog::reject);
    guard.start(0);

    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(shown.shows(), 0);
    EXPECT_EQ(platform.messages(), std::vector<std::string>{("missing.smcが読み込めません（ファイルかフォルダがありません）")});
}

TEST(EditorApp, AnImageOnTheCommandLineSkipsTheQuestionAndTheDialogRunsUntilClosed) {
    test::TempDir dir;
    const auto bytes = test::writeLoadableImage(dir / "game.smc");
    ScriptedPlatform platform;
    EditorApp app(platform);
    QSignalSpy relabelled(&app.dialog(), &MainDialog::relabelled);

    bool sawDialog = false;
    // Armed before run(), which returns only once the dialog has closed; the Escape at the end of
    // the callback is what lets it return.
    test::whenModalOpens([&](QWidget& modal) {
        ASSERT_EQ(&modal, &app.dialog());
        sawDialog = true;
        EXPECT_EQ(app.dialog().categoryCombo()->currentIndex(), 0);
        EXPECT_EQ(app.dialog().firstButton()->text(), uiLiteral("保存"));
        EXPECT_EQ(app.dialog().secondButton()->text(), uiLiteral("再読込"));
        EXPECT_TRUE(app.dialog().firstButton()->isVisible());
        EXPECT_TRUE(app.dialog().secondButton()->isVisible());
        EXPECT_EQ(app.dialog().focusWidget(), app.dialog().categoryCombo());  // the first tab stop
        QTest::keyClick(app.dialog().categoryCombo(), Qt::Key_Escape);
    });
    EXPECT_EQ(app.run(dir / "game.smc"), 0);
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(platform.openRequests().empty());
    EXPECT_TRUE(platform.messages().empty());
    EXPECT_EQ(relabelled.count(), 0);
    // This form of std::equal reads as many bytes as the file had, so the loaded image must be at
    // least that long.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), app.state().rom.bytes().begin()));
}

}  // namespace
}  // namespace zelm
