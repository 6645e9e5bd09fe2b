#pragma once
// The data viewer on Windows, with the content of the other desktop front
// end's viewer: names and messages with a search field, the faces with the
// sub-palettes of the selected one, the sheet of unit graphics with the
// number under the pointer, and a bar for each area of what a save needs
// against its room. It is also the translator's workbench that the shared
// front end describes: a name's or message's text edited in place and
// checked as it is typed, beside the original image's text, with find and
// replace, undo and redo, and the save.

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/editor_state.h"
#include "commands/catalogue_listing.h"
#include "front/workbench.h"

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
    ViewerWindow(EditorState& state, HWND owner);
    ~ViewerWindow();
    ViewerWindow(const ViewerWindow&) = delete;
    ViewerWindow& operator=(const ViewerWindow&) = delete;

    HWND window() const { return window_; }
    void show();
    // Reads the catalogue again: after a reload, an import or a change script.
    // The edits made here can no longer be undone.
    void refresh();
    // After a save, which changes no name or message: the edits stay undoable.
    void refreshAfterSave();
    // Both editors leave what was typed there before anything else changes
    // the state: false when one stays (the user kept a text that cannot be
    // written), and then nothing else should happen.
    bool settleTyping();

    // What the owner lets the viewer do beyond its own window: save as the
    // main window saves, load an original image the user picks, say whether
    // the viewer may close, and hear of each edit made here.
    struct Hooks {
        std::function<void()> save;
        std::function<std::unique_ptr<EditorState>()> chooseOriginal;
        std::function<bool()> mayClose;
        std::function<void()> edited;
    };
    void setHooks(Hooks hooks);
    // Whom the viewer asks before it drops a text typed that would not be
    // written; without one, such a text is never dropped.
    void setUserInterface(UserInterface* user) { user_ = user; }
    // The image to show beside the current one; null closes it.
    void setOriginal(std::unique_ptr<EditorState> original);
    const Workbench& workbench() const { return *bench_; }
    // Runs a loop of its own until the viewer is closed (`zelm view`).
    void runUntilClosed();

    HWND tabs() const { return tabs_; }
    void selectTab(Tab tab);
    HWND search(Tab tab) const { return tab == NamesTab ? nameSearch_ : messageSearch_; }
    HWND list(Tab tab) const { return tab == NamesTab ? nameList_ : messageList_; }
    // The rows a list shows now (after its search).
    int visibleRows(Tab tab) const;
    const ListedEntry& visibleEntry(Tab tab, int row) const;
    // The workbench's controls: each list's filter, progress line, editor,
    // Apply button, fault line and room line; the find bar; the buttons.
    struct EntryEditing {
        HWND filter = nullptr, progress = nullptr, editor = nullptr, apply = nullptr, fault = nullptr,
             room = nullptr;
    };
    const EntryEditing& editing(EntryKind kind) const { return kind == EntryKind::Name ? nameEditing_ : messageEditing_; }
    HWND findField() const { return findField_; }
    HWND replaceField() const { return replaceField_; }
    HWND findButton() const { return findButton_; }
    HWND replaceAllButton() const { return replaceAllButton_; }
    HWND matchList() const { return matchList_; }
    HWND matchCount() const { return matchCount_; }
    HWND replaceFault() const { return replaceFault_; }
    HWND undoButton() const { return undoButton_; }
    HWND redoButton() const { return redoButton_; }
    HWND originalButton() const { return originalButton_; }
    HWND saveButton() const { return saveButton_; }
    // Selects an entry in its list (showing every entry of the list if the
    // search or the filter hides it), which puts its text into the editor.
    void selectEntry(EntryRef entry);
    // The text of a row's cell as the list shows it.
    std::wstring cellText(Tab tab, int row, int column) const;
    // The columns of the names and messages.
    enum Column { NumberColumn, TextColumn, LineColumn, OriginalColumn, ColumnCount };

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
    // The rows' texts as the lists show them, made once a change.
    struct ShownTexts {
        std::vector<std::wstring> numbers, texts, lines, originals;
    };

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK sheetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK sharedBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK keyProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);
    void paintSharedBar(HWND bar, HDC context);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleSheet(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam);
    void build();
    void layOut();
    void showEntries(Tab tab);
    void applySearch(Tab tab);
    void applyFilter(Tab tab);
    void buildWorkbench();
    void layOutEntryPage(EntryKind kind, const RECT& page);
    // Whether an editor holds a text other than its entry's.
    bool typingPending();
    EntryEditing& editingOf(EntryKind kind) { return kind == EntryKind::Name ? nameEditing_ : messageEditing_; }
    void entrySelected(EntryKind kind, int row);
    void loadEditor(EntryKind kind, int number);
    void previewEdit(EntryKind kind);
    bool applyEdit(EntryKind kind);
    // The editor leaves its entry: false when it stays, with what was typed.
    bool leaveEditor(EntryKind kind);
    void showStep(const EditStep& step);
    void undo();
    void redo();
    void findAll();
    void replaceAll();
    void showOriginal();
    void showProgress();
    void showEditorRoom(const FillReport& report);
    void updateButtons();
    void edited();
    LRESULT customDraw(EntryKind kind, NMLVCUSTOMDRAW* draw);
    void refreshFaces();
    void showPalettesOf(int face);
    void refreshUnits();
    void refreshRoom();
    void showRoom(const FillReport& report);
    void showMatches();
    void scrollSheet(int to);
    ShownTexts& shown(Tab tab) { return tab == NamesTab ? nameTexts_ : messageTexts_; }
    const ShownTexts& shown(Tab tab) const { return tab == NamesTab ? nameTexts_ : messageTexts_; }
    static EntryKind kindOf(Tab tab) { return tab == NamesTab ? EntryKind::Name : EntryKind::Message; }
    static Tab tabOf(EntryKind kind) { return kind == EntryKind::Name ? NamesTab : MessagesTab; }

    EditorState& state_;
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
    ShownTexts nameTexts_, messageTexts_;
    std::unique_ptr<Workbench> bench_;
    Hooks hooks_;
    UserInterface* user_ = nullptr;
    EntryEditing nameEditing_, messageEditing_;
    HWND findField_ = nullptr, replaceField_ = nullptr, findButton_ = nullptr, replaceAllButton_ = nullptr;
    HWND matchList_ = nullptr, matchCount_ = nullptr, replaceFault_ = nullptr;
    HWND undoButton_ = nullptr, redoButton_ = nullptr, originalButton_ = nullptr, saveButton_ = nullptr;
    bool loadingEditor_ = false;
    bool selecting_ = false;  // the program moves a selection: no edit is taken
    bool editorFits_[2] = {true, true};  // the room line beside each editor
    HIMAGELIST faceImages_ = nullptr;
    HBITMAP paletteBitmap_ = nullptr;
    std::vector<std::uint32_t> sheetPixels_;  // the unit sheet, 32 bits a pixel, top row first
    int sheetScroll_ = 0;
    std::wstring lineBreakMark_;  // a message's line break in its one row
    bool closed_ = false;
};

}  // namespace zelm
