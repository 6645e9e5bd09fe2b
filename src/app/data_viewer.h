#pragma once
// A view of everything the catalogue holds: names and messages with a search
// field, the faces with their palettes, the sheet of unit graphics and how
// full a save would leave each area. Given a state it may change, it is also
// a translator's workbench: a name's or message's text is edited in place,
// checked as it is typed, beside the original image's text when one is open,
// with find and replace, undo and redo, all through the core's edits.

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "catalogue/editor_state.h"
#include "catalogue/rom_writer.h"
#include "commands/catalogue_listing.h"
#include "commands/text_edits.h"
#include "front/start_up.h"
#include "front/user_interface.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;

namespace zelm {

// The free regions that faces, unit graphics and messages share, drawn as one
// bar: a part of its own colour for what each category needs, against the
// regions' room.
class SharedRoomBar : public QWidget {
public:
    struct Part {
        QString name;
        long long bytes = 0;
        QColor colour;
    };

    explicit SharedRoomBar(QWidget* parent);
    void setParts(std::vector<Part> parts, long long room, bool fits);
    const std::vector<Part>& parts() const { return parts_; }
    long long room() const { return room_; }
    long long needed() const;
    bool fits() const { return fits_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<Part> parts_;
    long long room_ = 0;
    bool fits_ = true;
};

class EntryTableModel;
class UnitSheetView;

// The parts of one list of entries (names or messages) that edit it.
struct EntryEditing {
    QComboBox* filter = nullptr;        // every entry, the changed ones, the unchanged ones
    QLabel* progress = nullptr;         // "1,204 of 5,607 messages changed"
    QPlainTextEdit* editor = nullptr;   // the selected entry's text
    QPushButton* apply = nullptr;
    QLabel* fault = nullptr;            // why the text typed would be refused
    QLabel* room = nullptr;             // the area's figures with the text typed
};

class DataViewer : public QDialog {
    Q_OBJECT

public:
    // Shows the state and changes nothing.
    explicit DataViewer(const EditorState& state, QWidget* parent = nullptr);
    // Shows the state and edits its names and messages.
    explicit DataViewer(EditorState& state, QWidget* parent = nullptr);
    ~DataViewer() override;

    // What the owner lets the viewer do beyond its own window: save as the
    // main window saves, load an original image the user picks, and say
    // whether the viewer may close.
    struct Hooks {
        std::function<void()> save;
        std::function<std::unique_ptr<EditorState>()> chooseOriginal;
        std::function<bool()> mayClose;
    };
    void setHooks(Hooks hooks);
    // Whom the viewer asks before it drops a text typed that would not be
    // written; without one, such a text is never dropped.
    void setUserInterface(UserInterface* user) { user_ = user; }
    // The image to show beside the current one; null closes it.
    void setOriginal(std::unique_ptr<EditorState> original);
    bool hasOriginal() const { return original_ != nullptr; }
    bool editable() const { return editable_ != nullptr; }

    // The tabs, in the order they stand.
    enum Tab { NamesTab, MessagesTab, FacesTab, UnitsTab, RoomTab };
    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* nameSearch() const { return nameSearch_; }
    QLineEdit* messageSearch() const { return messageSearch_; }
    QTableView* nameTable() const { return nameTable_; }
    QTableView* messageTable() const { return messageTable_; }
    QListWidget* faceList() const { return faceList_; }
    QLabel* paletteView() const { return paletteView_; }
    QWidget* unitSheet() const;
    QLabel* unitUnderPointer() const { return unitUnderPointer_; }
    // A bar for each area of its own (names, palettes), then the shared free
    // regions with the line of their figures.
    const std::vector<QProgressBar*>& roomBars() const { return roomBars_; }
    SharedRoomBar* sharedRoomBar() const { return sharedRoomBar_; }
    QLabel* sharedRoomFigures() const { return sharedRoomFigures_; }

    // The workbench (only with a state it may change).
    const EntryEditing& editing(EntryKind kind) const { return kind == EntryKind::Name ? nameEditing_ : messageEditing_; }
    QTableView* table(EntryKind kind) const { return kind == EntryKind::Name ? nameTable_ : messageTable_; }
    QLineEdit* findField() const { return findField_; }
    QLineEdit* replaceField() const { return replaceField_; }
    QPushButton* findButton() const { return findButton_; }
    QPushButton* replaceAllButton() const { return replaceAllButton_; }
    QListWidget* matchList() const { return matchList_; }
    QLabel* replaceFault() const { return replaceFault_; }
    QPushButton* undoButton() const { return undoButton_; }
    QPushButton* redoButton() const { return redoButton_; }
    QPushButton* originalButton() const { return originalButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    const TextEditHistory& history() const { return history_; }
    // Selects an entry (showing every entry of its list if the search or the
    // filter hides it) and puts its text into the editor.
    void selectEntry(EntryRef entry);

    // The columns of the names and messages.
    enum Column { NumberColumn, TextColumn, LineColumn, OriginalColumn };

public Q_SLOTS:
    // Reads the catalogue again: after a reload, an import or a change script.
    // The edits made here can no longer be undone.
    void refresh();
    // After a save, which changes no name or message: the edits stay undoable.
    void refreshAfterSave();
    // Makes the editor's text the entry's; false when it is refused.
    bool applyEdit(EntryKind kind);
    // The editor leaves its entry: false when it stays, with what was typed.
    bool leaveEditor(EntryKind kind);
    // Both editors leave what was typed there before anything else changes
    // the state: false when one stays (the user kept a text that cannot be
    // written), and then nothing else should happen.
    bool settleTyping();
    void undo();
    void redo();
    // Lists every match of the find field; the replace then takes them all.
    void findAll();
    bool replaceAll();

Q_SIGNALS:
    // An edit, replace, undo or redo here changed the state.
    void edited();

protected:
    void done(int result) override;
    bool event(QEvent* event) override;

private:
    DataViewer(const EditorState& state, EditorState* editable, QWidget* parent);
    QWidget* buildEntryTab(EntryKind kind, EntryTableModel*& model, QTableView*& table, QLineEdit*& search);
    QWidget* buildEditPane(EntryKind kind, QWidget* page);
    QWidget* buildFindBar();
    QWidget* buildButtonRow();
    QWidget* buildFacesTab();
    QWidget* buildUnitsTab();
    QWidget* buildRoomTab();
    void refreshFaces();
    void refreshRoom();
    void showRoom(const FillReport& report);
    void showPalettesOf(int face);
    EntryTableModel* model(EntryKind kind) const { return kind == EntryKind::Name ? nameModel_ : messageModel_; }
    EntryEditing& editingOf(EntryKind kind) { return kind == EntryKind::Name ? nameEditing_ : messageEditing_; }
    void loadEditor(EntryKind kind, int number);
    void previewEdit(EntryKind kind);
    // Whether an editor holds a text other than its entry's.
    bool typingPending();
    void showStep(const EditStep& step);
    void refreshOriginal();
    void refreshProgress();
    void updateButtons();
    void clearEditors();

    const EditorState& state_;
    EditorState* editable_ = nullptr;
    std::unique_ptr<EditorState> original_;
    TextEditHistory history_;
    Hooks hooks_;
    UserInterface* user_ = nullptr;
    EntryEditing nameEditing_;
    EntryEditing messageEditing_;
    int editingNumber_[2] = {-1, -1};  // the entry in each editor, by kind
    bool loadingEditor_ = false;
    QString shownMatches_;             // the find text whose matches the list shows
    std::vector<EntryRef> matchEntries_;  // the entry of each line of the list
    QLineEdit* findField_ = nullptr;
    bool clearButtonsAdded_ = false;
    QLineEdit* replaceField_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* replaceAllButton_ = nullptr;
    QListWidget* matchList_ = nullptr;
    QLabel* matchCount_ = nullptr;
    QLabel* replaceFault_ = nullptr;
    QPushButton* undoButton_ = nullptr;
    QPushButton* redoButton_ = nullptr;
    QPushButton* originalButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    EntryTableModel* nameModel_ = nullptr;
    EntryTableModel* messageModel_ = nullptr;
    QTableView* nameTable_ = nullptr;
    QTableView* messageTable_ = nullptr;
    QLineEdit* nameSearch_ = nullptr;
    QLineEdit* messageSearch_ = nullptr;
    QListWidget* faceList_ = nullptr;
    QLabel* paletteView_ = nullptr;
    UnitSheetView* unitSheet_ = nullptr;
    QLabel* unitUnderPointer_ = nullptr;
    std::vector<QProgressBar*> roomBars_;
    SharedRoomBar* sharedRoomBar_ = nullptr;
    QLabel* sharedRoomFigures_ = nullptr;
};

}  // namespace zelm
