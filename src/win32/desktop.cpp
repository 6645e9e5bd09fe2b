/*
 * Starts the Windows desktop program and turns its outcome into an exit code. The arguments choose
 * between the viewer alone and the main window; both share one Win32Platform, which gets its owner
 * window once there is one. Each path connects its callbacks before it enters its blocking window
 * loop, and the locals those callbacks refer to live in the function that runs the loop. If
 * ZELM_SCREENSHOT names a file, either path also arranges a capture, which is given the status
 * variable returned at the end.
 */
#include "win32/desktop.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/messages.h"
#include "front/start_up.h"
#include "graphics/png_image.h"
#include "platform/file_path.h"
#include "win32/main_window.h"
#include "win32/viewer_window.h"
#include "win32/win32_platform.h"
#include "win32/window_capture.h"

namespace zelm {
namespace {

// The caption of message boxes: the program's file name without extension.
std::wstring programName() {
    std::wstring self(32768, L'\0');
    // The call returns the length without the terminator, or 0 on failure; the name is then empty
    // and the fallback below applies.
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    const std::wstring stem = std::filesystem::path(self).stem().wstring();
    return stem.empty() ? L"zelm" : stem;
}

std::wstring windowTextOf(HWND window) {
    // One more than the reported length, for the terminator that GetWindowTextW writes; the resize
    // after it cuts the text to what was really copied.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::optional<std::filesystem::path> screenshotPath() {
    const wchar_t* value = ::_wgetenv(L"ZELM_SCREENSHOT");
    // A variable that is set but empty counts as not set.
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

// `zelm view IMAGE [--original ORIGINAL]`: the viewer alone, editing the
// image's names and messages beside the original's; ends when it closes,
// asking first about edits not saved.
int runViewer(Win32Platform& platform, const ViewRequest& request) {
    auto state = std::make_unique<EditorState>();
    std::unique_ptr<EditorState> original;
    if (!openViewImages(*state, platform, request, original)) return 1;
    ViewerWindow viewer(*state, nullptr);
    platform.setOwner(viewer.window());
    ViewerSession session(*state, platform);
    // Read once, before any mark is added, so that each update builds on the plain title and the
    // asterisk for pending edits cannot pile up.
    const std::wstring title = windowTextOf(viewer.window()) + L" - " + request.image.filename().wstring();
    const auto updateTitle = [&] {
        ::SetWindowTextW(viewer.window(), (title + (session.pending() ? L"*" : L"")).c_str());
    };
    updateTitle();
    viewer.setUserInterface(&platform);
    // The callbacks hold references to the session, the viewer and the platform, so these must
    // exist for as long as the window can call them. After a save the title is updated last, when
    // the session's pending state has changed.
    viewer.setHooks({[&] {
                         session.save();
                         viewer.refreshAfterSave();
                         updateTitle();
                     },
                     [&] { return openOriginalImage(platform); }, [&] { return session.mayClose(); }, updateTitle});
    if (original) viewer.setOriginal(std::move(original));
    int status = 0;
    // Arranged before the loop starts, because runUntilClosed returns only when the window is
    // gone.
    if (const std::optional<std::filesystem::path> picture = screenshotPath()) {
        captureWhenShown(viewer.window(), *picture, platform, status);
    }
    viewer.runUntilClosed();
    return status;
}

}  // namespace

int runWin32Desktop(const std::vector<std::string>& arguments) {
    // Registers the common control classes before any window that may use them is created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    Win32Platform platform(programName());
    // The word `view` counts only with something after it; what follows is parsed as the viewer's
    // request, and one that does not parse shows the usage and gives 2.
    if (arguments.size() >= 3 && arguments[1] == "view") {
        if (const auto request = viewRequest({arguments.begin() + 2, arguments.end()})) {
            return runViewer(platform, *request);
        }
        platform.messageBox(messageText(MessageId::DialogUsage));
        return 2;
    }
    // Without the viewer, at most one argument is taken, the image to open; none leaves `image`
    // empty for startUp.
    if (arguments.size() > 2) {
        platform.messageBox(messageText(MessageId::DialogUsage));
        return 2;
    }
    std::optional<std::filesystem::path> image;
    if (arguments.size() == 2) image = pathFromUtf8(arguments[1]);

    auto state = std::make_unique<EditorState>();  // 4 MB and the catalogue: on the heap
    MainWindow window(*state, platform);
    // Cancelling is a normal end and gives 0, a refusal gives 1; only Ready goes on to show the
    // window.
    switch (window.startUp(image)) {
        case MainWindow::StartUp::Cancelled: return 0;
        case MainWindow::StartUp::Refused: return 1;
        case MainWindow::StartUp::Ready: break;
    }
    int status = 0;
    const std::optional<std::filesystem::path> picture = screenshotPath();
    // Must be set before runModal, which does not return until the window closes. The callback
    // refers to `picture` and `status`, both of which outlast that call.
    window.onShown([&](HWND shown) {
        platform.setOwner(shown);
        if (picture) captureWhenShown(shown, *picture, platform, status);
    });
    window.runModal();
    return status;  // closing the window is the normal end, whichever way it closed
}

}  // namespace zelm
