#pragma once
// Dialog templates built in memory: the windows are laid out in dialog units
// as a resource template would lay them out, in a face chosen when the
// program starts (one that holds Japanese), with texts in the user's language.

#include <windows.h>

#include <string>
#include <vector>

namespace zelm {

struct DialogControl {
    WORD windowClass = 0;     // 0x0080 button, 0x0082 static, 0x0085 combo box
    std::wstring text;        // empty with `iconResource` for an icon
    WORD iconResource = 0;    // a static picture of this icon resource
    WORD id = 0;
    DWORD style = 0;          // WS_CHILD | WS_VISIBLE are added
    short x = 0, y = 0, width = 0, height = 0;
};

struct DialogLayout {
    std::wstring caption;
    DWORD style = 0;          // DS_SETFONT is added
    DWORD extendedStyle = 0;
    short width = 0, height = 0;
    std::wstring fontFace;
    WORD pointSize = 9;
    std::vector<DialogControl> controls;
};

inline constexpr WORD kButtonClass = 0x0080;
inline constexpr WORD kEditClass = 0x0081;
inline constexpr WORD kStaticClass = 0x0082;
inline constexpr WORD kComboBoxClass = 0x0085;

// The DLGTEMPLATEEX of a layout, DWORD-aligned as the dialog manager reads it.
std::vector<DWORD> dialogTemplate(const DialogLayout& layout);

inline const DLGTEMPLATE* templateOf(const std::vector<DWORD>& words) {
    return reinterpret_cast<const DLGTEMPLATE*>(words.data());
}

// The first installed face of the ones that hold Japanese, the template's own
// first; "MS Shell Dlg" where none is installed.
std::wstring japaneseUiFace();

}  // namespace zelm
