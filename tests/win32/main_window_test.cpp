/*
 * Drives a real main window with the messages that a user's clicks would send and checks what
 * comes of it: controls, files on disk and the editor state behind the window. The fixture writes
 * a demo image, starts the window on it and shares one state and one scripted platform with it. A
 * test queues the answer to a file dialog first and then presses, because a sent click returns
 * after the whole operation has run. What happened is read from window texts, from the requests
 * the platform recorded, or from files compared with those of the same command given to the batch
 * run.
 */
#include "win32/main_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "base/messages.h"
#include "support/scripted_platform.h"
#include "win32/dialog_template.h"
#include "win32/viewer_window.h"
#include "win32/window_texts.h"
#include "win32_test_support.h"

namespace zelm {
namespace {

// The main window on the demo image, its file dialogs answered by the
// scripted platform, created without a loop of its own.
class MainWindowTest : public ::testing::Test {
protected:
    // The order matters: the image has to be on disk before the start-up reads it, and the
    // start-up has to report Ready before the window is created. A failed ASSERT here keeps the
    // test body from running at all.
    void SetUp() override {
        image_ = test::writeDemoImage(folder_);
        state_ = std::make_unique<EditorState>();
        window_ = std::make_unique<MainWindow>(*state_, platform_);
        ASSERT_EQ(window_->startUp(image_), MainWindow::StartUp::Ready);
        ASSERT_NE(window_->create(), nullptr);
        ::SetForegroundWindow(hwnd());
        // There is no loop to deliver what the creation posted, so it is pumped here before a test
        // looks at the controls.
        test::pumpMessages();
    }

    // Tests that end the window copy this handle beforehand, so that IsWindow is asked about the
    // window that was open.
    HWND hwnd() const { return window_->window(); }
    HWND control(int id) const { return ::GetDlgItem(hwnd(), id); }

    // The user picks a category in the list: the list selects it and tells its window.
    void pickCategory(int category) {
        ::SendMessageW(control(kCategoryListId), CB_SETCURSEL, static_cast<WPARAM>(category), 0);
        ::SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(kCategoryListId, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(control(kCategoryListId)));
    }
    // The click is sent, not posted, so the command and its file dialog are over when this
    // returns; answers have to be queued before the call. A failed ASSERT leaves this helper, not
    // the calling test.
    void press(int buttonId) {
        // A message sent straight to a button reaches it even when it is hidden, which a user
        // could not do, so visibility is checked first.
        ASSERT_TRUE(::IsWindowVisible(control(buttonId))) << buttonId;
        ::SendMessageW(control(buttonId), BM_CLICK, 0, 0);
    }

    // A change script that patches the image: afterwards edits are not saved.
    void changeTheImage() {
        // Script and patch lie in the same folder, as the script names the patch by its file name
        // alone.
        const std::filesystem::path script = folder_ / "手順.txt";
        test::writeFileBytes(script, test::sjis(";;IPSパッチ @@変更.ips ;;終了\r\n"));
        // An IPS patch of one record: offset 0x008000, length 2, bytes 12 34. The length 15 is 5 +
        // 3 + 2 + 2 + 3 and has to be given, since the string would otherwise end at the first
        // zero byte. The literal is split before EOF because the E would be read as a further hex
        // digit of \x34.
        test::writeFileBytes(folder_ / "変更.ips", std::string("PATCH\x00\x80\x00\x00\x02\x12\x34" "EOF", 15));
        pickCategory(6);
        platform_.answer(script);
        press(kSecondButtonId);
        // The text after << is evaluated on failure only, so front() is not reached while the list
        // is empty.
        ASSERT_TRUE(platform_.messages().empty()) << platform_.messages().front();
    }

    // GetWindowRect gives screen coordinates; a RECT passed as two points is moved into the main
    // window's client area, where the template's positions count.
    RECT clientRectOf(HWND child) const {
        RECT rect{};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // Dialog units depend on the dialog's font, so the window itself converts them and the
    // expected pixels hold for whatever font it got. The edges are converted, not the size: x 16
    // and width 33 give a right edge of 49 units.
    RECT dialogRect(int x, int y, int width, int height) const {
        RECT rect{x, y, x + width, y + height};
        ::MapDialogRect(hwnd(), &rect);
        return rect;
    }

    // Members are destroyed from the last to the first, so the window goes before the state and
    // the platform it was built on.
    test::TempDir folder_;
    std::filesystem::path image_;
    ScriptedPlatform platform_;
    std::unique_ptr<EditorState> state_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowTest, TheTemplateMetricsInDialogUnits) {
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    const RECT expected = dialogRect(0, 0, 111, 79);
    EXPECT_EQ(client.right, expected.right);
    EXPECT_EQ(client.bottom, expected.bottom);
    const RECT list = clientRectOf(control(kCategoryListId));
    // The bottom is not compared below: in a template the height of a drop-down list includes its
    // opened part, while its window rectangle covers the closed field.
    const RECT listExpected = dialogRect(16, 19, 81, 87);
    EXPECT_EQ(list.left, listExpected.left);
    EXPECT_EQ(list.top, listExpected.top);
    EXPECT_EQ(list.right, listExpected.right);
    // Identifier, then x, y, width and height in dialog units.
    for (const auto& [id, x, y, width, height] :
         {std::tuple{kFirstButtonId, 16, 45, 33, 15}, std::tuple{kSecondButtonId, 61, 45, 35, 15}}) {
        const RECT button = clientRectOf(control(id));
        const RECT buttonExpected = dialogRect(x, y, width, height);
        EXPECT_EQ(button.left, buttonExpected.left) << id;
        EXPECT_EQ(button.top, buttonExpected.top) << id;
        EXPECT_EQ(button.right, buttonExpected.right) << id;
        EXPECT_EQ(button.bottom, buttonExpected.bottom) << id;
        // Without a default button, Enter arrives at the dialog as IDOK, which ends the window
        // just as IDCANCEL does; a default button would take the key instead.
        EXPECT_FALSE(::GetWindowLongW(control(id), GWL_STYLE) & BS_DEFPUSHBUTTON) << id;
    }
    const LONG style = ::GetWindowLongW(hwnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    // This style gives the window its own taskbar button.
    EXPECT_TRUE(::GetWindowLongW(hwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_NE(::SendMessageW(hwnd(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(::SendMessageW(hwnd(), WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(MainWindowTest, TheListHoldsTheEightCategoriesAndTheButtonsStartAsCategoryZeros) {
    HWND list = control(kCategoryListId);
    const auto names = categoryNames();
    // An ASSERT, because the loop below reads that many entries from the list.
    ASSERT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), kCategoryCount);
    for (int category = 0; category < kCategoryCount; ++category) {
        // CB_GETLBTEXT is not told the size of the buffer, so 256 characters must be more than any
        // category name needs. It returns the length without the terminator, and the resize cuts
        // the text to that.
        std::wstring text(256, L'\0');
        text.resize(static_cast<std::size_t>(
            ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(category), reinterpret_cast<LPARAM>(text.data()))));
        EXPECT_EQ(text, screenText(names[static_cast<std::size_t>(category)])) << category;
    }
    EXPECT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(test::windowTextOf(control(kFirstButtonId)), L"保存");
    EXPECT_EQ(test::windowTextOf(control(kSecondButtonId)), L"再読込");
    // GetFocus knows the windows of the calling thread, and the fixture created the window on this
    // one.
    EXPECT_EQ(::GetFocus(), list);
}

TEST_F(MainWindowTest, PickingACategoryRelabelsAsTheTableSays) {
    // Through every category and back from those that hide a button.
    for (int category : {2, 0, 6, 1, 7, 3, 4, 5, 2, 6, 7, 0}) {
        pickCategory(category);
        // The table is the expectation here: the test checks that the window applies it, not that
        // its texts are right.
        const std::optional<Relabel> look = relabelFor(category);
        ASSERT_TRUE(look);
        for (const auto& [id, button] : {std::pair{kFirstButtonId, look->firstButton},
                                         std::pair{kSecondButtonId, look->secondButton}}) {
            EXPECT_EQ(::IsWindowVisible(control(id)) != FALSE, button.visible) << category << " " << id;
            // A hidden button's text is not compared, as nobody can see it.
            if (button.visible) {
                EXPECT_EQ(test::windowTextOf(control(id)), screenText(button.text)) << category;
            }
        }
    }
}

TEST_F(MainWindowTest, EveryTextOfTheWindowHasItsGlyphsInTheWindowsFont) {
    // A missing glyph does not change a control's text, so comparing texts could not find it; the
    // font itself has to be asked. MS Shell Dlg is the answer that counts as no Japanese face
    // found, so this test needs such a font installed.
    const std::wstring face = japaneseUiFace();
    EXPECT_NE(face, L"MS Shell Dlg") << "no face that holds Japanese is installed";
    auto font = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
    // The face is read back from the font the window really uses, which need not be the one that
    // was looked up.
    LOGFONTW used{};
    ASSERT_TRUE(::GetObjectW(font, sizeof used, &used));
    EXPECT_EQ(std::wstring(used.lfFaceName), face);
    // The texts come from the tables and not from the controls, because the menu items, the
    // questions and the labels of other categories are not on the window at this moment.
    std::vector<std::wstring> texts = {windowText(WindowText::AboutMenuItem), windowText(WindowText::AboutCaption),
                                       screenText(messageText(MessageId::ViewerMenuItem)),
                                       screenText(unsavedChangesQuestion(UnsavedMoment::BeforeQuit)),
                                       screenText(unsavedChangesQuestion(UnsavedMoment::BeforeReload))};
    for (const std::string& name : categoryNames()) texts.push_back(screenText(name));
    for (MessageId id : {MessageId::ButtonSave, MessageId::ButtonReload, MessageId::ButtonExport,
                         MessageId::ButtonImport}) {
        texts.push_back(screenText(messageText(id)));
    }
    test::expectGlyphsFor(hwnd(), font, texts);
}

TEST_F(MainWindowTest, TheSystemMenuEndsWithTheViewerAndAfterASeparatorAbout) {
    // FALSE asks for the window's own copy of the menu; TRUE would put the standard menu back and
    // lose the added items.
    HMENU menu = ::GetSystemMenu(hwnd(), FALSE);
    ASSERT_NE(menu, nullptr);
    // Positions are counted from the end, since the standard entries before them are the system's
    // affair. With a count of n the order is separator at n-4, viewer at n-3, separator at n-2 and
    // About at n-1.
    const int count = ::GetMenuItemCount(menu);
    ASSERT_GE(count, 4);
    EXPECT_EQ(::GetMenuItemID(menu, count - 1), kAboutCommand);
    EXPECT_EQ(::GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(::GetMenuItemID(menu, count - 3), kViewerCommand);
    EXPECT_EQ(::GetMenuState(menu, static_cast<UINT>(count - 4), MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);

    ::SendMessageW(hwnd(), WM_SYSCOMMAND, kViewerCommand, 0);
    ASSERT_NE(window_->viewer(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(window_->viewer()->window()));
}

// What the About box showed; it closes itself through its OK button.
struct SeenAbout {
    std::wstring caption;
    std::vector<std::wstring> texts;
    bool okWasDefault = false;
};
// Neither a timer procedure nor this enumeration is handed the test's object, so both callbacks
// write through this pointer without checking it. It has to be set before the timer starts and may
// be cleared once the timer is dead.
SeenAbout* seenAbout = nullptr;

BOOL CALLBACK noteAboutControl(HWND control, LPARAM) {
    seenAbout->texts.push_back(test::windowTextOf(control));
    if (::GetDlgCtrlID(control) == IDOK) {
        seenAbout->okWasDefault = (::GetWindowLongW(control, GWL_STYLE) & BS_DEFPUSHBUTTON) != 0;
    }
    // FALSE would end the enumeration at this control.
    return TRUE;
}

// Runs inside the message loop of the About box, while the test is still waiting in the
// SendMessage that opened it. Nothing else could close the box at that point.
void CALLBACK closeAbout(HWND, UINT, UINT_PTR timer, DWORD) {
    // 0x8002 is the atom of the system's dialog class, passed in place of a class name; together
    // with the caption it picks out the About box.
    HWND about = ::FindWindowW(reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(0x8002)),
                               windowText(WindowText::AboutCaption).c_str());
    // The box is not up yet: the timer stays alive and looks again 100 ms later.
    if (!about) return;
    ::KillTimer(nullptr, timer);
    // The texts are collected before the click on OK, as the controls are gone after it.
    seenAbout->caption = test::windowTextOf(about);
    ::EnumChildWindows(about, noteAboutControl, 0);
    ::SendMessageW(::GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
}

TEST_F(MainWindowTest, TheAboutItemOpensTheAboutBoxWhichItsOkCloses) {
    SeenAbout seen;
    seenAbout = &seen;
    // With no window given, SetTimer ignores the identifier passed in and returns a new one, which
    // is what KillTimer needs. The test kills it a second time after the command, in case the box
    // never appeared and the callback would outlive `seen`.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, closeAbout);
    ::SendMessageW(hwnd(), WM_SYSCOMMAND, kAboutCommand, 0);  // returns once the box has closed
    ::KillTimer(nullptr, timer);
    seenAbout = nullptr;
    EXPECT_EQ(seen.caption, L"ZELMのﾊﾞｰｼﾞｮﾝ情報");
    EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), L"ZELM Version 1.13"), seen.texts.end());
    EXPECT_TRUE(seen.okWasDefault);
    EXPECT_TRUE(::IsWindow(hwnd()));
}

// The files of a folder and its sub-folders, by their names within it.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& folder) {
    // Two folders written separately give equal maps when they hold the same names with the same
    // bytes, since the keys leave out the folder itself.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Folders are not entered on their own, so an empty sub-folder makes no difference.
        if (entry.is_regular_file()) {
            files[utf8FromPath(entry.path().lexically_relative(folder))] = test::fileBytes(entry.path());
        }
    }
    return files;
}

struct PressCase {
    int category;
    int button;
    std::string fileName;               // the dialog's answer, in the case's folder
    std::vector<std::string> batch;     // the steps of `zelm run IMAGE` that do the same
};

TEST_F(MainWindowTest, EveryButtonWritesTheBytesThatTheBatchRunWrites) {
    // The import files, as the batch export writes them; a change script and its patch.
    const std::filesystem::path inputs = folder_ / "入力";
    std::filesystem::create_directories(inputs);
    // The window's imports further down read what the batch run exports here, so the files are
    // known to be in the right format.
    const test::BatchRun exported = test::runZelm(
        {"run", utf8FromPath(image_), "--export", "names", utf8FromPath(inputs / pathFromUtf8("名前.txt")), "--export",
         "texts", utf8FromPath(inputs / pathFromUtf8("台詞.txt")), "--export", "faces",
         utf8FromPath(inputs / pathFromUtf8("顔.fig")), "--export", "units",
         utf8FromPath(inputs / pathFromUtf8("部隊.bin"))});
    ASSERT_EQ(exported.status, 0) << exported.errors;
    test::writeFileBytes(inputs / pathFromUtf8("手順.txt"), test::sjis(";;IPSパッチ @@変更.ips ;;終了\r\n"));
    test::writeFileBytes(inputs / pathFromUtf8("変更.ips"), std::string("PATCH\x00\x80\x00\x00\x02\x12\x34" "EOF", 15));
    const auto input = [&](const char* name) { return utf8FromPath(inputs / pathFromUtf8(name)); };

    // Category 6 is not among the exports; its script is run with the imports below.
    const PressCase cases[] = {
        {0, kFirstButtonId, "保存.smc", {"--save"}},
        {1, kFirstButtonId, "顔.fig", {"--export", "faces"}},
        {2, kFirstButtonId, "顔一覧.bmp", {"--export", "face-bmp"}},
        {3, kFirstButtonId, "部隊.bin", {"--export", "units"}},
        {4, kFirstButtonId, "名前.txt", {"--export", "names"}},
        {5, kFirstButtonId, "台詞.txt", {"--export", "texts"}},
        {7, kFirstButtonId, "事件.bin", {"--export", "events"}},
    };
    int run = 0;
    for (const PressCase& c : cases) {
        // Both ways write a file of the same name into a folder of their own. Whole folders are
        // compared, so a further file written by just one of them fails the case as well.
        const std::filesystem::path pressed = folder_ / ("押した" + std::to_string(run));
        const std::filesystem::path typed = folder_ / ("打った" + std::to_string(run));
        ++run;
        std::filesystem::create_directories(pressed);
        std::filesystem::create_directories(typed);
        pickCategory(c.category);
        platform_.answer(pressed / pathFromUtf8(c.fileName));
        press(c.button);
        EXPECT_TRUE(platform_.messages().empty()) << c.category << ": " << platform_.messages().front();
        // An answer still waiting would mean that the press never opened its file dialog.
        EXPECT_EQ(platform_.pendingAnswers(), 0u) << c.category;
        // For category 1 this becomes: run IMAGE --export faces FOLDER/顔.fig. Each run starts from
        // the image on disk while the window lives on, so the cases rely on exports and the save
        // leaving the content as it was.
        std::vector<std::string> arguments = {"run", utf8FromPath(image_)};
        arguments.insert(arguments.end(), c.batch.begin(), c.batch.end());
        arguments.push_back(utf8FromPath(typed / pathFromUtf8(c.fileName)));
        const test::BatchRun batch = test::runZelm(arguments);
        ASSERT_EQ(batch.status, 0) << batch.errors;
        const auto pressedFiles = filesUnder(pressed);
        EXPECT_FALSE(pressedFiles.empty()) << c.category;
        // Compared with == and not EXPECT_EQ, which would print the contents of both maps on
        // failure.
        EXPECT_TRUE(pressedFiles == filesUnder(typed)) << "category " << c.category;
    }

    // The imports and the change script, each followed by a save.
    struct ImportCase {
        int category;
        std::string input;
        std::vector<std::string> batch;
    };
    const ImportCase imports[] = {
        {1, input("顔.fig"), {"--import", "faces", input("顔.fig")}},
        {3, input("部隊.bin"), {"--import", "units", input("部隊.bin")}},
        {4, input("名前.txt"), {"--import", "names", input("名前.txt")}},
        {5, input("台詞.txt"), {"--import", "texts", input("台詞.txt")}},
        {6, input("手順.txt"), {"--script", input("手順.txt")}},
    };
    // The window keeps the result of each import, so the batch run gets all the steps in one
    // command and in the same order; separate runs would lose the earlier ones.
    std::vector<std::string> steps = {"run", utf8FromPath(image_)};
    for (const ImportCase& c : imports) {
        pickCategory(c.category);
        platform_.answer(pathFromUtf8(c.input));
        press(kSecondButtonId);
        EXPECT_TRUE(platform_.messages().empty()) << c.category;
        steps.insert(steps.end(), c.batch.begin(), c.batch.end());
    }
    // One save at the end covers all five changes.
    pickCategory(0);
    platform_.answer(folder_ / "押した 取込.smc");
    press(kFirstButtonId);
    steps.insert(steps.end(), {"--save", utf8FromPath(folder_ / "打った 取込.smc")});
    const test::BatchRun batch = test::runZelm(steps);
    ASSERT_EQ(batch.status, 0) << batch.errors;
    EXPECT_EQ(test::fileBytes(folder_ / "押した 取込.smc"), test::fileBytes(folder_ / "打った 取込.smc"));
    EXPECT_NE(test::fileBytes(folder_ / "押した 取込.smc"), test::fileBytes(image_));  // the patch took effect
}

TEST_F(MainWindowTest, EndingWithChangesNotSavedAsksFirstCancelStaysDiscardEnds) {
    std::vector<UnsavedMoment> asked;
    // Each question takes the first answer off the list: the first attempt to quit is cancelled,
    // the second discards. The list has nothing for a third question.
    std::vector<UnsavedAnswer> answers = {UnsavedAnswer::Cancel, UnsavedAnswer::Discard};
    window_->setUnsavedQuestion([&](UnsavedMoment moment) {
        asked.push_back(moment);
        const UnsavedAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    changeTheImage();
    ::SendMessageW(hwnd(), WM_COMMAND, IDCANCEL, 0);  // Escape, or the close box
    // An ASSERT, because front() below needs an entry.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), UnsavedMoment::BeforeQuit);
    EXPECT_TRUE(::IsWindow(hwnd()));
    // Taken now, as the next message ends the window.
    HWND shown = hwnd();
    ::SendMessageW(hwnd(), WM_COMMAND, IDOK, 0);  // Enter on the closed list
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(::IsWindow(shown));
    EXPECT_TRUE(platform_.saveRequests().empty());  // nothing was saved
}

TEST_F(MainWindowTest, SaveAtTheQuestionSavesAndEndsButACancelledSaveStays) {
    window_->setUnsavedQuestion([](UnsavedMoment) { return UnsavedAnswer::Save; });
    changeTheImage();
    // Answering Save opens a file dialog of its own. Cancelling that one must count as not saved,
    // or the edits would be lost with the window.
    platform_.cancelNext();  // the save's file dialog
    ::SendMessageW(hwnd(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(::IsWindow(hwnd()));
    HWND shown = hwnd();
    platform_.answer(folder_ / "終了前 保存.smc");
    ::SendMessageW(hwnd(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(::IsWindow(shown));
    // 4 MiB, that is 4,194,304 bytes, so the image was written out before the window went and not
    // just a file created.
    EXPECT_EQ(test::fileBytes(folder_ / "終了前 保存.smc").size(), 4u * 1024 * 1024);
}

TEST_F(MainWindowTest, AReloadAsksFirstAndCancelKeepsTheEdits) {
    std::vector<UnsavedMoment> asked;
    window_->setUnsavedQuestion([&](UnsavedMoment moment) {
        asked.push_back(moment);
        return UnsavedAnswer::Cancel;
    });
    changeTheImage();
    // A copy, since a reload would replace the bytes in the state and a view would then compare
    // them with themselves.
    const std::vector<std::uint8_t> edited(state_->rom.bytes().begin(), state_->rom.bytes().end());
    // Running the change script has already used one open dialog, so the count is compared with
    // this value and not with zero.
    const std::size_t dialogs = platform_.openRequests().size();
    pickCategory(0);
    press(kSecondButtonId);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), UnsavedMoment::BeforeReload);
    EXPECT_EQ(platform_.openRequests().size(), dialogs);  // no file dialog
    // With both ends given, a different length counts as a difference too.
    EXPECT_TRUE(std::equal(edited.begin(), edited.end(), state_->rom.bytes().begin(), state_->rom.bytes().end()));
}

TEST_F(MainWindowTest, TheViewersEditsAreUnsavedChangesAndItsSaveIsThisWindows) {
    std::vector<UnsavedMoment> asked;
    window_->setUnsavedQuestion([&](UnsavedMoment moment) {
        asked.push_back(moment);
        return UnsavedAnswer::Cancel;
    });
    ::SendMessageW(hwnd(), WM_SYSCOMMAND, kViewerCommand, 0);
    ViewerWindow& viewer = *window_->viewer();
    viewer.selectEntry({EntryKind::Name, 7});
    const ViewerWindow::EntryEditing& parts = viewer.editing(EntryKind::Name);
    ::SendMessageW(parts.editor, EM_SETSEL, 0, -1);  // typed over the name
    ::SendMessageW(parts.editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"アレス"));
    ::SendMessageW(parts.apply, BM_CLICK, 0, 0);
    // The asterisk shows that Apply in the viewer marks the main window's state as changed, too.
    EXPECT_EQ(test::windowTextOf(hwnd()), L"ZELM - デモ 画像.smc*");
    ::SendMessageW(hwnd(), WM_COMMAND, IDCANCEL, 0);
    ASSERT_EQ(asked.size(), 1u);  // the quit question counts the edit
    EXPECT_TRUE(::IsWindow(hwnd()));
    // The viewer's save is answered by the same platform as the main window's own dialogs.
    platform_.answer(folder_ / "訳 保存.smc");
    ::SendMessageW(viewer.saveButton(), BM_CLICK, 0, 0);
    EXPECT_EQ(test::windowTextOf(hwnd()), L"ZELM - デモ 画像.smc");
    EXPECT_TRUE(::IsWindowEnabled(viewer.undoButton()));  // a save keeps the edits undoable
    pickCategory(4);
    platform_.answer(folder_ / "名前 一覧.txt");
    press(kFirstButtonId);  // and so does an export
    EXPECT_TRUE(::IsWindowEnabled(viewer.undoButton()));
    ::SendMessageW(viewer.undoButton(), BM_CLICK, 0, 0);
    // The export above holds アレス, and the undo has just brought the old name back. Importing that
    // file therefore really changes name 7, which is what empties the history.
    platform_.answer(folder_ / "名前 一覧.txt");
    press(kSecondButtonId);  // an import that changes a name starts the history afresh
    EXPECT_FALSE(::IsWindowEnabled(viewer.undoButton()));
    EXPECT_EQ(editableText(*state_, {EntryKind::Name, 7}), "アレス");
}

// A text typed in the viewer and not applied is part of what the quit asks
// about and of what a command sees.
TEST_F(MainWindowTest, WhatWasTypedInTheViewerIsAChangeBeforeTheQuitAndEachCommand) {
    std::vector<UnsavedMoment> asked;
    window_->setUnsavedQuestion([&](UnsavedMoment moment) {
        asked.push_back(moment);
        return UnsavedAnswer::Cancel;
    });
    ::SendMessageW(hwnd(), WM_SYSCOMMAND, kViewerCommand, 0);
    ViewerWindow& viewer = *window_->viewer();
    viewer.selectEntry({EntryKind::Name, 7});
    const ViewerWindow::EntryEditing& parts = viewer.editing(EntryKind::Name);
    ::SendMessageW(parts.editor, EM_SETSEL, 0, -1);
    ::SendMessageW(parts.editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"アレス"));
    ::SendMessageW(hwnd(), WM_COMMAND, IDCANCEL, 0);
    // The quit takes over the typed text before it asks; otherwise the state would have no change
    // and there would be no question.
    EXPECT_EQ(asked, std::vector<UnsavedMoment>{UnsavedMoment::BeforeQuit});
    EXPECT_TRUE(::IsWindow(hwnd()));
    // Apply was never pressed, and the cancelled quit leaves the text taken over in the state.
    EXPECT_EQ(editableText(*state_, {EntryKind::Name, 7}), "アレス");

    ::SendMessageW(parts.editor, EM_SETSEL, 0, -1);
    ::SendMessageW(parts.editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"アテナ"));
    pickCategory(4);
    const std::filesystem::path names = folder_ / "名前 一覧.txt";
    platform_.answer(names);
    press(kFirstButtonId);  // the export writes the name as typed
    // Again without Apply: the export command took the typed name over before it wrote the file.
    EXPECT_EQ(editableText(*state_, {EntryKind::Name, 7}), "アテナ");
    EXPECT_TRUE(std::filesystem::exists(names));
}

TEST_F(MainWindowTest, TheTitleNamesTheImageAndMarksEditsNotSaved) {
    EXPECT_EQ(test::windowTextOf(hwnd()), L"ZELM - デモ 画像.smc");
    changeTheImage();
    EXPECT_EQ(test::windowTextOf(hwnd()), L"ZELM - デモ 画像.smc*");
    pickCategory(0);
    // Saving under another name clears the asterisk but leaves the title on the image that was
    // opened.
    platform_.answer(folder_ / "保存 画像.smc");
    press(kFirstButtonId);
    EXPECT_EQ(test::windowTextOf(hwnd()), L"ZELM - デモ 画像.smc");
    // A reload names the image it read.
    platform_.answer(folder_ / "保存 画像.smc");
    // The save has left nothing unsaved, so the reload goes straight to its file dialog.
    press(kSecondButtonId);
    EXPECT_EQ(test::windowTextOf(hwnd()), L"ZELM - 保存 画像.smc");
}

TEST_F(MainWindowTest, ClosingWithNothingChangedAsksNothing) {
    // Kept for the check at the end, when the window is gone.
    HWND shown = hwnd();
    ::SendMessageW(hwnd(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(platform_.questions().empty());
    EXPECT_FALSE(::IsWindow(shown));
}

TEST_F(MainWindowTest, TheViewerFollowsWhatTheButtonsChange) {
    window_->showViewer();
    ViewerWindow& viewer = *window_->viewer();
    const std::filesystem::path names = folder_ / "名前.txt";
    pickCategory(4);
    platform_.answer(names);
    press(kFirstButtonId);
    std::string text = test::fileBytes(names);
    // The file is Shift JIS and is edited as bytes. In "[F0 00] " the bracket is at index 6, so
    // the new character goes in at index 8, where the name begins, and the prefix stays intact.
    const std::size_t prefixEnd = text.find("] ");  // the first line's "[F0 00] "
    ASSERT_NE(prefixEnd, std::string::npos);
    text.insert(prefixEnd + 2, test::sjis("新"));
    test::writeFileBytes(names, text);
    // The first answer was used up by the export, so the import needs one of its own.
    platform_.answer(names);
    press(kSecondButtonId);
    ASSERT_TRUE(platform_.messages().empty()) << platform_.messages().front();
    // rfind from position 0 can match at the start only, so this asks whether the name begins with
    // the new character. The viewer was opened before the import and has to have refreshed its
    // rows.
    EXPECT_EQ(viewer.visibleEntry(ViewerWindow::NamesTab, 0).text.rfind("新", 0), 0u)
        << viewer.visibleEntry(ViewerWindow::NamesTab, 0).text;
}

}  // namespace
}  // namespace zelm
