#include "win32/desktop.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/messages.h"
#include "catalogue/rom_file.h"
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
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    const std::wstring stem = std::filesystem::path(self).stem().wstring();
    return stem.empty() ? L"zelm" : stem;
}

std::optional<std::filesystem::path> screenshotPath() {
    const wchar_t* value = ::_wgetenv(L"ZELM_SCREENSHOT");
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

int runViewer(Win32Platform& platform, const std::filesystem::path& image) {
    auto state = std::make_unique<EditorState>();
    if (Status opened = openRom(*state, platform, image); !opened) {
        platform.messageBox(opened.message());
        return 1;
    }
    ViewerWindow viewer(*state, nullptr);
    platform.setOwner(viewer.window());
    int status = 0;
    if (const std::optional<std::filesystem::path> picture = screenshotPath()) {
        captureWhenShown(viewer.window(), *picture, platform, status);
    }
    viewer.runUntilClosed();
    return status;
}

}  // namespace

int runWin32Desktop(const std::vector<std::string>& arguments) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    Win32Platform platform(programName());
    if (arguments.size() == 3 && arguments[1] == "view") return runViewer(platform, pathFromUtf8(arguments[2]));
    if (arguments.size() > 2) {
        platform.messageBox(messageText(MessageId::DialogUsage));
        return 2;
    }
    std::optional<std::filesystem::path> image;
    if (arguments.size() == 2) image = pathFromUtf8(arguments[1]);

    auto state = std::make_unique<EditorState>();  // 4 MB and the catalogue: on the heap
    MainWindow window(*state, platform);
    switch (window.startUp(image)) {
        case MainWindow::StartUp::Cancelled: return 0;
        case MainWindow::StartUp::Refused: return 1;
        case MainWindow::StartUp::Ready: break;
    }
    int status = 0;
    const std::optional<std::filesystem::path> picture = screenshotPath();
    window.onShown([&](HWND shown) {
        platform.setOwner(shown);
        if (picture) captureWhenShown(shown, *picture, platform, status);
    });
    window.runModal();
    return status;  // closing the window is the normal end, whichever way it closed
}

}  // namespace zelm
