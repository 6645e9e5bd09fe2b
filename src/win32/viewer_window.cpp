#include "win32/viewer_window.h"

#include <commctrl.h>

#include <algorithm>

#include "base/messages.h"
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
constexpr int kScale = 2;
constexpr int kSwatch = 14;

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

COLORREF darker(COLORREF colour) {
    return RGB(GetRValue(colour) * 10 / 13, GetGValue(colour) * 10 / 13, GetBValue(colour) * 10 / 13);
}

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
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

HBITMAP bitmapOf(const std::vector<std::uint32_t>& pixels, int width, int height) {
    const BITMAPINFO info = topDownInfo(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
    return bitmap;
}

HWND child(const wchar_t* windowClass, DWORD style, HWND parent, int id = 0, const wchar_t* text = L"") {
    return ::CreateWindowExW(0, windowClass, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
}

void registerClasses() {
    static bool registered = false;
    if (registered) return;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    WNDCLASSEXW viewer{};
    viewer.cbSize = sizeof viewer;
    viewer.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) { return ::DefWindowProcW(w, m, wp, lp); };
    viewer.hInstance = ::GetModuleHandleW(nullptr);
    viewer.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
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
    HDC screen = ::GetDC(nullptr);
    const HGDIOBJ previous = ::SelectObject(screen, font);
    WORD glyph = 0xFFFF;
    const bool found = ::GetGlyphIndicesW(screen, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
                       glyph != 0xFFFF;
    ::SelectObject(screen, previous);
    ::ReleaseDC(nullptr, screen);
    return found;
}

enum ControlId { kTabsId = 10, kNameSearchId, kMessageSearchId, kNameListId, kMessageListId, kFaceListId };

}  // namespace

ViewerWindow::ViewerWindow(const EditorState& state, HWND owner) : state_(state), owner_(owner) {
    registerClasses();
    LOGFONTW face{};
    HDC screen = ::GetDC(nullptr);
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
    baseWidth_ = std::max(1, static_cast<int>((alphabet.cx / 26 + 1) / 2));
    baseHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));

    window_ = ::CreateWindowExW(0, kViewerClass, screenText(messageText(MessageId::ViewerTitle)).c_str(),
                                WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320 * baseWidth_ / 4,
                                240 * baseHeight_ / 8, owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProcedure));
    lineBreakMark_ = fontHasGlyph(font_, L'\u21B5') ? L" \u21B5 " : L" \u2193 ";
    build();
    layOut();
    refresh();
}

ViewerWindow::~ViewerWindow() {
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
    while (!closed_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (::IsDialogMessageW(window_, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void ViewerWindow::build() {
    tabs_ = child(WC_TABCONTROLW, WS_VISIBLE | WS_CLIPSIBLINGS, window_, kTabsId);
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
    const MessageId columns[3] = {MessageId::ViewerColumnNumber, MessageId::ViewerColumnText,
                                  MessageId::ViewerColumnLine};
    for (Tab tab : {NamesTab, MessagesTab}) {
        HWND search = child(WC_EDITW, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, window_,
                            tab == NamesTab ? kNameSearchId : kMessageSearchId);
        ::SendMessageW(search, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(placeholder.c_str()));
        HWND list = child(WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER |
                                            WS_TABSTOP,
                          window_, tab == NamesTab ? kNameListId : kMessageListId);
        ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
        for (int column = 0; column < 3; ++column) {
            std::wstring text = screenText(messageText(columns[column]));
            LVCOLUMNW item{};
            item.mask = LVCF_TEXT | LVCF_WIDTH;
            item.pszText = text.data();
            item.cx = (column == 1 ? 220 : 40) * baseWidth_ / 4;
            ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        }
        (tab == NamesTab ? nameSearch_ : messageSearch_) = search;
        (tab == NamesTab ? nameList_ : messageList_) = list;
    }
    faceList_ = child(WC_LISTVIEWW, LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | WS_BORDER |
                                        WS_TABSTOP,
                      window_, kFaceListId);
    faceImages_ = ::ImageList_Create(kScale * kFaceWidth, kScale * kFaceHeight, ILC_COLOR32, kFaceCount, 0);
    ::SendMessageW(faceList_, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(faceImages_));
    paletteView_ = child(WC_STATICW, SS_BITMAP, window_);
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
    for (HWND control = ::GetWindow(window_, GW_CHILD); control; control = ::GetWindow(control, GW_HWNDNEXT)) {
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    selectTab(NamesTab);
}

void ViewerWindow::selectTab(Tab tab) {
    ::SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    const auto show = [](HWND control, bool shown) { ::ShowWindow(control, shown ? SW_SHOW : SW_HIDE); };
    show(nameSearch_, tab == NamesTab);
    show(nameList_, tab == NamesTab);
    show(messageSearch_, tab == MessagesTab);
    show(messageList_, tab == MessagesTab);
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
    ::MoveWindow(tabs_, margin, margin, client.right - 2 * margin, client.bottom - 2 * margin, TRUE);
    RECT page{margin, margin, client.right - margin, client.bottom - margin};
    ::SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    const int width = page.right - page.left;
    const int height = page.bottom - page.top;
    const int line = 12 * baseHeight_ / 8;
    const int gap = 4 * baseHeight_ / 8;
    for (HWND search : {nameSearch_, messageSearch_}) ::MoveWindow(search, page.left, page.top, width, line, TRUE);
    for (HWND list : {nameList_, messageList_}) {
        ::MoveWindow(list, page.left, page.top + line + gap, width, height - line - gap, TRUE);
        // The text column takes the width the number and the line leave.
        RECT inside{};
        ::GetClientRect(list, &inside);
        const auto others = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) +
                                             ::SendMessageW(list, LVM_GETCOLUMNWIDTH, 2, 0));
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, 1,
                       std::max(40 * baseWidth_ / 4, static_cast<int>(inside.right) - others -
                                                         ::GetSystemMetrics(SM_CXVSCROLL)));
    }
    const int swatches = 16 * kSwatch;
    ::MoveWindow(faceList_, page.left, page.top, std::max(0, width - swatches - gap), height, TRUE);
    ::MoveWindow(paletteView_, page.right - swatches, page.top, swatches, kPalettesPerFace * kSwatch, TRUE);
    ::MoveWindow(unitSheet_, page.left, page.top, width, std::max(0, height - line - gap), TRUE);
    ::MoveWindow(unitLabel_, page.left, page.bottom - line, width, line, TRUE);
    for (int area = 0; area < kAreaCount; ++area) {
        const int top = page.top + area * (2 * line + gap);
        ::MoveWindow(roomLabels_[static_cast<std::size_t>(area)], page.left, top, width, line, TRUE);
        ::MoveWindow(roomBars_[static_cast<std::size_t>(area)], page.left, top + line, width, line, TRUE);
    }
    const int sharedTop = page.top + kAreaCount * (2 * line + gap);
    ::MoveWindow(sharedLabel_, page.left, sharedTop, width, line, TRUE);
    ::MoveWindow(sharedBar_, page.left, sharedTop + line, width, 4 * line, TRUE);
    scrollSheet(sheetScroll_);
}

void ViewerWindow::refresh() {
    setEntries(NamesTab, listNames(state_));
    setEntries(MessagesTab, listMessages(state_));
    refreshFaces();
    refreshUnits();
    refreshRoom();
}

void ViewerWindow::setEntries(Tab tab, std::vector<ListedEntry> entries) {
    EntryList& list = entryList(tab);
    list.entries = std::move(entries);
    list.numbers.clear();
    list.texts.clear();
    list.lines.clear();
    for (const ListedEntry& entry : list.entries) {
        list.numbers.push_back(wideFromUtf8(entry.label));
        // One row an entry: the message's line breaks show as a mark.
        std::wstring text = wideFromUtf8(entry.text);
        for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at)) {
            text.replace(at, 2, lineBreakMark_);
        }
        list.texts.push_back(std::move(text));
        list.lines.push_back(std::to_wstring(entry.exportLine));
    }
    // The number column as wide as its widest number.
    int widest = 0;
    for (const std::wstring& number : list.numbers) {
        widest = std::max(widest, static_cast<int>(::SendMessageW(this->list(tab), LVM_GETSTRINGWIDTHW, 0,
                                                                  reinterpret_cast<LPARAM>(number.c_str()))));
    }
    ::SendMessageW(this->list(tab), LVM_SETCOLUMNWIDTH, 0, widest + 6 * baseWidth_ / 4 + 8);
    applySearch(tab);
}

void ViewerWindow::applySearch(Tab tab) {
    EntryList& list = entryList(tab);
    const int length = ::GetWindowTextLengthW(search(tab));
    std::wstring query(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(search(tab), query.data(), length + 1);
    query.resize(static_cast<std::size_t>(length));
    const std::string utf8Query = utf8FromWide(query);
    list.visible.clear();
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        if (entryMatches(list.entries[i], utf8Query)) list.visible.push_back(static_cast<int>(i));
    }
    ::SendMessageW(this->list(tab), LVM_SETITEMCOUNT, list.visible.size(), 0);
    ::InvalidateRect(this->list(tab), nullptr, TRUE);
}

int ViewerWindow::visibleRows(Tab tab) const { return static_cast<int>(entryList(tab).visible.size()); }

const ListedEntry& ViewerWindow::visibleEntry(Tab tab, int row) const {
    const EntryList& list = entryList(tab);
    return list.entries[static_cast<std::size_t>(list.visible[static_cast<std::size_t>(row)])];
}

void ViewerWindow::refreshFaces() {
    const auto selected = static_cast<int>(::SendMessageW(faceList_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                          LVNI_SELECTED));
    ::SendMessageW(faceList_, LVM_DELETEALLITEMS, 0, 0);
    ::ImageList_RemoveAll(faceImages_);
    const auto faces = state_.catalogue.faceBlocks();
    for (int face = 0; face < kFaceCount; ++face) {
        const IndexedImage picture = facePngImage(state_.rom, faces, state_.catalogue.paletteBlocks, face);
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
    showPalettesOf(shown);
}

void ViewerWindow::showPalettesOf(int face) {
    if (face < 0 || face >= kFaceCount) return;
    const IndexedImage picture =
        facePngImage(state_.rom, state_.catalogue.faceBlocks(), state_.catalogue.paletteBlocks, face);
    const int width = 16 * kSwatch;
    const int height = kPalettesPerFace * kSwatch;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xFFFFFF);
    for (int row = 0; row < kPalettesPerFace; ++row) {
        for (int n = 0; n < 16; ++n) {
            const auto entry = static_cast<std::size_t>(16 * row + n);
            const std::uint32_t colour = entry < picture.palette.size() ? bgr(picture.palette[entry]) : 0;
            for (int y = 0; y < kSwatch - 1; ++y) {
                for (int x = 0; x < kSwatch - 1; ++x) {
                    pixels[static_cast<std::size_t>((row * kSwatch + y) * width + n * kSwatch + x)] = colour;
                }
            }
        }
    }
    HBITMAP bitmap = bitmapOf(pixels, width, height);
    ::SendMessageW(paletteView_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    if (paletteBitmap_) ::DeleteObject(paletteBitmap_);
    paletteBitmap_ = bitmap;
}

void ViewerWindow::refreshUnits() {
    sheetPixels_ = pixelsOf(unitSheetImage(state_.rom, state_.catalogue.unitBlocks()), 1);
    scrollSheet(sheetScroll_);
    ::InvalidateRect(unitSheet_, nullptr, FALSE);
}

void ViewerWindow::refreshRoom() {
    const FillReport report = measureFill(state_);
    for (int area = 0; area < kAreaCount; ++area) {
        const AreaFill& fill = report.*(kRoomAreas[area].fill);
        const std::wstring text = screenText(messageText(kRoomAreas[area].name)) + L": " +
                                  screenText(messageText(MessageId::ViewerRoomFigures,
                                                         static_cast<long long>(fill.needed),
                                                         static_cast<long long>(fill.room)));
        ::SetWindowTextW(roomLabels_[static_cast<std::size_t>(area)], text.c_str());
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
        sharedFits_ = sharedFits_ && fill.fits;
    }
    sharedRoom_ = report.faces.room;
    const int percent = sharedRoom_ > 0 ? static_cast<int>(needed * 100 / sharedRoom_) : 0;
    sharedTotal_ = screenText(messageText(MessageId::ViewerSharedTotal, needed, sharedRoom_, percent));
    ::InvalidateRect(sharedBar_, nullptr, TRUE);
}

LRESULT CALLBACK ViewerWindow::sharedBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ViewerWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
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
    const long long scale = std::max(sharedRoom_, needed);
    const long long width = frame.right - 2;
    if (scale > 0) {
        long long before = 0;
        for (const SharedPart& part : sharedParts_) {
            RECT piece{1 + static_cast<int>(before * width / scale), 1, 0, frame.bottom - 1};
            before += part.bytes;
            piece.right = 1 + static_cast<int>(before * width / scale);
            HBRUSH brush = ::CreateSolidBrush(sharedFits_ ? part.colour : darker(part.colour));
            ::FillRect(context, &piece, brush);
            ::DeleteObject(brush);
        }
        if (!sharedFits_) {
            const int end = 1 + static_cast<int>(sharedRoom_ * width / scale);
            RECT mark{end - 1, 0, end + 2, frame.bottom};
            HBRUSH brush = ::CreateSolidBrush(kOverColour);
            ::FillRect(context, &mark, brush);
            ::DeleteObject(brush);
        }
    }
    HBRUSH edge = ::CreateSolidBrush(sharedFits_ ? ::GetSysColor(COLOR_BTNSHADOW) : kOverColour);
    ::FrameRect(context, &frame, edge);
    ::DeleteObject(edge);

    const HGDIOBJ previous = ::SelectObject(context, font_);
    ::SetBkMode(context, TRANSPARENT);
    int x = 0;
    const int top = line + line / 3;
    for (const SharedPart& part : sharedParts_) {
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
        x += static_cast<int>(size.cx) + line;
    }
    RECT total{0, top + line, client.right, top + 2 * line};
    ::SetTextColor(context, sharedFits_ ? ::GetSysColor(COLOR_WINDOWTEXT) : kOverColour);
    ::DrawTextW(context, sharedTotal_.c_str(), static_cast<int>(sharedTotal_.size()), &total,
                DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(context, previous);
}

int ViewerWindow::unitAt(POINT point) {
    const int column = point.x / (kUnitCellSide * kScale);
    const int row = point.y / (kUnitCellSide * kScale);
    if (point.x < 0 || point.y < 0 || column >= kUnitSheetColumns) return -1;
    const int unit = row * kUnitSheetColumns + column;
    return unit < kUnitCount ? unit : -1;
}

void ViewerWindow::scrollSheet(int to) {
    RECT client{};
    ::GetClientRect(unitSheet_, &client);
    const int total = kScale * kUnitSheetHeight;
    sheetScroll_ = std::clamp(to, 0, std::max(0, total - static_cast<int>(client.bottom)));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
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
        case WM_CLOSE:
            // Opened from the main window it only hides, to come back as it was.
            if (owner_) {
                ::ShowWindow(window_, SW_HIDE);
            } else {
                closed_ = true;
                ::ShowWindow(window_, SW_HIDE);
            }
            return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == EN_CHANGE) {
                if (LOWORD(wParam) == kNameSearchId) applySearch(NamesTab);
                if (LOWORD(wParam) == kMessageSearchId) applySearch(MessagesTab);
            }
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE) {
                selectTab(static_cast<Tab>(::SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
            }
            if ((header->hwndFrom == nameList_ || header->hwndFrom == messageList_) &&
                header->code == LVN_GETDISPINFOW) {
                auto* shown = reinterpret_cast<NMLVDISPINFOW*>(lParam);
                const EntryList& list = entryList(header->hwndFrom == nameList_ ? NamesTab : MessagesTab);
                if ((shown->item.mask & LVIF_TEXT) && shown->item.iItem >= 0 &&
                    shown->item.iItem < static_cast<int>(list.visible.size())) {
                    const auto entry = static_cast<std::size_t>(list.visible[static_cast<std::size_t>(shown->item.iItem)]);
                    const std::wstring& text = shown->item.iSubItem == 0   ? list.numbers[entry]
                                               : shown->item.iSubItem == 1 ? list.texts[entry]
                                                                           : list.lines[entry];
                    ::lstrcpynW(shown->item.pszText, text.c_str(), shown->item.cchTextMax);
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
            info.fMask = SIF_ALL;
            ::GetScrollInfo(sheet, SB_VERT, &info);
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
            scrollSheet(sheetScroll_ - GET_WHEEL_DELTA_WPARAM(wParam) * kScale * kUnitCellSide / WHEEL_DELTA);
            return 0;
        case WM_MOUSEMOVE: {
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) + sheetScroll_};
            const int unit = unitAt(point);
            ::SetWindowTextW(unitLabel_,
                             unit < 0 ? L"" : screenText(messageText(MessageId::ViewerUnitUnderPointer, unit, unit)).c_str());
            TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, sheet, 0};
            ::TrackMouseEvent(&leave);
            return 0;
        }
        case WM_MOUSELEAVE: ::SetWindowTextW(unitLabel_, L""); return 0;
        default: return ::DefWindowProcW(sheet, message, wParam, lParam);
    }
}

}  // namespace zelm
