/*
 * A timer and a subclass procedure are hung on the window; when the timer fires, the screen pixels
 * under the window are copied, encoded and written, and WM_CLOSE is posted. The PendingCapture
 * travels as the subclass's reference data and is deleted by whichever comes first, the timer or
 * the window's destruction. It holds references to the caller's platform and status, so both must
 * outlive the capture.
 */
#include "win32/window_capture.h"

#include <commctrl.h>

#include "graphics/png_image.h"

namespace zelm {
namespace {

constexpr UINT_PTR kCaptureTimer = 0x5A31;
constexpr UINT_PTR kCaptureSubclass = 0x5A32;

struct PendingCapture {
    std::filesystem::path path;
    Platform& platform;
    int& status;
};

LRESULT CALLBACK captureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR data) {
    auto* pending = reinterpret_cast<PendingCapture*>(data);
    if (message == WM_TIMER && wParam == kCaptureTimer) {
        ::KillTimer(window, kCaptureTimer);
        const WindowPicture picture = captureWindow(window);
        // An empty picture has width 0, so nothing is encoded or written and status becomes 1;
        // success leaves status as it was.
        const bool written = pngSupported() && picture.width > 0 &&
                             static_cast<bool>(writeWholeFile(pending->platform, pending->path,
                                                              rgbPngFile(picture.width, picture.height, picture.pixels)));
        if (!written) pending->status = 1;
        ::RemoveWindowSubclass(window, captureProcedure, kCaptureSubclass);
        // The subclass is gone by now, so the WM_NCDESTROY that follows the close cannot delete
        // this a second time.
        delete pending;
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(window, captureProcedure, kCaptureSubclass);
        delete pending;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

WindowPicture captureWindow(HWND window) {
    RECT frame{};
    ::GetWindowRect(window, &frame);
    WindowPicture picture;
    picture.width = frame.right - frame.left;
    picture.height = frame.bottom - frame.top;
    if (picture.width <= 0 || picture.height <= 0) return {};
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    // A negative height makes the rows run from the top down, so pixels[0] is the window's top
    // left corner.
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, picture.width, picture.height, screen, frame.left, frame.top, SRCCOPY | CAPTUREBLT);
    ::GdiFlush();
    // GDI may batch its drawing: the flush above completes the copy before the bits are read
    // directly.
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    picture.pixels.reserve(static_cast<std::size_t>(picture.width * picture.height));
    for (int i = 0; i < picture.width * picture.height; ++i) {
        const std::uint32_t pixel = pixels[i];
        // BI_RGB keeps blue in the lowest byte: 0x00123456 becomes red 0x12, green 0x34, blue
        // 0x56.
        picture.pixels.push_back(Rgb{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                                     static_cast<std::uint8_t>(pixel)});
    }
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return picture;
}

void captureWhenShown(HWND window, const std::filesystem::path& path, Platform& platform, int& status) {
    auto* pending = new PendingCapture{path, platform, status};
    ::SetWindowSubclass(window, captureProcedure, kCaptureSubclass, reinterpret_cast<DWORD_PTR>(pending));
    ::SetTimer(window, kCaptureTimer, 800, nullptr);
}

}  // namespace zelm
