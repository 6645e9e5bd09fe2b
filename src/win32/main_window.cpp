/*
 * Runs a small dialog with a category list and two buttons and carries each press to an operation
 * on the editor state. startUp loads the image before any window exists; runModal or create then
 * builds the dialog, and dialogProcedure routes its messages to the object. A press goes through
 * runCommand, which settles viewer typing and unsaved changes, to runOperationNow, which runs it
 * and then brings the viewer, the saved mark and the title up to date. The viewer is created on
 * first use, owned here, and must be destroyed before this window.
 */
#include "win32/main_window.h"

#include <utility>

#include "base/messages.h"
#include "front/start_up.h"
#include "win32/dialog_template.h"
#include "win32/viewer_window.h"
#include "win32/win32_text.h"
#include "win32/window_texts.h"

#ifndef ZELM_VERSION_TEXT
// Must be a string literal: the About box joins it to its neighbours by literal concatenation at
// compile time.
#define ZELM_VERSION_TEXT "unknown"
#endif

namespace zelm {
namespace {

// The wait cursor for as long as a command runs.
class WaitCursor {
public:
    WaitCursor() : previous_(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
    // Runs on every way out of the scope, an exception included.
    ~WaitCursor() { ::SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};

DialogLayout mainLayout() {
    DialogLayout layout;
    layout.caption = L"ZELM";
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | WS_VISIBLE;
    layout.extendedStyle = WS_EX_APPWINDOW;
    layout.width = 111;
    layout.height = 79;
    layout.fontFace = japaneseUiFace();
    // The combo box's 87 units are the height with its list dropped; the closed field takes its
    // height from the font. The button texts are those of the first category and change with
    // relabel.
    layout.controls = {
        {kComboBoxClass, L"", 0, kCategoryListId, CBS_DROPDOWNLIST | WS_VSCROLL | CBS_NOINTEGRALHEIGHT | WS_TABSTOP,
         16, 19, 81, 87},
        {kButtonClass, screenText(messageText(MessageId::ButtonSave)), 0, kFirstButtonId, BS_PUSHBUTTON | WS_TABSTOP,
         16, 45, 33, 15},
        {kButtonClass, screenText(messageText(MessageId::ButtonReload)), 0, kSecondButtonId,
         BS_PUSHBUTTON | WS_TABSTOP, 61, 45, 35, 15},
    };
    return layout;
}

void applyLook(HWND button, const ButtonLook& look) {
    if (!look.visible) {
        ::ShowWindow(button, SW_HIDE);  // keeps its text
        return;
    }
    ::SetWindowTextW(button, screenText(look.text).c_str());
    ::ShowWindow(button, SW_SHOW);
}

}  // namespace

HICON programIcon(bool big) {
    const int width = ::GetSystemMetrics(big ? SM_CXICON : SM_CXSMICON);
    const int height = ::GetSystemMetrics(big ? SM_CYICON : SM_CYSMICON);
    // LR_SHARED leaves the icon to the system: repeated calls for one size share a handle, and
    // nobody may call DestroyIcon on it.
    return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                           width, height, LR_SHARED));
}

MainWindow::MainWindow(EditorState& state, Platform& platform, OperationRunner runner)
    : state_(state), platform_(platform), runner_(std::move(runner)) {
    // An empty runner falls back to the real one, since calling an empty std::function throws.
    if (!runner_) runner_ = runOperation;
    unsaved_.markSaved(state_);
}

MainWindow::~MainWindow() {
    // The viewer's window is owned by this one, and Windows destroys owned windows with their
    // owner. Left to the member destructors, the viewer would go after its window was already
    // destroyed.
    viewer_.reset();
    if (window_) ::DestroyWindow(window_);
}

MainWindow::StartUp MainWindow::startUp(const std::optional<std::filesystem::path>& image) {
    const StartedImage started = startUpImage(state_, platform_, image);
    // On any other outcome the saved mark and the image name stay as they were.
    if (started.outcome != StartUp::Ready) return started.outcome;
    unsaved_.markSaved(state_);
    imageName_ = started.path.filename().wstring();
    return StartUp::Ready;
}

void MainWindow::runModal() {
    const std::vector<DWORD> words = dialogTemplate(mainLayout());
    // close reads modal_ to choose between EndDialog and DestroyWindow, so it is set before the
    // dialog can receive a message.
    modal_ = true;
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), templateOf(words), nullptr, dialogProcedure,
                              reinterpret_cast<LPARAM>(this));
    modal_ = false;
    window_ = nullptr;
}

HWND MainWindow::create() {
    const std::vector<DWORD> words = dialogTemplate(mainLayout());
    modal_ = false;
    return ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), templateOf(words), nullptr, dialogProcedure,
                                        reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK MainWindow::dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG; DWLP_USER is still zero then, and
    // they get FALSE, the default handling. window_ is set here and not from the return value of
    // the create call, because initialise already uses it.
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<MainWindow*>(lParam);
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->window_ = window;
    }
    auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, DWLP_USER));
    return self ? self->handle(message, wParam, lParam) : FALSE;
}

void MainWindow::initialise() {
    if (HMENU menu = ::GetSystemMenu(window_, FALSE)) {
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(menu, MF_STRING, kViewerCommand, screenText(messageText(MessageId::ViewerMenuItem)).c_str());
        const std::wstring about = windowText(WindowText::AboutMenuItem);
        if (!about.empty()) {
            // The About item keeps the separator before it.
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(menu, MF_STRING, kAboutCommand, about.c_str());
        }
    }
    bigIcon_ = programIcon(true);
    smallIcon_ = programIcon(false);
    ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    HWND list = ::GetDlgItem(window_, kCategoryListId);
    for (const std::string& name : categoryNames()) {
        ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(screenText(name).c_str()));
    }
    // The dropped list is as wide as its longest entry, so every entry reads whole.
    HDC context = ::GetDC(list);
    // Measured in the list's own font; a fresh DC holds the system font, whose widths differ.
    const HGDIOBJ previous = ::SelectObject(context, reinterpret_cast<HGDIOBJ>(::SendMessageW(list, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (const std::string& name : categoryNames()) {
        const std::wstring text = screenText(name);
        SIZE size{};
        ::GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    ::SelectObject(context, previous);
    ::ReleaseDC(list, context);
    ::SendMessageW(list, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest + 2 * ::GetSystemMetrics(SM_CXEDGE) +
                                                                   ::GetSystemMetrics(SM_CXVSCROLL)), 0);
    // A programmatic selection is no pick of the user's: no relabelling.
    ::SendMessageW(list, CB_SETCURSEL, 0, 0);
    updateTitle();
    if (shown_) shown_(window_);
}

INT_PTR MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            initialise();
            return TRUE;  // the first tab stop, the list, has the focus
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of a system command internally, so they are masked
            // off before comparing. The command ids are therefore multiples of 16, such as 0x0010
            // and 0x0020.
            if ((wParam & 0xFFF0) == kAboutCommand) {
                showAbout();
                return TRUE;
            }
            if ((wParam & 0xFFF0) == kViewerCommand) {
                showViewer();
                return TRUE;
            }
            return FALSE;
        // One of the few messages whose answer a dialog procedure returns directly rather than
        // through DWLP_MSGRESULT.
        case WM_QUERYDRAGICON: return reinterpret_cast<INT_PTR>(bigIcon_);
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (id == kFirstButtonId && code == BN_CLICKED) runCommand(CommandButton::First);
            if (id == kSecondButtonId && code == BN_CLICKED) runCommand(CommandButton::Second);
            if (id == kCategoryListId && code == CBN_SELCHANGE) {
                relabel(static_cast<int>(::SendDlgItemMessageW(window_, kCategoryListId, CB_GETCURSEL, 0, 0)));
            }
            // Escape, the close box and Enter on the closed list.
            if (id == IDOK || id == IDCANCEL) close(id);
            return TRUE;
        }
        default: return FALSE;
    }
    (void)lParam;
}

void MainWindow::relabel(int category) {
    const std::optional<Relabel> look = relabelFor(category);
    // A category without a relabelling keeps the present buttons.
    if (!look) return;
    applyLook(::GetDlgItem(window_, kFirstButtonId), look->firstButton);
    applyLook(::GetDlgItem(window_, kSecondButtonId), look->secondButton);
}

// The order matters: typing is settled first, because it can become an edit that the question
// about unsaved changes must count. If either step is declined, nothing runs. Only a reload asks
// here, as it replaces the state.
void MainWindow::runCommand(CommandButton button) {
    const auto category = static_cast<int>(::SendDlgItemMessageW(window_, kCategoryListId, CB_GETCURSEL, 0, 0));
    const Operation operation = operationFor(category, button);
    if (operation == Operation::None) return;
    // What was typed in the viewer is part of the state the command sees.
    if (viewer_ && !viewer_->settleTyping()) return;
    if (operation == Operation::ReloadRom && !settleUnsavedChanges(UnsavedMoment::BeforeReload)) return;
    runOperationNow(operation);
}

void MainWindow::runOperationNow(Operation operation) {
    Outcome outcome;
    {
        // The inner block ends the wait cursor before the viewer redraws.
        WaitCursor wait;
        // A runner that returns nothing counts as a default Outcome.
        outcome = runner_(operation, state_, platform_).value_or(Outcome{});
    }
    if (viewer_) {
        // An operation that changed nothing of the state (a save, an export, a
        // cancelled dialog) leaves the viewer's edits undoable.
        if (outcome.changed.any() || outcome.reloaded) {
            viewer_->refresh();
        } else {
            viewer_->refreshAfterSave();
        }
    }
    // A save that wrote its file, and a reload that read one, leave nothing unsaved.
    if (outcome.leavesNothingUnsaved()) unsaved_.markSaved(state_);
    if (outcome.reloaded) imageName_ = outcome.reloaded->filename().wstring();
    // Comes after markSaved and the new name, since the title shows both.
    updateTitle();
}

void MainWindow::updateTitle() {
    if (!window_) return;
    const std::wstring title = imageName_.empty() ? std::wstring(L"ZELM")
                                                  : L"ZELM - " + imageName_ + (unsaved_.pending(state_) ? L"*" : L"");
    ::SetWindowTextW(window_, title.c_str());
}

bool MainWindow::settleUnsavedChanges(UnsavedMoment moment) {
    // The qualifier is needed, as this member hides the free function of the same name. The
    // callback reports whether anything is still pending after the save, so a save that was
    // cancelled or refused counts as not settled.
    return zelm::settleUnsavedChanges(platform_, moment, unsaved_.pending(state_), [this] {
        // The save as its button runs it; a cancelled or refused save keeps everything.
        runOperationNow(Operation::SaveRom);
        return !unsaved_.pending(state_);
    }, unsavedQuestion_);
}

void MainWindow::close(int result) {
    if (viewer_ && !viewer_->settleTyping()) return;
    if (!settleUnsavedChanges(UnsavedMoment::BeforeQuit)) return;
    // Goes first while its window still exists; destroying the owner would take that window along.
    viewer_.reset();
    if (modal_) {
        ::EndDialog(window_, result);
    } else {
        ::DestroyWindow(window_);
        // Keeps the destructor from destroying the window a second time. In the modal case
        // runModal clears it.
        window_ = nullptr;
    }
}

void MainWindow::showAbout() { showAboutBox(window_); }

void MainWindow::showViewer() {
    // Closing the viewer only hides it, so later calls show the same object with its editors and
    // history. It is rebuilt only after close has released it.
    if (!viewer_) {
        viewer_ = std::make_unique<ViewerWindow>(state_, window_);
        // The edits made there are this window's unsaved changes; its save
        // is this window's.
        viewer_->setUserInterface(&platform_);
        // The lambdas capture this, which is sound because the viewer is owned here and cannot
        // outlive the window. The third hook is left empty, and the last refreshes the title's
        // star after an edit.
        viewer_->setHooks({[this] { runOperationNow(Operation::SaveRom); },
                           [this] { return openOriginalImage(platform_); }, {}, [this] { updateTitle(); }});
    }
    viewer_->show();
}

namespace {

INT_PTR CALLBACK aboutProcedure(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    // Escape and the close box arrive as IDCANCEL.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::EndDialog(window, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void showAboutBox(HWND owner) {
    DialogLayout layout;
    layout.caption = windowText(WindowText::AboutCaption);
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    layout.width = 203;
    layout.height = 57;
    layout.fontFace = japaneseUiFace();
    // The static controls are never looked up, so they share the id 0xFFFF. For the first one the
    // nonzero icon resource makes dialogTemplate write an ordinal in place of its text.
    layout.controls = {
        {kStaticClass, L"", kProgramIconId, 0xFFFF, SS_ICON, 11, 17, 18, 21},
        {kStaticClass, L"ZELM Version 1.13", 0, 0xFFFF, SS_LEFT | SS_NOPREFIX, 40, 10, 60, 8},
        {kStaticClass, wideFromUtf8("Build " ZELM_VERSION_TEXT ", Win32"), 0, 0xFFFF, SS_LEFT | SS_NOPREFIX, 40, 25,
         102, 8},
        {kButtonClass, windowText(WindowText::Ok), 0, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 151, 17, 38, 15},
    };
    const std::vector<DWORD> words = dialogTemplate(layout);
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), templateOf(words), owner, aboutProcedure, 0);
}

}  // namespace zelm
