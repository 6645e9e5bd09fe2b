/*
 * Checks how QtPlatform turns the program's dialog requests into Qt dialogs and their outcome back
 * into plain values. A dialog call returns only after the dialog has closed, so a test first gives
 * whenModalOpens a handler that inspects, fills in and closes the widget, then makes the blocking
 * call and examines its result. A QtPlatform object remembers the folder of the last chosen file,
 * so the order of calls on one object matters. The widgets need the QApplication that the test
 * program's main creates.
 */
#include "app/qt_platform.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

#include "app/main_dialog.h"
#include "app/ui_text.h"
#include "gui_test_support.h"
#include "catalogue/rom_writer.h"
#include "catalogue/rom_file.h"
#include "support/test_support.h"
#include "text/text_encoding.h"
#include "front/file_dialogs.h"

namespace zelm {
namespace {

QString screen(const char* utf8) { return uiLiteral(utf8); }

TEST(QtPlatform, FiltersBecomeQtNameFiltersInTheirOrder) {
    struct Case {
        const char* filter;
        std::vector<const char*> expected;
    };
    // A filter string holds label|pattern pairs and ends in "||". A label that already ends in its
    // pattern has that part rewritten for Qt: ";" becomes a space and "*.*" becomes "*", so
    // "ビットマップ(*.bmp;*.dib)" turns into "ビットマップ(*.bmp *.dib)". Other labels get the pattern
    // appended, even when they end in parentheses of their own, as "テキスト(文章)" does. An empty
    // filter still yields one entry that matches all files.
    const Case cases[] = {
        {"顔グラフィック(*.fig)|*.fig|全て(*.*)|*.*||", {"顔グラフィック(*.fig)", "全て(*)"}},
        {"ヴォルナ　ROM(*.smc)|*.smc|全て(*.*)|*.*||", {"ヴォルナ　ROM(*.smc)", "全て(*)"}},
        {"ビットマップ(*.bmp;*.dib)|*.bmp;*.dib|全て(*.*)|*.*||", {"ビットマップ(*.bmp *.dib)", "全て(*)"}},
        {"テキスト|*.txt|全て(*.*)|*.*||", {"テキスト (*.txt)", "全て(*)"}},
        {"テキスト(文章)|*.txt||", {"テキスト(文章) (*.txt)"}},
        {"", {"(*)"}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const char* entry : c.expected) expected << screen(entry);
        // qtNameFilters takes CP932 text, so the UTF-8 literal is converted first; the failure
        // message prints the UTF-8 form.
        EXPECT_EQ(qtNameFilters(cp932FromUtf8(c.filter)), expected) << c.filter;
    }
}

TEST(QtPlatform, JapaneseFileNamesSurviveTheWayThroughQt) {
    // The path is only converted, not opened, so no such file has to exist. It mixes multi-byte
    // characters with a plain space, and both have to come back unchanged.
    const std::filesystem::path path = "/tmp/\xE9\xA1\x94\xE3\x82\xB0\xE3\x83\xA9 1.fig";  // UTF-8 on disk
    const QString shown = qStringFromPath(path);
    EXPECT_EQ(shown, QString::fromUtf8("/tmp/\xE9\xA1\x94\xE3\x82\xB0\xE3\x83\xA9 1.fig"));
    EXPECT_EQ(pathFromQString(shown), path);
}

// The initial name is a pattern rather than a file name, and the filter has to be in CP932 like
// those of the program's own requests. The tests call this anew for each use, so no request is
// shared.
FileDialogRequest textSaveRequest() {
    FileDialogRequest request;
    request.defaultExtension = "txt";
    request.initialName = "*.txt";
    request.filter = cp932FromUtf8("名前リスト(*.txt)|*.txt|全て(*.*)|*.*||");
    request.askBeforeOverwrite = true;
    return request;
}

TEST(QtPlatform, TheSaveDialogAsksBeforeOverwritingAndAddsTheExtension) {
    test::TempDir dir;
    QtPlatform platform(QStringLiteral("zelm"));
    EXPECT_EQ(platform.startingFolder(textSaveRequest()), std::filesystem::current_path());  // no "c:\temp" here

    // The handler has to be in place before saveFileDialog is called, because that call blocks
    // until the handler has accepted the dialog.
    test::whenModalOpens([&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->nameFilters(), (QStringList{screen("名前リスト(*.txt)"), screen("全て(*)")}));
        EXPECT_EQ(dialog->selectedNameFilter(), screen("名前リスト(*.txt)"));
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("txt"));
        dialog->setDirectory(qStringFromPath(dir.path()));
        // The bare name is taken relative to the folder set just before, and the dialog adds the
        // default suffix: "names" comes back as "names.txt" in the temporary folder.
        test::typeFileName(*dialog, QStringLiteral("names"));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
        // going through the base class still runs the file dialog's own checks and suffix
        // handling.
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    });
    std::optional<ChosenFile> chosen = platform.saveFileDialog(textSaveRequest());
    ASSERT_TRUE(chosen.has_value());
    // One choice is reported in three forms: the full path, the name with its extension, and the
    // title without it.
    EXPECT_EQ(chosen->fullPath, dir / "names.txt");
    EXPECT_EQ(chosen->name, "names.txt");
    EXPECT_EQ(chosen->title, "names");
    // The next dialog starts where the last file was chosen.
    EXPECT_EQ(platform.startingFolder(textSaveRequest()), dir.path());
}

TEST(QtPlatform, TheRomSaveDialogOffersThePatchTypesAndReportsTheOneChosen) {
    test::TempDir dir;
    QtPlatform platform(QStringLiteral("zelm"));
    test::whenModalOpens([&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        // The dialog shows the ideographic space of the first label as a plain one.
        EXPECT_EQ(dialog->nameFilters(), (QStringList{screen("ヴォルナ ＲＯＭ(*.smc)"), screen("BPSパッチ(*.bps)"),
                                                      screen("IPSパッチ(*.ips)"), screen("全て(*)")}));
        dialog->setDirectory(qStringFromPath(dir.path()));
        dialog->selectNameFilter(screen("BPSパッチ(*.bps)"));
        test::typeFileName(*dialog, QStringLiteral("translation.bps"));
        static_cast<QDialog*>(dialog)->accept();
    });
    std::optional<ChosenFile> chosen = platform.saveFileDialog(romSaveRequest());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->name, "translation.bps");
    // The form to save in is derived from the index of the selected type, so the order of the
    // entries in romSaveRequest and the mapping in saveFormForFilter have to change together.
    EXPECT_EQ(saveFormForFilter(chosen->filterIndex), SaveForm::BpsPatch);
}

TEST(QtPlatform, ANameTypedWithoutExtensionGetsThatOfTheFileTypeChosen) {
    struct Case {
        const char* filter;
        const char* suffix;
    };
    // The suffix comes from the first pattern in the parentheses, so "(*.bmp *.dib)" gives "bmp".
    // Where there is no usable extension, the fallback "smc" passed as second argument is
    // returned: for the bare "*", for a pattern with a wildcard in its extension such as "*.b?s",
    // and for a label without a pattern.
    const Case cases[] = {{"BPSパッチ(*.bps)", "bps"},     {"ヴォルナ ＲＯＭ(*.smc)", "smc"}, {"全て(*)", "smc"},
                          {"ビットマップ(*.bmp *.dib)", "bmp"}, {"何でも(*.b?s)", "smc"},          {"ない", "smc"}};
    for (const Case& c : cases) EXPECT_EQ(defaultSuffixOf(screen(c.filter), QStringLiteral("smc")), screen(c.suffix)) << c.filter;

    // The user picks a type in the dialog's list, then types a bare name.
    struct Typed {
        int downs;  // presses of the down key on the type list
        const char* typed;
        const char* chosen;
    };
    // The key presses count down the list ROM, BPS, IPS, all files, starting at the ROM entry. One
    // press and "patch1" thus give "patch1.bps", while three presses reach "all files", which has
    // no extension of its own and falls back to "smc". A typed extension wins over the chosen
    // type: "patch2.ips" stays as it is under BPS.
    const Typed typed[] = {{1, "patch1", "patch1.bps"}, {2, "patch1", "patch1.ips"}, {0, "patch1", "patch1.smc"},
                           {3, "patch1", "patch1.smc"}, {1, "patch2.ips", "patch2.ips"}};
    for (const Typed& t : typed) {
        test::TempDir dir;
        // A new platform and folder for each row keep the folder remembered from one row out of
        // the next.
        QtPlatform platform(QStringLiteral("zelm"));
        test::whenModalOpens([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            // This is the object name Qt gives the type list inside its own file dialog widget. A
            // native system dialog has no such child, and the lookup would return null.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            // Key presses change the type through the combo box, as a user does, and not through
            // selectNameFilter, so the suffix has to follow the user's choice as well.
            for (int i = 0; i < t.downs; ++i) QTest::keyClick(types, Qt::Key_Down);
            dialog->setDirectory(qStringFromPath(dir.path()));
            test::typeFileName(*dialog, QString::fromUtf8(t.typed));
            static_cast<QDialog*>(dialog)->accept();
        });
        std::optional<ChosenFile> chosen = platform.saveFileDialog(romSaveRequest());
        ASSERT_TRUE(chosen.has_value()) << t.typed;
        EXPECT_EQ(chosen->name, t.chosen) << t.downs << " " << t.typed;
    }
}

TEST(QtPlatform, AfterAnImageNamedOnTheCommandLineTheFirstDialogStartsInItsFolder) {
    test::TempDir dir;
    // The image must be one that loads, since startUp has to report Ready before the folder is
    // checked.
    test::writeLoadableImage(dir / "game.smc");
    EditorState state;
    QtPlatform platform(QStringLiteral("zelm"));
    MainDialog dialog(state, platform);
    ASSERT_EQ(dialog.startUp(dir / "game.smc"), MainDialog::StartUp::Ready);
    // No dialog has been opened on this platform yet, so the folder can only have come from
    // startUp.
    EXPECT_EQ(platform.startingFolder(romOpenRequest()), dir.path());

    // A relative name stands for the file in the working folder.
    QtPlatform relative(QStringLiteral("zelm"));
    relative.fileChosenElsewhere("game.smc");
    EXPECT_EQ(relative.startingFolder(romOpenRequest()), std::filesystem::current_path());
}

TEST(QtPlatform, TheNameListExportOffersTheUtf8TypesAndReportsTheOneChosen) {
    test::TempDir dir;
    QtPlatform platform(QStringLiteral("zelm"));
    test::whenModalOpens([&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), (QStringList{screen("名前リスト(*.txt)"), screen("名前リスト(UTF-8)(*.txt)"),
                                                      screen("名前リスト(UTF-8 BOM付き)(*.txt)"), screen("全て(*)")}));
        EXPECT_EQ(dialog->selectedNameFilter(), screen("名前リスト(*.txt)")) << "CP932 unless chosen";
        dialog->setDirectory(qStringFromPath(dir.path()));
        // Three of the types share the pattern *.txt, so the extension cannot tell them apart.
        // Only the reported filter index carries the chosen encoding.
        dialog->selectNameFilter(screen("名前リスト(UTF-8)(*.txt)"));
        test::typeFileName(*dialog, QStringLiteral("names.txt"));
        static_cast<QDialog*>(dialog)->accept();
    });
    std::optional<ChosenFile> chosen = platform.saveFileDialog(nameListSaveRequest());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(textEncodingForFilter(chosen->filterIndex), TextEncoding::Utf8);
}

TEST(QtPlatform, TheOpenDialogTakesOnlyExistingFilesAndStartsInTheLastFolder) {
    test::TempDir dir;
    // The open dialog accepts existing files only, so the file has to be there before its name is
    // typed.
    std::ofstream(dir / "game.smc") << "x";
    QtPlatform platform(QStringLiteral("zelm"));
    test::whenModalOpens([&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(qStringFromPath(dir.path()));
        test::typeFileName(*dialog, QStringLiteral("game.smc"));
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    });
    // This successful choice is what sets the remembered folder that the second dialog is checked
    // against.
    ASSERT_TRUE(platform.openFileDialog(romOpenRequest()).has_value());

    test::whenModalOpens([&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(pathFromQString(dialog->directory().absolutePath()), dir.path());
        dialog->reject();
    });
    EXPECT_FALSE(platform.openFileDialog(romOpenRequest()).has_value());  // cancelled

    // A folder that has gone since is not used.
    const std::filesystem::path gone = dir.path();
    // The platform still remembers this folder, so the check below shows that its existence is
    // tested when a starting folder is asked for, not just when it is stored.
    std::filesystem::remove_all(gone);
    EXPECT_EQ(platform.startingFolder(romOpenRequest()), std::filesystem::current_path());

    // An existing absolute folder of the request is used when no file was chosen yet.
    test::TempDir other;
    // The first platform already has a remembered folder, so a new one is needed to see the
    // request's own folder take effect.
    QtPlatform fresh(QStringLiteral("zelm"));
    FileDialogRequest request = romOpenRequest();
    request.initialFolder = other.path().string();
    EXPECT_EQ(fresh.startingFolder(request), other.path());
}

TEST(QtPlatform, TheMessageBoxIsAWarningWithOneOkButtonAndShowsTextAsItIs) {
    QtPlatform platform(QStringLiteral("zelm"));
    QApplication::setOverrideCursor(Qt::WaitCursor);  // as while a command runs
    // messageBox gives no result to check, so this flag proves that the handler ran; without it, a
    // box that did not open would pass unnoticed.
    bool seen = false;
    test::whenModalOpens([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("zelm"));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // The tags have to appear literally. File names can contain such characters, and Qt's
        // automatic text format could take them for markup.
        EXPECT_EQ(box->text(), screen("<b>a</b>.smcが読み込めません"));
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);  // the user is asked
        box->button(QMessageBox::Ok)->click();
    });
    platform.messageBox("<b>a</b>.smcが読み込めません");
    EXPECT_TRUE(seen);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    // Override cursors form a stack: the arrow shown during the question must be popped again,
    // leaving the wait cursor set above.
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The override cursor belongs to the whole application, so leaving it set would carry over
    // into later tests.
    QApplication::restoreOverrideCursor();

    // Without a caption of its own the box bears the application's name.
    EXPECT_EQ(QtPlatform().caption(), QCoreApplication::applicationName());
}

}  // namespace
}  // namespace zelm
