#pragma once
// What the tests of the Windows desktop share: a demo image on disk, the
// texts of windows and the user's actions sent to controls.

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "support/test_support.h"
#include "win32/win32_text.h"

namespace zelm::test {

inline std::wstring windowTextOf(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The demo image written by `zelm sample` into `folder`.
inline std::filesystem::path writeDemoImage(const TempDir& folder) {
    const std::filesystem::path image = folder / "デモ 画像.smc";
    const BatchRun run = runZelm({"sample", utf8FromPath(image)});
    EXPECT_EQ(run.status, 0) << run.errors;
    return image;
}

// Every character of `texts` has a glyph in `font` as `window` draws it: no
// box stands for a character the font lacks.
inline void expectGlyphsFor(HWND window, HFONT font, const std::vector<std::wstring>& texts) {
    HDC context = ::GetDC(window);
    const HGDIOBJ previous = ::SelectObject(context, font);
    for (const std::wstring& text : texts) {
        std::vector<WORD> glyphs(text.size());
        EXPECT_NE(::GetGlyphIndicesW(context, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                                     GGI_MARK_NONEXISTING_GLYPHS),
                  GDI_ERROR)
            << utf8FromWide(text);
        for (std::size_t i = 0; i < text.size(); ++i) {
            EXPECT_NE(glyphs[i], 0xFFFF) << utf8FromWide(text) << ": no glyph for U+" << std::hex
                                         << static_cast<int>(text[i]);
        }
    }
    ::SelectObject(context, previous);
    ::ReleaseDC(window, context);
}

// Messages waiting for the windows of this thread are handled.
inline void pumpMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

}  // namespace zelm::test
