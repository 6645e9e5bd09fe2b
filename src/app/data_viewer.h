#pragma once
// A read-only view of everything the catalogue holds: names and messages with
// a search field, the faces with their palettes, the sheet of unit graphics
// and how full a save would leave each area. It reads the state each time it
// is refreshed and changes nothing.

#include <QDialog>

#include <vector>

#include "catalogue/editor_state.h"
#include "commands/catalogue_listing.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QTabWidget;
class QTableView;

namespace zelm {

class EntryTableModel;
class UnitSheetView;

class DataViewer : public QDialog {
    Q_OBJECT

public:
    explicit DataViewer(const EditorState& state, QWidget* parent = nullptr);
    ~DataViewer() override;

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
    // One bar for each area: names, palettes, faces, unit graphics, messages.
    const std::vector<QProgressBar*>& roomBars() const { return roomBars_; }

public Q_SLOTS:
    // Reads the catalogue again: after a reload, an import or a change script.
    void refresh();

private:
    QWidget* buildEntryTab(EntryTableModel*& model, QTableView*& table, QLineEdit*& search);
    QWidget* buildFacesTab();
    QWidget* buildUnitsTab();
    QWidget* buildRoomTab();
    void refreshFaces();
    void refreshRoom();
    void showPalettesOf(int face);

    const EditorState& state_;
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
    std::vector<QLabel*> roomLabels_;
};

}  // namespace zelm
