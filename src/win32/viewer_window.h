#pragma once
// The data viewer on Windows, with the content of the other desktop front
// end's viewer: names and messages with a search field, the faces with the
// sub-palettes of the selected one, the sheet of unit graphics with the
// number under the pointer, and a bar for each area of what a save needs
// against its room. It reads the state at each refresh and changes nothing.

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>
#include <vector>

#include "catalogue/editor_state.h"
#include "commands/catalogue_listing.h"

namespace zelm {

class ViewerWindow {
public:
    // The tabs, in the order they stand.
    enum Tab { NamesTab, MessagesTab, FacesTab, UnitsTab, RoomTab, TabCount };
    // The areas with a room of their own (names, palettes), each with its
    // bar; the categories that share the free regions (faces, unit graphics,
    // messages) stand together in one bar.
    static constexpr int kAreaCount = 2;
    static constexpr int kSharedCount = 3;
    struct SharedPart {
        std::wstring name;
        long long bytes = 0;
        COLORREF colour = 0;
    };

    // owner: the main window, or null for a viewer of its own (`zelm view`).
    ViewerWindow(const EditorState& state, HWND owner);
    ~ViewerWindow();
    ViewerWindow(const ViewerWindow&) = delete;
    ViewerWindow& operator=(const ViewerWindow&) = delete;

    HWND window() const { return window_; }
    void show();
    // Reads the catalogue again: after a reload, an import or a change script.
    void refresh();
    // Runs a loop of its own until the viewer is closed (`zelm view`).
    void runUntilClosed();

    HWND tabs() const { return tabs_; }
    void selectTab(Tab tab);
    HWND search(Tab tab) const { return tab == NamesTab ? nameSearch_ : messageSearch_; }
    HWND list(Tab tab) const { return tab == NamesTab ? nameList_ : messageList_; }
    // The rows a list shows now (after its search).
    int visibleRows(Tab tab) const;
    const ListedEntry& visibleEntry(Tab tab, int row) const;
    HWND faceList() const { return faceList_; }
    HWND unitSheet() const { return unitSheet_; }
    HWND unitUnderPointer() const { return unitLabel_; }
    HWND roomBar(int area) const { return roomBars_[static_cast<std::size_t>(area)]; }
    HWND roomLabel(int area) const { return roomLabels_[static_cast<std::size_t>(area)]; }
    HWND sharedRoomBar() const { return sharedBar_; }
    const std::vector<SharedPart>& sharedParts() const { return sharedParts_; }
    long long sharedRoom() const { return sharedRoom_; }
    bool sharedFits() const { return sharedFits_; }
    // "together N of M bytes (P%)", below the shared bar.
    const std::wstring& sharedTotal() const { return sharedTotal_; }

    // The unit graphic at a point of the sheet (in its pixels, not scrolled), or -1.
    static int unitAt(POINT point);

private:
    struct EntryList {
        std::vector<ListedEntry> entries;
        std::vector<std::wstring> numbers, texts, lines;
        std::vector<int> visible;
    };

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK sheetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK sharedBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paintSharedBar(HWND bar, HDC context);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleSheet(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam);
    void build();
    void layOut();
    void setEntries(Tab tab, std::vector<ListedEntry> entries);
    void applySearch(Tab tab);
    void refreshFaces();
    void showPalettesOf(int face);
    void refreshUnits();
    void refreshRoom();
    void scrollSheet(int to);
    EntryList& entryList(Tab tab) { return tab == NamesTab ? names_ : messages_; }
    const EntryList& entryList(Tab tab) const { return tab == NamesTab ? names_ : messages_; }

    const EditorState& state_;
    HWND owner_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    int baseWidth_ = 6, baseHeight_ = 12;  // the font's dialog base units
    HWND tabs_ = nullptr;
    HWND nameSearch_ = nullptr, messageSearch_ = nullptr;
    HWND nameList_ = nullptr, messageList_ = nullptr;
    HWND faceList_ = nullptr, paletteView_ = nullptr;
    HWND unitSheet_ = nullptr, unitLabel_ = nullptr;
    std::array<HWND, kAreaCount> roomLabels_{}, roomBars_{};
    HWND sharedLabel_ = nullptr, sharedBar_ = nullptr;
    std::vector<SharedPart> sharedParts_;
    long long sharedRoom_ = 0;
    bool sharedFits_ = true;
    std::wstring sharedTotal_;
    EntryList names_, messages_;
    HIMAGELIST faceImages_ = nullptr;
    HBITMAP paletteBitmap_ = nullptr;
    std::vector<std::uint32_t> sheetPixels_;  // the unit sheet, 32 bits a pixel, top row first
    int sheetScroll_ = 0;
    std::wstring lineBreakMark_;  // a message's line break in its one row
    bool closed_ = false;
};

}  // namespace zelm
