#pragma once
// A read-only view of everything the catalogue holds: names and messages with
// a search field, the faces with their palettes, the sheet of unit graphics
// and how full a save would leave each area. It reads the state each time it
// is refreshed and changes nothing.

#include <QColor>
#include <QDialog>
#include <QString>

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
    // A bar for each area of its own (names, palettes), then the shared free
    // regions with the line of their figures.
    const std::vector<QProgressBar*>& roomBars() const { return roomBars_; }
    SharedRoomBar* sharedRoomBar() const { return sharedRoomBar_; }
    QLabel* sharedRoomFigures() const { return sharedRoomFigures_; }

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
    SharedRoomBar* sharedRoomBar_ = nullptr;
    QLabel* sharedRoomFigures_ = nullptr;
};

}  // namespace zelm
