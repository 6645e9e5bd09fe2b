#pragma once
// With ZELM_SCREENSHOT=PATH a window saves a picture of itself (PNG) to PATH
// once it is on screen, and then closes: for the documentation, under Xvfb.

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "graphics/snes_colour.h"
#include "front/user_interface.h"

namespace zelm {

// The window as the screen shows it, frame included: 8-bit RGB, row by row.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};
WindowPicture captureWindow(HWND window);

// Takes the picture a moment after the window shows, writes it to `path` and
// closes the window; `status` becomes 1 when the picture cannot be written.
void captureWhenShown(HWND window, const std::filesystem::path& path, Platform& platform, int& status);

}  // namespace zelm
