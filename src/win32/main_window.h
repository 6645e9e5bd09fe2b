#pragma once
// The program's one window on Windows: the category list and its two
// command buttons, on a dialog template in dialog units. What a press runs
// comes from the toolkit-free dispatch; this class lays out, relabels and
// forwards, as the other desktop front end does.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/editor_state.h"
#include "front/dispatch.h"
#include "front/start_up.h"
#include "front/unsaved_changes.h"
#include "front/user_interface.h"

namespace zelm {

class ViewerWindow;

// Runs one operation to completion; runOperation in the program, a spy in tests.
using OperationRunner = std::function<std::optional<Outcome>(Operation, EditorState&, Platform&)>;

// The controls of the main window, and the system menu's commands.
inline constexpr int kCategoryListId = 1004;
inline constexpr int kFirstButtonId = 1005;
inline constexpr int kSecondButtonId = 1006;
inline constexpr UINT kAboutCommand = 0x0010;
inline constexpr UINT kViewerCommand = 0x0020;
inline constexpr WORD kProgramIconId = 128;

class MainWindow {
public:
    MainWindow(EditorState& state, Platform& platform, OperationRunner runner = runOperation);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    using StartUp = zelm::StartUp;
    // Before the window exists: choose the image (unless one is given), read
    // it, fill the tables and load the catalogue. A refused image has been
    // reported through the platform.
    StartUp startUp(const std::optional<std::filesystem::path>& image);

    // Runs the window modally until it closes.
    void runModal();
    // Creates the window without a loop of its own (tests drive it).
    HWND create();
    HWND window() const { return window_; }
    // The data viewer, once opened; it follows every command run here.
    ViewerWindow* viewer() const { return viewer_.get(); }

    void showAbout();
    void showViewer();
    // Ending (Escape, the close box, Enter on the list) and a reload ask
    // first, while changes are not saved, whether to save them, drop them or stay.
    void setUnsavedQuestion(UnsavedQuestion question) { unsavedQuestion_ = std::move(question); }
    // Called once the window exists, before it shows.
    void onShown(std::function<void(HWND)> shown) { shown_ = std::move(shown); }

private:
    static INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void initialise();
    void relabel(int category);
    void runCommand(CommandButton button);
    void runOperationNow(Operation operation);
    // Before changes would be dropped: true to go on (saved or discarded).
    bool settleUnsavedChanges(UnsavedMoment moment);
    void close(int result);
    // "ZELM - file.smc", with "*" after it while edits are not saved.
    void updateTitle();

    EditorState& state_;
    Platform& platform_;
    OperationRunner runner_;
    UnsavedChanges unsaved_;
    HWND window_ = nullptr;
    bool modal_ = false;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    std::unique_ptr<ViewerWindow> viewer_;
    std::function<void(HWND)> shown_;
    std::wstring imageName_;
    UnsavedQuestion unsavedQuestion_;
};

// The About box, modal over `owner`.
void showAboutBox(HWND owner);

// The program's icon at the system's size for big (true) or small icons.
HICON programIcon(bool big);

}  // namespace zelm
