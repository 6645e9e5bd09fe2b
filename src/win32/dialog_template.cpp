/*
 * Turns a dialog layout into the binary DLGTEMPLATEEX form and finds an installed font face for
 * it. dialogTemplate pushes the header and then one record per control through a little-endian
 * byte writer, in the fixed order the dialog manager reads, so a field can be neither moved nor
 * dropped. japaneseUiFace asks GDI for its candidates in turn; a caller stores the result in the
 * layout before building the template.
 */
#include "win32/dialog_template.h"

#include <cstdint>
#include <cstring>

namespace zelm {
namespace {

class TemplateWriter {
public:
    void word(WORD value) {
        bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void dword(DWORD value) {
        word(static_cast<WORD>(value & 0xFFFF));
        word(static_cast<WORD>(value >> 16));
    }
    // An empty string is written as the single word 0, which the dialog manager reads as no text.
    void text(const std::wstring& text) {
        for (const wchar_t c : text) word(static_cast<WORD>(c));
        word(0);
    }
    void alignToDword() {
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    }
    std::vector<DWORD> words() const {
        // Rounded up to whole DWORDs with a zero tail: 10 bytes give 13 / 4 = 3 DWORDs. DWORD
        // storage also gives the alignment the template needs.
        std::vector<DWORD> out((bytes_.size() + 3) / 4, 0);
        std::memcpy(out.data(), bytes_.data(), bytes_.size());
        return out;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::vector<DWORD> dialogTemplate(const DialogLayout& layout) {
    TemplateWriter out;
    out.word(1);       // dlgVer
    out.word(0xFFFF);  // signature: DLGTEMPLATEEX
    out.dword(0);      // helpID
    out.dword(layout.extendedStyle);
    // Size, weight, character set and face are read only with DS_SETFONT, so it is forced on.
    out.dword(layout.style | DS_SETFONT);
    out.word(static_cast<WORD>(layout.controls.size()));
    out.word(0);
    out.word(0);
    out.word(static_cast<WORD>(layout.width));
    out.word(static_cast<WORD>(layout.height));
    out.word(0);  // no menu
    out.word(0);  // the dialog class
    out.text(layout.caption);
    out.word(layout.pointSize);
    out.word(FW_NORMAL);
    out.word(static_cast<WORD>(DEFAULT_CHARSET << 8));  // italic 0, then the character set
    out.text(layout.fontFace);
    for (const DialogControl& control : layout.controls) {
        // Item records start on DWORD boundaries, while the texts before them may end between two.
        out.alignToDword();
        out.dword(0);  // helpID
        out.dword(0);  // extended style
        out.dword(control.style | WS_CHILD | WS_VISIBLE);
        out.word(static_cast<WORD>(control.x));
        out.word(static_cast<WORD>(control.y));
        out.word(static_cast<WORD>(control.width));
        out.word(static_cast<WORD>(control.height));
        out.dword(control.id);
        // 0xFFFF says that an ordinal follows instead of a string, here and for the icon below.
        out.word(0xFFFF);
        out.word(control.windowClass);
        if (control.iconResource != 0) {
            out.word(0xFFFF);
            out.word(control.iconResource);
        } else {
            out.text(control.text);
        }
        out.word(0);  // no creation data
    }
    return out.words();
}

namespace {

int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration: one match is enough.
    return 0;
}

bool faceInstalled(const wchar_t* face) {
    HDC screen = ::GetDC(nullptr);
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    ::lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    ::EnumFontFamiliesExW(screen, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace

std::wstring japaneseUiFace() {
    // The template's face under its Japanese and its English name, then the
    // Japanese UI faces of Windows, then Debian's (under Wine).
    static constexpr const wchar_t* kFaces[] = {
        L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF",  // ＭＳ Ｐゴシック
        L"MS PGothic", L"Meiryo UI", L"Yu Gothic UI", L"MS UI Gothic", L"Noto Sans CJK JP", L"IPAPGothic",
        L"VL PGothic",
    };
    for (const wchar_t* face : kFaces) {
        if (faceInstalled(face)) return face;
    }
    return L"MS Shell Dlg";
}

}  // namespace zelm
