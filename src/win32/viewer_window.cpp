/*
 * Builds a window of plain Win32 controls that shows names, messages, faces, units and room on
 * five tabs, with a find and replace bar above and undo, redo, original and save buttons below.
 * The workbench holds the entries, the history and the matches, and the controls mirror it, so a
 * change there must be followed by the matching show or refresh method. Typing passes through
 * previewEdit and becomes an edit in applyEdit, whose step showStep spreads over the window.
 * Actions that could lose typing call leaveEditor or settleTyping first. selecting_ and
 * loadingEditor_ mark changes made by the program, which the notification handlers must not take
 * for the user's.
 */
#include "win32/viewer_window.h"

#include <commctrl.h>

#include <algorithm>

#include "base/messages.h"
#include "base/status.h"
#include "catalogue/rom_writer.h"
#include "graphics/face_graphics.h"
#include "graphics/png_graphics.h"
#include "win32/dialog_template.h"
#include "win32/main_window.h"
#include "win32/win32_text.h"

namespace zelm {
namespace {

constexpr wchar_t kViewerClass[] = L"ZelmViewer";
constexpr wchar_t kSheetClass[] = L"ZelmUnitSheet";
constexpr wchar_t kSharedBarClass[] = L"ZelmSharedRoomBar";
// Screen pixels per picture pixel for the face thumbnails and the unit sheet. Painting, hit
// testing and scrolling all multiply by it, so they must keep using the same value.
constexpr int kScale = 2;
// The pitch of a palette cell in pixels. showPalettesOf colours 13 by 13 of the 14 and leaves the
// rest white as a grid.
constexpr int kSwatch = 14;

// The member pointer lets showRoom read an area's figures from whichever report it is given, the
// saved fill or the one with the text being typed.
struct RoomArea {
    MessageId name;
    AreaFill FillReport::*fill;
};
constexpr RoomArea kRoomAreas[ViewerWindow::kAreaCount] = {
    {MessageId::AreaNames, &FillReport::names},
    {MessageId::AreaPalettes, &FillReport::palettes},
};

struct SharedArea {
    MessageId name;
    AreaFill FillReport::*fill;
    COLORREF colour;
};
// The categories that share the free regions, in the order the bar draws them.
constexpr SharedArea kSharedAreas[ViewerWindow::kSharedCount] = {
    {MessageId::InfoFaces, &FillReport::faces, RGB(0x3A, 0x7B, 0xD5)},
    {MessageId::InfoUnitGraphics, &FillReport::unitGraphics, RGB(0x2E, 0x9E, 0x5B)},
    {MessageId::InfoMessages, &FillReport::messages, RGB(0xE0, 0xA0, 0x30)},
};
constexpr COLORREF kOverColour = RGB(0xC0, 0x30, 0x30);

// Scales each channel by 10/13 in whole numbers: RGB(58, 123, 213) becomes RGB(44, 94, 163). The
// products reach at most 2550, so an int holds them.
COLORREF darker(COLORREF colour) {
    return RGB(GetRValue(colour) * 10 / 13, GetGValue(colour) * 10 / 13, GetBValue(colour) * 10 / 13);
}

// Packs red into the high byte, as 32-bit DIB pixels want it. A COLORREF has the opposite order:
// pure red is 0x00FF0000 here but 0x000000FF from RGB(), so the two must not be mixed.
std::uint32_t bgr(const Rgb& rgb) {
    return (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue;
}

// An indexed picture as 32-bit pixels, every colour opaque (colour number 0
// shows in its colour of the exchange files), `scale` times its size.
std::vector<std::uint32_t> pixelsOf(const IndexedImage& picture, int scale) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(picture.width * scale * picture.height * scale));
    const int width = picture.width * scale;
    for (int y = 0; y < picture.height * scale; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each source pixel is repeated: at scale 2, output column 5 reads source column 5 / 2
            // = 2. The picture must hold width times height indices.
            const std::uint8_t index = picture.pixels[static_cast<std::size_t>((y / scale) * picture.width + x / scale)];
            out[static_cast<std::size_t>(y * width + x)] =
                index < picture.palette.size() ? bgr(picture.palette[index]) : 0;
        }
    }
    return out;
}

BITMAPINFO topDownInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so its first row is the top one, as pixelsOf
    // writes it. With a positive height the pictures would stand on their heads.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The caller owns the returned bitmap and must delete it; it is null when the section could not be
// created. `pixels` must hold no more than width times height values, since they are all copied.
HBITMAP bitmapOf(const std::vector<std::uint32_t>& pixels, int width, int height) {
    const BITMAPINFO info = topDownInfo(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
    return bitmap;
}

// The control is created with no size and is placed later by layOut. Without WS_VISIBLE in `style`
// it also stays hidden until selectTab or another method shows it. For a child window the menu
// parameter carries the control id.
HWND child(const wchar_t* windowClass, DWORD style, HWND parent, int id = 0, const wchar_t* text = L"") {
    return ::CreateWindowExW(0, windowClass, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
}

void registerClasses() {
    // Window classes last for the process, so a second viewer must not register them again.
    static bool registered = false;
    if (registered) return;
    // The tab, list view and progress classes must be registered before build creates controls of
    // them.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    WNDCLASSEXW viewer{};
    viewer.cbSize = sizeof viewer;
    // The class procedure knows no object: messages sent during CreateWindowExW arrive before
    // there is a pointer to find it by. Each window gets its real procedure afterwards, once
    // GWLP_USERDATA is set.
    viewer.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) { return ::DefWindowProcW(w, m, wp, lp); };
    viewer.hInstance = ::GetModuleHandleW(nullptr);
    viewer.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A system colour used as a class brush is given as its index plus one, because index 0 would
    // read as no brush.
    viewer.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    viewer.hIcon = programIcon(true);
    viewer.hIconSm = programIcon(false);
    viewer.lpszClassName = kViewerClass;
    ::RegisterClassExW(&viewer);
    WNDCLASSEXW sheet = viewer;
    sheet.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    sheet.lpszClassName = kSheetClass;
    ::RegisterClassExW(&sheet);
    WNDCLASSEXW bar = viewer;
    bar.lpszClassName = kSharedBarClass;
    ::RegisterClassExW(&bar);
    registered = true;
}

// Whether the font draws `c` itself (Wine and Windows draw a box, or fall
// back to another face, for one it lacks).
bool fontHasGlyph(HFONT font, wchar_t c) {
    // The question needs a DC with the font selected. A lacking character comes back as 0xFFFF,
    // and a call that fails counts as lacking too.
    HDC screen = ::GetDC(nullptr);
    const HGDIOBJ previous = ::SelectObject(screen, font);
    WORD glyph = 0xFFFF;
    const bool found = ::GetGlyphIndicesW(screen, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
                       glyph != 0xFFFF;
    ::SelectObject(screen, previous);
    ::ReleaseDC(nullptr, screen);
    return found;
}

// The ids start at 10, clear of IDOK (1) and IDCANCEL (2), which IsDialogMessageW sends for Return
// and Escape. handle tells the controls apart by these values.
enum ControlId {
    kTabsId = 10, kNameSearchId, kMessageSearchId, kNameListId, kMessageListId, kFaceListId,
    kNameFilterId, kMessageFilterId, kNameEditorId, kMessageEditorId, kNameApplyId, kMessageApplyId,
    kFindFieldId, kReplaceFieldId, kFindAllId, kReplaceAllId, kMatchListId,
    kUndoId, kRedoId, kOriginalId, kSaveId,
};

constexpr COLORREF kChangedRowColour = RGB(0xFF, 0xF1, 0xC4);

std::wstring textOf(HWND control) {
    const int length = ::GetWindowTextLengthW(control);
    // One more than the length, as GetWindowTextW also writes a terminating zero. The resize then
    // cuts the text to the count really copied, which may be smaller than the length announced.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), length + 1)));
    return text;
}

// An editable text (line breaks as LF) as an edit control holds it, with
// CR LF; and back.
std::wstring editControlText(std::string_view utf8) {
    const std::wstring wide = wideFromUtf8(utf8);
    std::wstring text;
    text.reserve(wide.size());
    // Each LF becomes CR LF: a text of 10 units with 2 line breaks grows to 12. An edit control
    // shows a bare LF as no line break.
    for (wchar_t c : wide) {
        if (c == L'\n') text.push_back(L'\r');
        text.push_back(c);
    }
    return text;
}
// Dropping every CR restores the LF form, so the result can be compared directly with the
// workbench's editorText. typingPending and showStep depend on that.
std::string typedText(HWND editor) {
    std::wstring text = textOf(editor);
    std::erase(text, L'\r');
    return utf8FromWide(text);
}


}  // namespace

ViewerWindow::ViewerWindow(EditorState& state, HWND owner) : state_(state), owner_(owner) {
    registerClasses();
    LOGFONTW face{};
    HDC screen = ::GetDC(nullptr);
    // Nine points in pixels: 9 * 96 / 72 = 12 at 96 dpi. The minus sign asks for the height of the
    // characters rather than of the whole cell.
    face.lfHeight = -::MulDiv(9, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    face.lfCharSet = DEFAULT_CHARSET;
    const std::wstring faceName = japaneseUiFace();
    ::lstrcpynW(face.lfFaceName, faceName.c_str(), LF_FACESIZE);
    font_ = ::CreateFontIndirectW(&face);
    const HGDIOBJ previous = ::SelectObject(screen, font_);
    SIZE alphabet{};
    ::GetTextExtentPoint32W(screen, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen, &metrics);
    ::SelectObject(screen, previous);
    ::ReleaseDC(nullptr, screen);
    // Dialog base units, worked out as the dialog manager does from the average letter width: an
    // alphabet 312 pixels wide gives (312 / 26 + 1) / 2 = 6. All layout is in quarters of this
    // width and eighths of the height; the lower limit of 1 keeps sizes from collapsing to zero.
    baseWidth_ = std::max(1, static_cast<int>((alphabet.cx / 26 + 1) / 2));
    baseHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));

    // Opens at 400 by 300 dialog units, which is 600 by 487 pixels for a base of 6 by 13. The
    // window stays hidden until show.
    window_ = ::CreateWindowExW(0, kViewerClass, screenText(messageText(MessageId::ViewerTitle)).c_str(),
                                WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400 * baseWidth_ / 4,
                                300 * baseHeight_ / 8, owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProcedure));
    lineBreakMark_ = fontHasGlyph(font_, L'\u21B5') ? L" \u21B5 " : L" \u2193 ";
    // The mark chosen above goes into the workbench, so the font must be ready first. layOut and
    // refresh both read the workbench, so it in turn must exist before them.
    bench_ = std::make_unique<Workbench>(state_, utf8FromWide(lineBreakMark_));
    build();
    layOut();
    refresh();
}

ViewerWindow::~ViewerWindow() {
    // Clearing the pointer first sends the messages of DestroyWindow to DefWindowProcW instead of
    // into an object being taken apart. The font is deleted after the window, since the controls
    // use it to the end.
    if (window_) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
    if (faceImages_) ::ImageList_Destroy(faceImages_);
    if (paletteBitmap_) ::DeleteObject(paletteBitmap_);
    if (font_) ::DeleteObject(font_);
}

void ViewerWindow::show() {
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::SetForegroundWindow(window_);
}

void ViewerWindow::runUntilClosed() {
    show();
    MSG message;
    // closed_ is tested before waiting, so the close handled in DispatchMessageW ends the loop
    // without another message. It is set only for a viewer without an owner. GetMessageW gives 0
    // for WM_QUIT and -1 for an error, and both end the loop.
    while (!closed_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Gives the plain window the keyboard handling of a dialog, such as Tab between controls.
        // It also takes Return, which is why the find field claims that key in keyProcedure.
        if (::IsDialogMessageW(window_, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void ViewerWindow::build() {
    tabs_ = child(WC_TABCONTROLW, WS_VISIBLE | WS_CLIPSIBLINGS, window_, kTabsId);
    // The index of a tab is cast straight to Tab when the user picks one, so these names must stay
    // in the order of that enum.
    const MessageId tabNames[TabCount] = {MessageId::ViewerTabNames, MessageId::ViewerTabMessages,
                                          MessageId::ViewerTabFaces, MessageId::ViewerTabUnits,
                                          MessageId::ViewerTabRoom};
    for (int tab = 0; tab < TabCount; ++tab) {
        std::wstring text = screenText(messageText(tabNames[tab]));
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        ::SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
    }
    const std::wstring placeholder = screenText(messageText(MessageId::ViewerSearchPlaceholder));
    const MessageId columns[ColumnCount] = {MessageId::ViewerColumnNumber, MessageId::ViewerColumnText,
                                            MessageId::ViewerColumnLine, MessageId::EditColumnOriginal};
    for (Tab tab : {NamesTab, MessagesTab}) {
        HWND search = child(WC_EDITW, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, window_,
                            tab == NamesTab ? kNameSearchId : kMessageSearchId);
        ::SendMessageW(search, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(placeholder.c_str()));
        // LVS_OWNERDATA makes this a virtual list: it knows only how many rows there are and asks
        // for each text with LVN_GETDISPINFOW, which cellText answers. Changed texts therefore
        // need a redraw, not new items.
        HWND list = child(WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER |
                                            WS_TABSTOP,
                          window_, tab == NamesTab ? kNameListId : kMessageListId);
        ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
        for (int column = 0; column < ColumnCount; ++column) {
            std::wstring text = screenText(messageText(columns[column]));
            LVCOLUMNW item{};
            item.mask = LVCF_TEXT | LVCF_WIDTH;
            item.pszText = text.data();
            // Widths in dialog units. The original's column starts at 0, which hides it;
            // layOutEntryPage gives it half the free width once an original is loaded.
            item.cx = (column == TextColumn ? 220 : column == OriginalColumn ? 0 : 40) * baseWidth_ / 4;
            ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        }
        // The original stands right beside the text it was translated into.
        int order[ColumnCount] = {NumberColumn, TextColumn, OriginalColumn, LineColumn};
        ::SendMessageW(list, LVM_SETCOLUMNORDERARRAY, ColumnCount, reinterpret_cast<LPARAM>(order));
        (tab == NamesTab ? nameSearch_ : messageSearch_) = search;
        (tab == NamesTab ? nameList_ : messageList_) = list;
    }
    faceList_ = child(WC_LISTVIEWW, LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | WS_BORDER |
                                        WS_TABSTOP,
                      window_, kFaceListId);
    // Each added bitmap must have exactly this size, so the thumbnails use the same scale.
    faceImages_ = ::ImageList_Create(kScale * kFaceWidth, kScale * kFaceHeight, ILC_COLOR32, kFaceCount, 0);
    ::SendMessageW(faceList_, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(faceImages_));
    paletteView_ = child(WC_STATICW, SS_BITMAP, window_);
    // Created directly because child offers no extended style. The object pointer is stored before
    // the procedure is replaced, so sheetProcedure finds it from its first message on.
    unitSheet_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, kSheetClass, L"", WS_CHILD | WS_VSCROLL, 0, 0, 0, 0, window_,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(unitSheet_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(unitSheet_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sheetProcedure));
    unitLabel_ = child(WC_STATICW, SS_LEFT | SS_NOPREFIX, window_);
    for (int area = 0; area < kAreaCount; ++area) {
        roomLabels_[static_cast<std::size_t>(area)] = child(WC_STATICW, SS_LEFT | SS_NOPREFIX, window_);
        roomBars_[static_cast<std::size_t>(area)] = child(PROGRESS_CLASSW, PBS_SMOOTH, window_);
    }
    sharedLabel_ = child(WC_STATICW, SS_LEFT | SS_NOPREFIX, window_, 0,
                         screenText(messageText(MessageId::AreaFreeRegions)).c_str());
    sharedBar_ = child(kSharedBarClass, 0, window_);
    ::SetWindowLongPtrW(sharedBar_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(sharedBar_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sharedBarProcedure));
    // Runs before the loop below, so that its controls get the font as well, and before selectTab,
    // which shows or hides them.
    buildWorkbench();
    // The pages' controls stand above the tabs, which draw around them.
    ::SetWindowPos(tabs_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (HWND control = ::GetWindow(window_, GW_CHILD); control; control = ::GetWindow(control, GW_HWNDNEXT)) {
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    selectTab(NamesTab);
}

void ViewerWindow::buildWorkbench() {
    // A shorthand for the translated text of a message in the screen's form.
    const auto text = [](MessageId id) { return screenText(messageText(id)); };
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        const bool names = kind == EntryKind::Name;
        // The parts of both pages start disabled. showOriginal enables the filter, loadEditor the
        // editor and previewEdit the Apply button, each once there is something for it to work on.
        EntryEditing& parts = editingOf(kind);
        parts.filter = child(WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, window_,
                             names ? kNameFilterId : kMessageFilterId);
        // The position in the list is cast to EntryShow when the user picks a filter, so the order
        // here must match that enum.
        for (MessageId id : {MessageId::EditFilterAll, MessageId::EditFilterChanged, MessageId::EditFilterUnchanged}) {
            ::SendMessageW(parts.filter, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text(id).c_str()));
        }
        ::SendMessageW(parts.filter, CB_SETCURSEL, 0, 0);
        ::EnableWindow(parts.filter, FALSE);
        parts.progress = child(WC_STATICW, SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, window_);
        parts.editor = child(WC_EDITW,
                             WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP,
                             window_, names ? kNameEditorId : kMessageEditorId);
        ::EnableWindow(parts.editor, FALSE);
        parts.apply = child(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, window_, names ? kNameApplyId : kMessageApplyId,
                            text(MessageId::EditApply).c_str());
        ::EnableWindow(parts.apply, FALSE);
        parts.fault = child(WC_STATICW, SS_LEFT | SS_NOPREFIX, window_);
        parts.room = child(WC_STATICW, SS_LEFT | SS_NOPREFIX, window_);
    }
    findField_ = child(WC_EDITW, WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, window_, kFindFieldId);
    ::SendMessageW(findField_, EM_SETCUEBANNER, TRUE,
                   reinterpret_cast<LPARAM>(text(MessageId::EditFindPlaceholder).c_str()));
    replaceField_ = child(WC_EDITW, WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, window_, kReplaceFieldId);
    ::SendMessageW(replaceField_, EM_SETCUEBANNER, TRUE,
                   reinterpret_cast<LPARAM>(text(MessageId::EditReplacePlaceholder).c_str()));
    findButton_ = child(WC_BUTTONW, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, window_, kFindAllId,
                        text(MessageId::EditFindAll).c_str());
    // Starts disabled; updateButtons enables it when the matches listed belong to the text in the
    // find field.
    replaceAllButton_ = child(WC_BUTTONW, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, window_,
                              kReplaceAllId, text(MessageId::EditReplaceAll).c_str());
    matchCount_ = child(WC_STATICW, WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, window_);
    matchList_ = child(WC_LISTBOXW, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP, window_,
                       kMatchListId);
    replaceFault_ = child(WC_STATICW, SS_LEFT | SS_NOPREFIX, window_);
    const auto button = [&](int id, MessageId label) {
        return child(WC_BUTTONW, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, window_, id, text(label).c_str());
    };
    // Ctrl+Return in an editor applies its text; Return in the find field finds.
    for (HWND field : {nameEditing_.editor, messageEditing_.editor, findField_}) {
        ::SetWindowSubclass(field, keyProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    undoButton_ = button(kUndoId, MessageId::EditUndo);
    redoButton_ = button(kRedoId, MessageId::EditRedo);
    originalButton_ = button(kOriginalId, MessageId::EditOpenOriginal);
    saveButton_ = button(kSaveId, MessageId::EditSave);
}

// Serves both a click on a tab and a jump from the program. TCM_SETCURSEL sends no TCN_SELCHANGE,
// so the call from that notification does not come back here. The page controls are siblings of
// the tab control and not its children, so each one has to be shown or hidden by hand.
void ViewerWindow::selectTab(Tab tab) {
    ::SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    const auto show = [](HWND control, bool shown) { ::ShowWindow(control, shown ? SW_SHOW : SW_HIDE); };
    show(nameSearch_, tab == NamesTab);
    show(nameList_, tab == NamesTab);
    show(messageSearch_, tab == MessagesTab);
    show(messageList_, tab == MessagesTab);
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        const EntryEditing& parts = editingOf(kind);
        for (HWND control : {parts.filter, parts.progress, parts.editor, parts.apply, parts.fault, parts.room}) {
            show(control, tab == tabOf(kind));
        }
    }
    show(faceList_, tab == FacesTab);
    show(paletteView_, tab == FacesTab);
    show(unitSheet_, tab == UnitsTab);
    show(unitLabel_, tab == UnitsTab);
    for (int area = 0; area < kAreaCount; ++area) {
        show(roomLabels_[static_cast<std::size_t>(area)], tab == RoomTab);
        show(roomBars_[static_cast<std::size_t>(area)], tab == RoomTab);
    }
    show(sharedLabel_, tab == RoomTab);
    show(sharedBar_, tab == RoomTab);
}

void ViewerWindow::layOut() {
    RECT client{};
    ::GetClientRect(window_, &client);
    const int margin = 4 * baseWidth_ / 4;
    const int line = 12 * baseHeight_ / 8;
    const int gap = 4 * baseHeight_ / 8;
    const int buttonWidth = 64 * baseWidth_ / 4;
    const int buttonHeight = 14 * baseHeight_ / 8;
    const int width = static_cast<int>(client.right) - 2 * margin;

    // Above the tabs the find bar, with the list of matches and the
    // replace's refusal while there are any.
    int top = margin;
    const int countWidth = 90 * baseWidth_ / 4;
    // What the two buttons, the count and the four gaps leave is split between the two fields. In
    // a narrow window it stops at 0 rather than going negative.
    const int fieldWidth = std::max(0, (width - 2 * buttonWidth - countWidth - 4 * gap) / 2);
    int x = margin;
    for (HWND field : {findField_, replaceField_}) {
        ::MoveWindow(field, x, top + (buttonHeight - line) / 2, fieldWidth, line, TRUE);
        x += fieldWidth + gap;
    }
    for (HWND button : {findButton_, replaceAllButton_}) {
        ::MoveWindow(button, x, top, buttonWidth, buttonHeight, TRUE);
        x += buttonWidth + gap;
    }
    ::MoveWindow(matchCount_, x, top, std::max(0, static_cast<int>(client.right) - margin - x), buttonHeight, TRUE);
    top += buttonHeight + gap;
    // The optional rows take space only while they are shown, and push the tabs down. Code that
    // shows or hides one must call layOut afterwards, as showMatches and replaceAll do.
    if (::IsWindowVisible(matchList_)) {
        ::MoveWindow(matchList_, margin, top, width, 5 * line, TRUE);
        top += 5 * line + gap;
    }
    if (::IsWindowVisible(replaceFault_)) {
        ::MoveWindow(replaceFault_, margin, top, width, 3 * line, TRUE);
        top += 3 * line + gap;
    }

    // Below them the buttons: undo and redo on the left, the original and
    // the save on the right.
    const int buttonsTop = client.bottom - margin - buttonHeight;
    ::MoveWindow(undoButton_, margin, buttonsTop, buttonWidth, buttonHeight, TRUE);
    ::MoveWindow(redoButton_, margin + buttonWidth + gap, buttonsTop, buttonWidth, buttonHeight, TRUE);
    const int wideButton = 90 * baseWidth_ / 4;
    ::MoveWindow(saveButton_, client.right - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight, TRUE);
    ::MoveWindow(originalButton_, client.right - margin - buttonWidth - gap - wideButton, buttonsTop, wideButton,
                 buttonHeight, TRUE);

    // In a very low window the tabs end where they begin, so their height never goes below 0.
    const int tabsBottom = std::max(top, buttonsTop - gap);
    ::MoveWindow(tabs_, margin, top, width, tabsBottom - top, TRUE);
    // Starts as the tab control's rectangle in the window's coordinates; TCM_ADJUSTRECT with FALSE
    // shrinks it to the area inside the tabs. The page controls are placed in the same
    // coordinates, as they share the parent.
    RECT page{margin, top, client.right - margin, tabsBottom};
    ::SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    const int pageWidth = page.right - page.left;
    const int height = page.bottom - page.top;
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) layOutEntryPage(kind, page);
    // Sixteen colours across: 16 * 14 = 224 pixels for the palettes, the rest for the faces.
    const int swatches = 16 * kSwatch;
    ::MoveWindow(faceList_, page.left, page.top, std::max(0, pageWidth - swatches - gap), height, TRUE);
    ::MoveWindow(paletteView_, page.right - swatches, page.top, swatches, kPalettesPerFace * kSwatch, TRUE);
    ::MoveWindow(unitSheet_, page.left, page.top, pageWidth, std::max(0, height - line - gap), TRUE);
    ::MoveWindow(unitLabel_, page.left, page.bottom - line, pageWidth, line, TRUE);
    for (int area = 0; area < kAreaCount; ++area) {
        const int areaTop = page.top + area * (2 * line + gap);
        ::MoveWindow(roomLabels_[static_cast<std::size_t>(area)], page.left, areaTop, pageWidth, line, TRUE);
        ::MoveWindow(roomBars_[static_cast<std::size_t>(area)], page.left, areaTop + line, pageWidth, line, TRUE);
    }
    // The shared bar follows the stacked areas. It gets four lines because paintSharedBar draws
    // the bar, a gap of a third of a line, the legend and the total: with lines of 19 pixels the
    // total ends at 25 + 38 = 63 of 76.
    const int sharedTop = page.top + kAreaCount * (2 * line + gap);
    ::MoveWindow(sharedLabel_, page.left, sharedTop, pageWidth, line, TRUE);
    ::MoveWindow(sharedBar_, page.left, sharedTop + line, pageWidth, 4 * line, TRUE);
    // The sheet's height may have changed, so the position is limited anew and the scroll bar gets
    // its new page size.
    scrollSheet(sheetScroll_);
}

// The search, the filter and the progress line; the list; the editor with
// its Apply button, the fault line and the room line.
void ViewerWindow::layOutEntryPage(EntryKind kind, const RECT& page) {
    const EntryEditing& parts = editingOf(kind);
    const int line = 12 * baseHeight_ / 8;
    const int gap = 4 * baseHeight_ / 8;
    const int width = page.right - page.left;
    const int filterWidth = 70 * baseWidth_ / 4;
    const int progressWidth = 110 * baseWidth_ / 4;
    // The filter and the progress line have fixed widths, and the search field takes what is left
    // of the row.
    const int searchWidth = std::max(0, width - filterWidth - progressWidth - 2 * gap);
    ::MoveWindow(search(tabOf(kind)), page.left, page.top, searchWidth, line, TRUE);
    ::MoveWindow(parts.filter, page.left + searchWidth + gap, page.top - 1, filterWidth, 5 * line, TRUE);
    ::MoveWindow(parts.progress, page.right - progressWidth, page.top, progressWidth, line, TRUE);

    // A name is one line; a message a few.
    const int editorHeight = (kind == EntryKind::Name ? 2 : 5) * baseHeight_ + 8;
    // From here the page is stacked from the bottom up: room line, fault line of two text lines,
    // editor. The list takes whatever height remains between them and the search row.
    const int roomTop = page.bottom - line;
    const int faultTop = roomTop - 2 * line;
    const int editorTop = faultTop - editorHeight;
    const int buttonWidth = 50 * baseWidth_ / 4;
    ::MoveWindow(parts.editor, page.left, editorTop, std::max(0, width - buttonWidth - gap), editorHeight, TRUE);
    ::MoveWindow(parts.apply, page.right - buttonWidth, editorTop, buttonWidth, 14 * baseHeight_ / 8, TRUE);
    ::MoveWindow(parts.fault, page.left, faultTop, width, 2 * line, TRUE);
    ::MoveWindow(parts.room, page.left, roomTop, width, line, TRUE);

    HWND list = this->list(tabOf(kind));
    const int listTop = page.top + line + gap;
    ::MoveWindow(list, page.left, listTop, width, std::max(0, editorTop - gap - listTop), TRUE);
    // The text column (and the original beside it) take the width the number
    // and the line leave.
    RECT inside{};
    ::GetClientRect(list, &inside);
    const auto others = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, NumberColumn, 0) +
                                         ::SendMessageW(list, LVM_GETCOLUMNWIDTH, LineColumn, 0));
    // Keeps back the width of a vertical scroll bar, so that the columns do not run under it, and
    // leaves at least 40 units for the text.
    const int free = std::max(40 * baseWidth_ / 4,
                              static_cast<int>(inside.right) - others - ::GetSystemMetrics(SM_CXVSCROLL));
    // With an original the two columns share the width, and the odd pixel goes to the original:
    // 301 becomes 150 and 151.
    const bool original = bench_->original() != nullptr;
    ::SendMessageW(list, LVM_SETCOLUMNWIDTH, TextColumn, original ? free / 2 : free);
    ::SendMessageW(list, LVM_SETCOLUMNWIDTH, OriginalColumn, original ? free - free / 2 : 0);
}

void ViewerWindow::refresh() {
    // The workbench comes first, since everything below is drawn from it. The editors are emptied
    // with -1, which drops typed text, so a caller that must keep it settles the typing before.
    bench_->reload();
    for (Tab tab : {NamesTab, MessagesTab}) {
        showEntries(tab);
        applySearch(tab);
    }
    showOriginal();
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) loadEditor(kind, -1);
    showMatches();
    refreshFaces();
    refreshUnits();
    refreshRoom();
    updateButtons();
}

// The lists, the editors and the edit history are left alone; only the faces and the room figures
// are read again from the state.
void ViewerWindow::refreshAfterSave() {
    refreshFaces();
    refreshRoom();
}

void ViewerWindow::setHooks(Hooks hooks) {
    hooks_ = std::move(hooks);
    // Whether the original and save buttons are visible depends on their hooks being set.
    updateButtons();
}

void ViewerWindow::setOriginal(std::unique_ptr<EditorState> original) {
    bench_->setOriginal(std::move(original));
    showOriginal();
}

void ViewerWindow::showEntries(Tab tab) {
    const EntryRows& rows = bench_->rows(kindOf(tab));
    ShownTexts& texts = shown(tab);
    // The texts are converted once and kept, so that the virtual list can ask for them at every
    // redraw. cellText looks them up by entry number, so entries() has to run in number order from
    // 0.
    texts.numbers.clear();
    texts.texts.clear();
    texts.lines.clear();
    texts.originals.clear();
    for (const ListedEntry& entry : rows.entries()) {
        texts.numbers.push_back(wideFromUtf8(entry.label));
        // One row an entry: the message's line breaks show as a mark.
        texts.texts.push_back(wideFromUtf8(bench_->shownText(entry.text)));
        texts.lines.push_back(std::to_wstring(entry.exportLine));
        // Without an original this vector stays empty, and cellText answers with an empty text for
        // the column.
        if (rows.hasOriginal()) texts.originals.push_back(wideFromUtf8(bench_->shownText(rows.originalText(entry.number))));
    }
    // The number column as wide as its widest number.
    int widest = 0;
    for (const std::wstring& number : texts.numbers) {
        widest = std::max(widest, static_cast<int>(::SendMessageW(this->list(tab), LVM_GETSTRINGWIDTHW, 0,
                                                                  reinterpret_cast<LPARAM>(number.c_str()))));
    }
    ::SendMessageW(this->list(tab), LVM_SETCOLUMNWIDTH, NumberColumn, widest + 6 * baseWidth_ / 4 + 8);
    ::InvalidateRect(this->list(tab), nullptr, FALSE);
}

void ViewerWindow::applySearch(Tab tab) {
    // Only the rows change here; the cached texts cover every entry, whatever the search hides.
    bench_->rows(kindOf(tab)).setQuery(utf8FromWide(textOf(search(tab))));
    applyFilter(tab);
}

// The rows changed: the list shows them, the entry in the editor selected
// when it is among them.
void ViewerWindow::applyFilter(Tab tab) {
    const EntryRows& rows = bench_->rows(kindOf(tab));
    HWND list = this->list(tab);
    // The state changes below raise LVN_ITEMCHANGED. While the flag is set entrySelected ignores
    // them; otherwise a narrower search would act like a click on a row and load the editor.
    selecting_ = true;
    LVITEMW none{};
    // A state of 0 under this mask, sent for index -1, clears selection and focus on all rows. The
    // row numbers are about to mean other entries.
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    ::SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows.rowCount()), 0);
    // The editor keeps its entry even when the filter hides it; then no row is selected.
    const int number = bench_->editing(kindOf(tab));
    const int row = number >= 0 ? rows.rowOf(number) : -1;
    if (row >= 0) {
        LVITEMW select{};
        select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        select.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&select));
        ::SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    }
    selecting_ = false;
    ::InvalidateRect(list, nullptr, TRUE);
}

int ViewerWindow::visibleRows(Tab tab) const { return bench_->rows(kindOf(tab)).rowCount(); }

const ListedEntry& ViewerWindow::visibleEntry(Tab tab, int row) const { return bench_->rows(kindOf(tab)).entryAt(row); }

std::wstring ViewerWindow::cellText(Tab tab, int row, int column) const {
    const EntryRows& rows = bench_->rows(kindOf(tab));
    // A row outside the present count gets an empty text rather than a wrong entry.
    if (row < 0 || row >= rows.rowCount()) return {};
    // Rows count only what the filter shows, while the caches go by entry number: with entries 4
    // and 9 in view, row 1 reads the texts of entry 9.
    const auto entry = static_cast<std::size_t>(rows.entryAt(row).number);
    const ShownTexts& texts = shown(tab);
    switch (column) {
        case NumberColumn: return texts.numbers[entry];
        case TextColumn: return texts.texts[entry];
        case LineColumn: return texts.lines[entry];
        case OriginalColumn: return entry < texts.originals.size() ? texts.originals[entry] : std::wstring();
        default: return {};
    }
}

void ViewerWindow::selectEntry(EntryRef entry) {
    const Tab tab = tabOf(entry.kind);
    selectTab(tab);
    EntryRows& rows = bench_->rows(entry.kind);
    // The entry may be hidden by the search, by the filter or by both. Emptying the search field
    // raises EN_CHANGE, which runs applySearch; the filter has no such echo when set by the
    // program, so its rows are applied by hand.
    if (rows.rowOf(entry.number) < 0) {
        ::SetWindowTextW(search(tab), L"");  // shows every entry again
        if (rows.show() != EntryShow::All) {
            rows.setShow(EntryShow::All);
            ::SendMessageW(editingOf(entry.kind).filter, CB_SETCURSEL, 0, 0);
            applyFilter(tab);
        }
    }
    // Looked up again because the rows may have just changed. selecting_ is not set for the
    // selection below, so it goes through entrySelected like a click and loads the editor.
    const int row = rows.rowOf(entry.number);
    if (row < 0) return;
    LVITEMW select{};
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(list(tab), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&select));
    ::SendMessageW(list(tab), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// The user selected a row: what was typed for the entry before is taken
// when it encodes, as a translator working down the list expects, and the
// editor takes the entry of the row. A text that would not be written keeps
// the editor on its row unless the user gives it up.
void ViewerWindow::entrySelected(EntryKind kind, int row) {
    if (selecting_) return;
    const EntryRows& rows = bench_->rows(kind);
    if (row < 0 || row >= rows.rowCount()) return;
    const int number = rows.entryAt(row).number;
    // Selecting the row already being edited must not reload the editor, as that would throw away
    // the typing.
    if (number == bench_->editing(kind)) return;
    if (!leaveEditor(kind)) {
        const int kept = bench_->rows(kind).rowOf(bench_->editing(kind));
        HWND entries = list(tabOf(kind));
        // Putting the selection back is not a new choice of the user; without the flag it would
        // enter this method again.
        selecting_ = true;
        LVITEMW select{};
        select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        // The edited entry is filtered out and has no row to return to, so the selection is
        // cleared instead. `select.state` is still 0 at this point.
        if (kept < 0) {
            ::SendMessageW(entries, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&select));
        } else {
            select.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageW(entries, LVM_SETITEMSTATE, static_cast<WPARAM>(kept), reinterpret_cast<LPARAM>(&select));
            ::SendMessageW(entries, LVM_ENSUREVISIBLE, static_cast<WPARAM>(kept), FALSE);
        }
        selecting_ = false;
        ::SetFocus(editingOf(kind).editor);
        return;
    }
    loadEditor(kind, number);
}

bool ViewerWindow::leaveEditor(EntryKind kind) {
    if (bench_->editing(kind) < 0) return true;
    // The workbench decides from the typed text, asking through user_ where it needs an answer.
    // Apply can still fail in applyEdit, and then the editor counts as not left. Discard leaves
    // the typed text in the control; undo, redo and closing reload the editors afterwards.
    switch (bench_->leave(kind, typedText(editingOf(kind).editor), user_)) {
        case EditLeave::Apply: return applyEdit(kind);
        case EditLeave::Discard: return true;
        case EditLeave::Stay: break;
    }
    return false;
}

bool ViewerWindow::settleTyping() {
    // Names come before messages. If the message refuses, a name edit already applied stays
    // applied. False means that the caller must give up what it was about to do.
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        if (!leaveEditor(kind)) return false;
    }
    return true;
}

void ViewerWindow::loadEditor(EntryKind kind, int number) {
    EntryEditing& parts = editingOf(kind);
    // Must precede editorText, which reads the entry now being edited. A number of -1 means no
    // entry: the editor is then disabled.
    bench_->setEditing(kind, number);
    // Setting the text can raise EN_CHANGE, and previewEdit must not treat that as typing.
    loadingEditor_ = true;
    ::SetWindowTextW(parts.editor, editControlText(bench_->editorText(kind)).c_str());
    loadingEditor_ = false;
    ::EnableWindow(parts.editor, number >= 0);
    ::EnableWindow(parts.apply, FALSE);
    ::SetWindowTextW(parts.fault, L"");
    // The figures go back to those of the state, as any preview of earlier typing no longer
    // applies.
    showRoom(measureFill(state_));
    updateButtons();
}

bool ViewerWindow::typingPending() {
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        // Compares contents rather than remembering keystrokes, so typing something and taking it
        // back by hand counts as nothing pending.
        if (bench_->editing(kind) >= 0 && typedText(editingOf(kind).editor) != bench_->editorText(kind)) return true;
    }
    return false;
}

void ViewerWindow::previewEdit(EntryKind kind) {
    // Skips changes made by loadEditor and an editor without an entry.
    if (loadingEditor_ || bench_->editing(kind) < 0) return;
    EntryEditing& parts = editingOf(kind);
    // Nothing is applied here. The preview carries the reason the text would be refused, if any,
    // and the fill as it would be with it, so the fault line, the Apply button and the room bars
    // follow each keystroke.
    const EditPreview preview = bench_->preview(kind, typedText(parts.editor));
    ::SetWindowTextW(parts.fault, preview.refusal ? screenText(failureText(*preview.refusal)).c_str() : L"");
    ::EnableWindow(parts.apply, !preview.refusal);
    showRoom(preview.fill);
    updateButtons();
}

bool ViewerWindow::applyEdit(EntryKind kind) {
    if (bench_->editing(kind) < 0) return false;
    EntryEditing& parts = editingOf(kind);
    auto step = bench_->apply(kind, typedText(parts.editor));
    // On a refusal the typed text stays in the editor and the reason appears below it.
    if (!step) {
        ::SetWindowTextW(parts.fault, screenText(step.message()).c_str());
        return false;
    }
    ::SetWindowTextW(parts.fault, L"");
    ::EnableWindow(parts.apply, FALSE);
    // A step without entries means that the text was taken but altered nothing; lists and title
    // then need no update. The result is still true.
    if (!step->entries.empty()) showStep(*step);
    return true;
}

// The one place where an apply, an undo, a redo or a replace reaches the controls. It refreshes
// the lists the step touched, then the editors, the figures and the buttons, and tells the owner
// last, when the window is consistent again.
void ViewerWindow::showStep(const EditStep& step) {
    bool names = false, messages = false;
    for (const EntryRef& entry : step.entries) {
        names = names || entry.kind == EntryKind::Name;
        messages = messages || entry.kind == EntryKind::Message;
    }
    // Messages show the names they refer to.
    if (names) showEntries(NamesTab);
    if (names || messages) showEntries(MessagesTab);
    // The editors show what the entries now hold.
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        const EntryRef editing{kind, bench_->editing(kind)};
        const bool touched = std::find(step.entries.begin(), step.entries.end(), editing) != step.entries.end();
        // After an apply from the editor its text already matches, and leaving it alone keeps the
        // caret where the user had it. A step from elsewhere, such as a replace, reloads it.
        if (touched && typedText(editingOf(kind).editor) != bench_->editorText(kind)) loadEditor(kind, editing.number);
    }
    showProgress();
    showRoom(measureFill(state_));
    updateButtons();
    edited();
}

// What was typed is the latest change: it becomes an edit first, so that
// the undo takes it back and a redo brings it again.
void ViewerWindow::undo() {
    // settleTyping has to be evaluated first: applying the typed text adds the step that canUndo
    // then finds. With an empty history and something typed, the other order would undo nothing.
    if (!settleTyping() || !bench_->history().canUndo()) return;
    showStep(bench_->undo());
    // Replaces typing that was given up, which is still standing in the control.
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) loadEditor(kind, bench_->editing(kind));
}

void ViewerWindow::redo() {
    // Here too the typing is settled first, since an edit made from it changes what can be redone.
    if (!settleTyping() || !bench_->history().canRedo()) return;
    showStep(bench_->redo());
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) loadEditor(kind, bench_->editing(kind));
}

void ViewerWindow::findAll() {
    // The refusal of an earlier replace is hidden before showMatches, because the layout done
    // there reserves room for whatever is visible.
    bench_->findAll(utf8FromWide(textOf(findField_)));
    ::SetWindowTextW(replaceFault_, L"");
    ::ShowWindow(replaceFault_, SW_HIDE);
    showMatches();
}

void ViewerWindow::showMatches() {
    ::SendMessageW(matchList_, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(matchList_, LB_RESETCONTENT, 0, 0);
    ::SendMessageW(matchList_, LB_INITSTORAGE, bench_->matches().size(), bench_->matches().size() * 64);
    // The list box does not sort, so row n shows match n. The double click relies on this to find
    // the entry.
    for (const ShownMatch& match : bench_->matches()) {
        ::SendMessageW(matchList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideFromUtf8(match.line).c_str()));
    }
    ::SendMessageW(matchList_, WM_SETREDRAW, TRUE, 0);
    // An empty count text hides the list. The layout follows the change of visibility, and the
    // buttons come last because replacing depends on the matches.
    const std::string count = bench_->matchCount();
    ::SetWindowTextW(matchCount_, screenText(count).c_str());
    ::ShowWindow(matchList_, count.empty() ? SW_HIDE : SW_SHOW);
    layOut();
    ::InvalidateRect(matchList_, nullptr, TRUE);
    updateButtons();
}

void ViewerWindow::replaceAll() {
    // The replace works on the matches listed, so the find field must still hold the text they
    // were found with.
    if (!bench_->mayReplace(utf8FromWide(textOf(findField_)))) return;
    // Typed text becomes an edit or is given up before the entries are rewritten under it.
    if (!settleTyping()) return;
    auto step = bench_->replaceAll(utf8FromWide(textOf(replaceField_)));
    if (!step) {
        ::SetWindowTextW(replaceFault_, screenText(step.message()).c_str());
        ::ShowWindow(replaceFault_, SW_SHOW);
        // The refusal has just become visible and needs its lines above the tabs.
        layOut();
        return;
    }
    if (!step->entries.empty()) showStep(*step);
    // The lines changed, so the list is filled again from the workbench.
    showMatches();
}

void ViewerWindow::showOriginal() {
    const bool original = bench_->original() != nullptr;
    for (Tab tab : {NamesTab, MessagesTab}) {
        // Run for each list before applyFilter, since the original's texts and the marking of
        // changed rows both depend on what is loaded now.
        showEntries(tab);
        EntryEditing& parts = editingOf(kindOf(tab));
        ::EnableWindow(parts.filter, original);
        // Changed and unchanged are judged against the original, so without one the filter goes
        // back to its first entry and stays disabled.
        if (!original) ::SendMessageW(parts.filter, CB_SETCURSEL, 0, 0);
        applyFilter(tab);
    }
    // Gives the original's column its width, or takes it away.
    layOut();
    showProgress();
}

void ViewerWindow::showProgress() {
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        ::SetWindowTextW(editingOf(kind).progress, screenText(bench_->progress(kind)).c_str());
    }
}

void ViewerWindow::showEditorRoom(const FillReport& report) {
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        const RoomLine room = roomLine(kind, report);
        // Index 0 is for names and 1 for messages, as WM_CTLCOLORSTATIC reads them. The flag is
        // stored before the text is set, so the repaint already uses the right colour.
        editorFits_[kind == EntryKind::Name ? 0 : 1] = room.fits;
        ::SetWindowTextW(editingOf(kind).room, screenText(room.text).c_str());
    }
}

void ViewerWindow::updateButtons() {
    // A text typed and not applied is the latest change: undo takes it back,
    // and nothing is left to redo once it is applied.
    const bool typing = typingPending();
    ::EnableWindow(undoButton_, bench_->history().canUndo() || typing);
    ::EnableWindow(redoButton_, bench_->history().canRedo() && !typing);
    ::ShowWindow(originalButton_, hooks_.chooseOriginal ? SW_SHOW : SW_HIDE);
    ::ShowWindow(saveButton_, hooks_.save ? SW_SHOW : SW_HIDE);
    ::EnableWindow(replaceAllButton_, bench_->mayReplace(utf8FromWide(textOf(findField_))));
}

void ViewerWindow::edited() {
    if (hooks_.edited) hooks_.edited();
}

// A row whose entry differs from the original's stands out.
LRESULT ViewerWindow::customDraw(EntryKind kind, NMLVCUSTOMDRAW* draw) {
    // Item notifications come only when asked for at the first stage. Any stage other than the two
    // handled here is left to the list.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    const EntryRows& rows = bench_->rows(kind);
    const auto row = static_cast<int>(draw->nmcd.dwItemSpec);
    // The row is checked before entryAt, and only with an original is there anything to differ
    // from.
    if (rows.hasOriginal() && row >= 0 && row < rows.rowCount() && rows.differs(rows.entryAt(row).number)) {
        draw->clrTextBk = kChangedRowColour;
    }
    return CDRF_DODEFAULT;
}

void ViewerWindow::refreshFaces() {
    // Remembered before the items are deleted, so the same face is selected again afterwards. It
    // is -1 when none was, and the first face is used then.
    const auto selected = static_cast<int>(::SendMessageW(faceList_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                          LVNI_SELECTED));
    ::SendMessageW(faceList_, LVM_DELETEALLITEMS, 0, 0);
    ::ImageList_RemoveAll(faceImages_);
    const auto faces = state_.catalogue.faceBlocks();
    for (int face = 0; face < kFaceCount; ++face) {
        const IndexedImage picture = facePngImage(state_.rom, faces, state_.catalogue.paletteBlocks, face);
        // ImageList_Add copies the picture, so the bitmap is deleted in the same pass. The image
        // list was just emptied, so pictures added in this order have the index of their face.
        HBITMAP thumbnail = bitmapOf(pixelsOf(picture, kScale), kScale * picture.width, kScale * picture.height);
        ::ImageList_Add(faceImages_, thumbnail, nullptr);
        ::DeleteObject(thumbnail);
        std::wstring label =
            screenText(messageText(MessageId::ViewerFaceLabel, face, face, faces[static_cast<std::size_t>(face)].index));
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = face;
        item.iImage = face;
        item.pszText = label.data();
        ::SendMessageW(faceList_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    LVITEMW select{};
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    const int shown = selected >= 0 ? selected : 0;
    ::SendMessageW(faceList_, LVM_SETITEMSTATE, static_cast<WPARAM>(shown), reinterpret_cast<LPARAM>(&select));
    ::SendMessageW(faceList_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(shown), FALSE);
    // Called directly, as the palettes must be redrawn from the current data even when the same
    // face stays selected.
    showPalettesOf(shown);
}

void ViewerWindow::showPalettesOf(int face) {
    if (face < 0 || face >= kFaceCount) return;
    const IndexedImage picture =
        facePngImage(state_.rom, state_.catalogue.faceBlocks(), state_.catalogue.paletteBlocks, face);
    const int width = 16 * kSwatch;
    const int height = kPalettesPerFace * kSwatch;
    // White to begin with; the pixels that the cells leave out form the grid.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xFFFFFF);
    for (int row = 0; row < kPalettesPerFace; ++row) {
        for (int n = 0; n < 16; ++n) {
            // The palettes lie one after another in one row of colours: colour 3 of palette 2 is
            // entry 16 * 2 + 3 = 35. An entry beyond the end shows as black.
            const auto entry = static_cast<std::size_t>(16 * row + n);
            const std::uint32_t colour = entry < picture.palette.size() ? bgr(picture.palette[entry]) : 0;
            for (int y = 0; y < kSwatch - 1; ++y) {
                for (int x = 0; x < kSwatch - 1; ++x) {
                    // For palette 1 and colour 2 the first pixel is 14 * 224 + 28 = 3164.
                    pixels[static_cast<std::size_t>((row * kSwatch + y) * width + n * kSwatch + x)] = colour;
                }
            }
        }
    }
    HBITMAP bitmap = bitmapOf(pixels, width, height);
    ::SendMessageW(paletteView_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    // The control already shows the new bitmap, so the old one can go. The last one is deleted by
    // the destructor.
    if (paletteBitmap_) ::DeleteObject(paletteBitmap_);
    paletteBitmap_ = bitmap;
}

void ViewerWindow::refreshUnits() {
    // Kept at its own size and enlarged only when painted, which saves building a pixel array four
    // times as large.
    sheetPixels_ = pixelsOf(unitSheetImage(state_.rom, state_.catalogue.unitBlocks()), 1);
    scrollSheet(sheetScroll_);
    ::InvalidateRect(unitSheet_, nullptr, FALSE);
}

void ViewerWindow::refreshRoom() { showRoom(measureFill(state_)); }

// The bars follow the text being typed: `report` is the fill with it.
void ViewerWindow::showRoom(const FillReport& report) {
    for (int area = 0; area < kAreaCount; ++area) {
        const AreaFill& fill = report.*(kRoomAreas[area].fill);
        const std::wstring text = screenText(messageText(kRoomAreas[area].name)) + L": " +
                                  screenText(messageText(MessageId::ViewerRoomFigures,
                                                         static_cast<long long>(fill.needed),
                                                         static_cast<long long>(fill.room)));
        ::SetWindowTextW(roomLabels_[static_cast<std::size_t>(area)], text.c_str());
        // The range is the room, limited to what a 32-bit bar accepts, and the position stops at
        // the room. An area that needs more therefore shows a full bar, and only the colour and
        // the figures tell it from one that is exactly full.
        HWND bar = roomBars_[static_cast<std::size_t>(area)];
        ::SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(std::min<std::int64_t>(fill.room, INT_MAX)));
        ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::min(fill.needed, fill.room)), 0);
        // An area that does not fit shows in the warning colour.
        ::SendMessageW(bar, PBM_SETSTATE, fill.fits ? PBST_NORMAL : PBST_ERROR, 0);
        ::SendMessageW(bar, PBM_SETBARCOLOR, 0, fill.fits ? CLR_DEFAULT : kOverColour);
    }
    // The shared regions: the room is the same figure in each category's fill.
    sharedParts_.clear();
    sharedFits_ = true;
    long long needed = 0;
    for (const SharedArea& area : kSharedAreas) {
        const AreaFill& fill = report.*(area.fill);
        sharedParts_.push_back({screenText(messageText(area.name)), static_cast<long long>(fill.needed), area.colour});
        needed += fill.needed;
        // One category that does not fit marks the whole shared bar.
        sharedFits_ = sharedFits_ && fill.fits;
    }
    sharedRoom_ = report.faces.room;
    // Rounded down: 900 of 1200 gives 75. It may pass 100 when more is needed than there is, and
    // no room at all gives 0 instead of a division by zero.
    const int percent = sharedRoom_ > 0 ? static_cast<int>(needed * 100 / sharedRoom_) : 0;
    sharedTotal_ = screenText(messageText(MessageId::ViewerSharedTotal, needed, sharedRoom_, percent));
    ::InvalidateRect(sharedBar_, nullptr, TRUE);
    showEditorRoom(report);
}

LRESULT CALLBACK ViewerWindow::sharedBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ViewerWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Only painting is done here. The class brush erases the background beforehand, so showRoom
    // invalidates with erasing on; otherwise old legend texts would show through the transparent
    // new ones.
    if (self && message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC context = ::BeginPaint(window, &paint);
        self->paintSharedBar(window, context);
        ::EndPaint(window, &paint);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The bar, each part in proportion to the room (when together they need more
// than it holds, in proportion to what they need, the room's end marked),
// then the legend and the total below it.
void ViewerWindow::paintSharedBar(HWND bar, HDC context) {
    RECT client{};
    ::GetClientRect(bar, &client);
    const int line = 12 * baseHeight_ / 8;
    RECT frame{0, 0, client.right, line};
    ::FillRect(context, &frame, ::GetSysColorBrush(COLOR_WINDOW));
    long long needed = 0;
    for (const SharedPart& part : sharedParts_) needed += part.bytes;
    // While everything fits, the full width stands for the room, and the rest of the bar stays
    // empty. When it does not, the width stands for the sum needed. 64-bit numbers keep the
    // products below from overflowing.
    const long long scale = std::max(sharedRoom_, needed);
    const long long width = frame.right - 2;
    if (scale > 0) {
        long long before = 0;
        for (const SharedPart& part : sharedParts_) {
            // Both edges come from the running total and not from the single part, so neighbours
            // meet without gaps from rounding. With a width of 300, a room of 1000 and parts of
            // 333, 333 and 100 the edges are 1, 100, 200 and 230.
            RECT piece{1 + static_cast<int>(before * width / scale), 1, 0, frame.bottom - 1};
            before += part.bytes;
            piece.right = 1 + static_cast<int>(before * width / scale);
            HBRUSH brush = ::CreateSolidBrush(sharedFits_ ? part.colour : darker(part.colour));
            ::FillRect(context, &piece, brush);
            ::DeleteObject(brush);
        }
        if (!sharedFits_) {
            // With a room of 1000, 1200 needed and a width of 300 the room ends at 1 + 250 = 251,
            // and the mark covers the pixels 250 to 252.
            const int end = 1 + static_cast<int>(sharedRoom_ * width / scale);
            RECT mark{end - 1, 0, end + 2, frame.bottom};
            HBRUSH brush = ::CreateSolidBrush(kOverColour);
            ::FillRect(context, &mark, brush);
            ::DeleteObject(brush);
        }
    }
    // A brush is made even for the system colour, so that one DeleteObject serves both cases; a
    // brush from GetSysColorBrush must not be deleted.
    HBRUSH edge = ::CreateSolidBrush(sharedFits_ ? ::GetSysColor(COLOR_BTNSHADOW) : kOverColour);
    ::FrameRect(context, &frame, edge);
    ::DeleteObject(edge);

    // The previous font is selected back at the end, since the DC must not be returned with this
    // object's font in it.
    const HGDIOBJ previous = ::SelectObject(context, font_);
    ::SetBkMode(context, TRANSPARENT);
    int x = 0;
    const int top = line + line / 3;
    for (const SharedPart& part : sharedParts_) {
        // Half a line wide and high, centred in its row: for a line of 19 pixels it is 9 pixels,
        // and the text starts 13 pixels after the swatch's left edge.
        RECT swatch{x, top + line / 4, x + line / 2, top + line / 4 + line / 2};
        HBRUSH brush = ::CreateSolidBrush(part.colour);
        ::FillRect(context, &swatch, brush);
        ::DeleteObject(brush);
        x += line / 2 + line / 4;
        const std::wstring text = part.name + L" " + std::to_wstring(part.bytes);
        RECT room{x, top, client.right, top + line};
        ::SetTextColor(context, ::GetSysColor(COLOR_WINDOWTEXT));
        ::DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &room, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        SIZE size{};
        ::GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
        // The next legend entry starts one line height after the measured end of this text.
        x += static_cast<int>(size.cx) + line;
    }
    RECT total{0, top + line, client.right, top + 2 * line};
    ::SetTextColor(context, sharedFits_ ? ::GetSysColor(COLOR_WINDOWTEXT) : kOverColour);
    ::DrawTextW(context, sharedTotal_.c_str(), static_cast<int>(sharedTotal_.size()), &total,
                DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(context, previous);
}

int ViewerWindow::unitAt(POINT point) {
    // The point is in the coordinates of the whole enlarged sheet, so the caller adds the scroll
    // position first.
    const int column = point.x / (kUnitCellSide * kScale);
    const int row = point.y / (kUnitCellSide * kScale);
    // The sign is tested on the point itself: division rounds toward zero, so a position just left
    // of the sheet would otherwise count as column 0.
    if (point.x < 0 || point.y < 0 || column >= kUnitSheetColumns) return -1;
    const int unit = row * kUnitSheetColumns + column;
    // Cells after the last unit belong to none.
    return unit < kUnitCount ? unit : -1;
}

void ViewerWindow::scrollSheet(int to) {
    RECT client{};
    ::GetClientRect(unitSheet_, &client);
    const int total = kScale * kUnitSheetHeight;
    // The inner maximum keeps the upper limit from falling below 0 when the window is taller than
    // the sheet, which std::clamp does not allow. Callers may pass any position.
    sheetScroll_ = std::clamp(to, 0, std::max(0, total - static_cast<int>(client.bottom)));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range includes its last value. For a total of 1000 and a view of 300 it is 0 to 999 with
    // a page of 300, and the thumb stops at 700, the same limit as the clamp above.
    info.nMax = total - 1;
    info.nPage = static_cast<UINT>(client.bottom);
    info.nPos = sheetScroll_;
    ::SetScrollInfo(unitSheet_, SB_VERT, &info, TRUE);
    ::InvalidateRect(unitSheet_, nullptr, FALSE);
}

LRESULT CALLBACK ViewerWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ViewerWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->handle(message, wParam, lParam) : ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ViewerWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: layOut(); return 0;
        // The window is never destroyed here. Typing is settled first and then the hook may
        // object; either one keeps the window open.
        case WM_CLOSE:
            // What was typed goes with the close only as an edit, or given up.
            if (!settleTyping()) return 0;
            // Typing that was given up would still be in the editors when the window is shown
            // again, so they are loaded anew.
            for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) loadEditor(kind, bench_->editing(kind));
            if (hooks_.mayClose && !hooks_.mayClose()) return 0;
            // Opened from the main window it only hides, to come back as it was.
            if (!owner_) closed_ = true;
            ::ShowWindow(window_, SW_HIDE);
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            // Notification codes have meaning only together with the kind of control, so each test
            // below also checks the id.
            if (code == EN_CHANGE) {
                if (id == kNameSearchId) applySearch(NamesTab);
                if (id == kMessageSearchId) applySearch(MessagesTab);
                if (id == kNameEditorId) previewEdit(EntryKind::Name);
                if (id == kMessageEditorId) previewEdit(EntryKind::Message);
                // A replace takes only the matches the list shows.
                if (id == kFindFieldId) updateButtons();
            }
            // The value of CBN_SELCHANGE is also that of LBN_SELCHANGE, which the match list sends
            // on a single click. Without the ids that click would be taken for a filter.
            if (code == CBN_SELCHANGE && (id == kNameFilterId || id == kMessageFilterId)) {
                const EntryKind kind = id == kNameFilterId ? EntryKind::Name : EntryKind::Message;
                const auto shown = static_cast<int>(::SendMessageW(editingOf(kind).filter, CB_GETCURSEL, 0, 0));
                // CB_ERR is -1 and counts as the first choice.
                bench_->rows(kind).setShow(static_cast<EntryShow>(std::max(shown, 0)));
                applyFilter(tabOf(kind));
            }
            if (code == LBN_DBLCLK && id == kMatchListId) {
                // LB_ERR turns into a huge unsigned number and fails the size check.
                const auto row = static_cast<std::size_t>(::SendMessageW(matchList_, LB_GETCURSEL, 0, 0));
                if (row < bench_->matches().size()) selectEntry(bench_->matches()[row].entry);
            }
            // BN_CLICKED is 0, which is also the code that comes with IDCANCEL when
            // IsDialogMessageW translates Escape. That id falls to the default case and does
            // nothing.
            if (code == BN_CLICKED) {
                switch (id) {
                    case kNameApplyId: applyEdit(EntryKind::Name); break;
                    case kMessageApplyId: applyEdit(EntryKind::Message); break;
                    case kFindAllId: findAll(); break;
                    case kReplaceAllId: replaceAll(); break;
                    case kUndoId: undo(); break;
                    case kRedoId: redo(); break;
                    case kOriginalId:
                        if (hooks_.chooseOriginal) {
                            // A null result, as from a cancelled choice, leaves the present
                            // original in place.
                            if (auto original = hooks_.chooseOriginal()) setOriginal(std::move(original));
                        }
                        break;
                    case kSaveId:
                        // What is typed goes into the save, or is given up first.
                        if (settleTyping() && hooks_.save) hooks_.save();
                        break;
                    default: break;
                }
            }
            return 0;
        }
        case WM_CTLCOLORSTATIC: {
            // Faults, and room lines of areas that would not fit, in the warning colour.
            const auto control = reinterpret_cast<HWND>(lParam);
            const auto context = reinterpret_cast<HDC>(wParam);
            const bool warning = control == nameEditing_.fault || control == messageEditing_.fault ||
                                 control == replaceFault_ || (control == nameEditing_.room && !editorFits_[0]) ||
                                 (control == messageEditing_.room && !editorFits_[1]);
            ::SetTextColor(context, warning ? kOverColour : ::GetSysColor(COLOR_WINDOWTEXT));
            ::SetBkColor(context, ::GetSysColor(COLOR_BTNFACE));
            // A system brush, which is not deleted. It paints the same colour as the text
            // background, so the text stands in no box. Disabled edit controls send this message
            // as well and get the same grey.
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE) {
                selectTab(static_cast<Tab>(::SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
            }
            if (header->hwndFrom == nameList_ || header->hwndFrom == messageList_) {
                const Tab tab = header->hwndFrom == nameList_ ? NamesTab : MessagesTab;
                if (header->code == LVN_GETDISPINFOW) {
                    auto* shownItem = reinterpret_cast<NMLVDISPINFOW*>(lParam);
                    if (shownItem->item.mask & LVIF_TEXT) {
                        // The text is a local copy, so it is copied on into the list's own buffer;
                        // lstrcpynW cuts it at cchTextMax and always ends it with a zero.
                        const std::wstring text = cellText(tab, shownItem->item.iItem, shownItem->item.iSubItem);
                        ::lstrcpynW(shownItem->item.pszText, text.c_str(), shownItem->item.cchTextMax);
                    }
                }
                if (header->code == LVN_ITEMCHANGED) {
                    const auto* changed = reinterpret_cast<const NMLISTVIEW*>(lParam);
                    // A move of the selection also reports the row that lost it. Only the change
                    // from unselected to selected counts as a choice.
                    if ((changed->uNewState & LVIS_SELECTED) && !(changed->uOldState & LVIS_SELECTED)) {
                        entrySelected(kindOf(tab), changed->iItem);
                    }
                }
                // In an editor the keys undo the typing; on a list, the edits.
                if (header->code == LVN_KEYDOWN && (::GetKeyState(VK_CONTROL) & 0x8000)) {
                    const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
                    if (key == 'Z') undo();
                    if (key == 'Y') redo();
                }
                if (header->code == NM_CUSTOMDRAW) {
                    // This is a window procedure and not a dialog's, so the return value itself
                    // reaches the list. The 0 below would end the custom drawing at its first
                    // stage.
                    return customDraw(kindOf(tab), reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
                }
            }
            if (header->hwndFrom == faceList_ && header->code == LVN_ITEMCHANGED) {
                const auto* changed = reinterpret_cast<const NMLISTVIEW*>(lParam);
                if ((changed->uNewState & LVIS_SELECTED) && !(changed->uOldState & LVIS_SELECTED)) {
                    showPalettesOf(changed->iItem);
                }
            }
            return 0;
        }
        default: return ::DefWindowProcW(window_, message, wParam, lParam);
    }
}

LRESULT CALLBACK ViewerWindow::keyProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                            DWORD_PTR data) {
    // One procedure serves both editors and the find field; the pointer was handed over with
    // SetWindowSubclass. `kind` has a meaning only when `editor` is true, since for the find field
    // it falls to Message.
    auto* self = reinterpret_cast<ViewerWindow*>(data);
    const bool controlDown = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool editor = control == self->nameEditing_.editor || control == self->messageEditing_.editor;
    const EntryKind kind = control == self->nameEditing_.editor ? EntryKind::Name : EntryKind::Message;
    switch (message) {
        case WM_GETDLGCODE:
            // Return belongs to the find field, not to the window's default button.
            if (control == self->findField_ && lParam &&
                reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN) {
                // Asked for Return alone, so Tab still moves between the controls. lParam is null
                // when the question is not about a particular key, and is tested before use.
                return ::DefSubclassProc(control, message, wParam, lParam) | DLGC_WANTALLKEYS;
            }
            break;
        case WM_KEYDOWN:
            // Plain Return falls through to the editor and starts a new line there.
            if (wParam == VK_RETURN && editor && controlDown) {
                self->applyEdit(kind);
                return 0;
            }
            if (wParam == VK_RETURN && control == self->findField_) {
                self->findAll();
                return 0;
            }
            break;
        case WM_CHAR:
            // The line feed of Ctrl+Return, and the Return of the find field, type nothing.
            if ((editor && wParam == L'\n') || (control == self->findField_ && wParam == L'\r')) return 0;
            break;
        // The subclass must be removed before the control is gone; the message then goes on to the
        // default handling.
        case WM_NCDESTROY: ::RemoveWindowSubclass(control, keyProcedure, id); break;
        default: break;
    }
    return ::DefSubclassProc(control, message, wParam, lParam);
}

LRESULT CALLBACK ViewerWindow::sheetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ViewerWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->handleSheet(window, message, wParam, lParam)
                : ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT ViewerWindow::handleSheet(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC context = ::BeginPaint(sheet, &paint);
            // Until refreshUnits has filled the pixels there is nothing to draw, but BeginPaint
            // and EndPaint must still run, or WM_PAINT would keep coming.
            if (!sheetPixels_.empty()) {
                // The whole sheet at twice its size, moved up by the scroll;
                // the device clips it to the part in view.
                const BITMAPINFO info = topDownInfo(kUnitSheetWidth, kUnitSheetHeight);
                ::StretchDIBits(context, 0, -sheetScroll_, kScale * kUnitSheetWidth, kScale * kUnitSheetHeight, 0, 0,
                                kUnitSheetWidth, kUnitSheetHeight, sheetPixels_.data(), &info, DIB_RGB_COLORS,
                                SRCCOPY);
            }
            ::EndPaint(sheet, &paint);
            return 0;
        }
        case WM_VSCROLL: {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            // SIF_ALL includes the track position. It has 32 bits, while the one in wParam has
            // only 16 and would wrap on a tall sheet.
            info.fMask = SIF_ALL;
            ::GetScrollInfo(sheet, SB_VERT, &info);
            // The steps may lead past either end, as scrollSheet limits the result. Requests not
            // listed leave the position as it is.
            int to = sheetScroll_;
            switch (LOWORD(wParam)) {
                case SB_LINEUP: to -= kScale * kUnitCellSide; break;
                case SB_LINEDOWN: to += kScale * kUnitCellSide; break;
                case SB_PAGEUP: to -= static_cast<int>(info.nPage); break;
                case SB_PAGEDOWN: to += static_cast<int>(info.nPage); break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: to = info.nTrackPos; break;
                default: break;
            }
            scrollSheet(to);
            return 0;
        }
        case WM_MOUSEWHEEL:
            // One notch of 120 moves one row of units, and turning the wheel away from the user
            // moves up. Multiplying before dividing lets finer wheels count: a delta of 30 moves a
            // quarter of a row.
            scrollSheet(sheetScroll_ - GET_WHEEL_DELTA_WPARAM(wParam) * kScale * kUnitCellSide / WHEEL_DELTA);
            return 0;
        case WM_MOUSEMOVE: {
            // Read as signed 16-bit numbers, because positions outside the window are negative.
            // Adding the scroll turns the position in the window into one on the sheet, as unitAt
            // expects.
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) + sheetScroll_};
            const int unit = unitAt(point);
            ::SetWindowTextW(unitLabel_,
                             unit < 0 ? L"" : screenText(messageText(MessageId::ViewerUnitUnderPointer, unit, unit)).c_str());
            // A request for WM_MOUSELEAVE is good for one message only, so each move renews it.
            // Without it the label would keep the last unit after the pointer has left.
            TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, sheet, 0};
            ::TrackMouseEvent(&leave);
            return 0;
        }
        case WM_MOUSELEAVE: ::SetWindowTextW(unitLabel_, L""); return 0;
        default: return ::DefWindowProcW(sheet, message, wParam, lParam);
    }
}

}  // namespace zelm
