#include "app/data_viewer.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "app/dialog_units.h"
#include "app/ui_text.h"
#include "base/messages.h"
#include "catalogue/rom_writer.h"
#include "graphics/face_graphics.h"
#include "graphics/png_graphics.h"

namespace zelm {

// The rows of one list (names or messages), filtered by what the search
// field holds. The texts are kept as screen text once, so that a search over
// every message takes a few milliseconds.
class EntryTableModel : public QAbstractTableModel {
public:
    enum Column { NumberColumn, TextColumn, LineColumn, ColumnCount };

    explicit EntryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

    void setEntries(std::vector<ListedEntry> entries) {
        beginResetModel();
        entries_ = std::move(entries);
        shownTexts_.clear();
        shownTexts_.reserve(entries_.size());
        for (const ListedEntry& entry : entries_) {
            // One row an entry: the message's line breaks show as a mark.
            QString text = QString::fromStdString(entry.text);
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" \u21B5 "));
            shownTexts_.push_back(text);
        }
        applyFilter();
        endResetModel();
    }

    void setFilter(const QString& query) {
        beginResetModel();
        query_ = query.toStdString();
        applyFilter();
        endResetModel();
    }

    const ListedEntry& entryAt(int row) const { return entries_[static_cast<std::size_t>(visible_[static_cast<std::size_t>(row)])]; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(visible_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
        const int entry = visible_[static_cast<std::size_t>(index.row())];
        const ListedEntry& listed = entries_[static_cast<std::size_t>(entry)];
        switch (index.column()) {
            case NumberColumn: return QString::fromStdString(listed.label);
            case TextColumn:
                return role == Qt::ToolTipRole ? QString::fromStdString(listed.text)
                                               : shownTexts_[static_cast<std::size_t>(entry)];
            case LineColumn: return listed.exportLine;
            default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        switch (section) {
            case NumberColumn: return uiText(messageText(MessageId::ViewerColumnNumber));
            case TextColumn: return uiText(messageText(MessageId::ViewerColumnText));
            case LineColumn: return uiText(messageText(MessageId::ViewerColumnLine));
            default: return {};
        }
    }

private:
    void applyFilter() {
        visible_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entryMatches(entries_[i], query_)) visible_.push_back(static_cast<int>(i));
        }
    }

    std::vector<ListedEntry> entries_;
    std::vector<QString> shownTexts_;
    std::vector<int> visible_;
    std::string query_;
};

// The sheet of every unit graphic at twice its size; tells which graphic the
// pointer is over.
class UnitSheetView : public QWidget {
public:
    static constexpr int kScale = 2;

    explicit UnitSheetView(std::function<void(int)> pointedAt) : pointedAt_(std::move(pointedAt)) {
        setMouseTracking(true);
    }

    void setSheet(QImage sheet) {
        sheet_ = std::move(sheet);
        setFixedSize(sheet_.size() * kScale);
        update();
    }

    // The unit graphic at a point of this widget, or -1 outside every cell.
    static int unitAt(QPoint point) {
        const int column = point.x() / (kUnitCellSide * kScale);
        const int row = point.y() / (kUnitCellSide * kScale);
        if (point.x() < 0 || point.y() < 0 || column >= kUnitSheetColumns) return -1;
        const int unit = row * kUnitSheetColumns + column;
        return unit < kUnitCount ? unit : -1;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(rect(), sheet_);
    }
    void mouseMoveEvent(QMouseEvent* event) override { pointedAt_(unitAt(event->position().toPoint())); }
    void leaveEvent(QEvent*) override { pointedAt_(-1); }

private:
    std::function<void(int)> pointedAt_;
    QImage sheet_;
};

namespace {

QRgb opaque(const Rgb& rgb) { return qRgb(rgb.red, rgb.green, rgb.blue); }

// An indexed picture as the toolkit's image, every colour opaque: colour
// number 0 shows in its colour of the exchange files.
QImage toQImage(const IndexedImage& picture) {
    QImage image(picture.width, picture.height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const Rgb& rgb : picture.palette) colours.push_back(opaque(rgb));
    while (colours.size() < 256) colours.push_back(qRgb(0, 0, 0));
    image.setColorTable(colours);
    for (int y = 0; y < picture.height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < picture.width; ++x) line[x] = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
    }
    return image;
}

// The eight sub-palettes of a face, a row of 16 swatches each.
QImage paletteSwatches(const IndexedImage& face) {
    constexpr int kSwatch = 14;
    QImage image(16 * kSwatch, kPalettesPerFace * kSwatch, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int r = 0; r < kPalettesPerFace; ++r) {
        for (int n = 0; n < 16; ++n) {
            const auto entry = static_cast<std::size_t>(16 * r + n);
            const QColor colour = entry < face.palette.size() ? QColor(opaque(face.palette[entry])) : Qt::black;
            painter.fillRect(n * kSwatch, r * kSwatch, kSwatch - 1, kSwatch - 1, colour);
        }
    }
    return image;
}

struct RoomArea {
    MessageId name;
    AreaFill FillReport::*fill;
};
// The areas that have a room of their own.
constexpr RoomArea kRoomAreas[] = {
    {MessageId::AreaNames, &FillReport::names},
    {MessageId::AreaPalettes, &FillReport::palettes},
};

struct SharedArea {
    MessageId name;
    AreaFill FillReport::*fill;
    QRgb colour;
};
// The categories that share the free regions, in the order the bar draws them.
constexpr SharedArea kSharedAreas[] = {
    {MessageId::InfoFaces, &FillReport::faces, 0xFF3A7BD5},
    {MessageId::InfoUnitGraphics, &FillReport::unitGraphics, 0xFF2E9E5B},
    {MessageId::InfoMessages, &FillReport::messages, 0xFFE0A030},
};

const QColor kOverColour(0xC0, 0x30, 0x30);

int percentOf(long long part, long long whole) {
    return whole > 0 ? static_cast<int>(part * 100 / whole) : 0;
}

}  // namespace

SharedRoomBar::SharedRoomBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SharedRoomBar::setParts(std::vector<Part> parts, long long room, bool fits) {
    parts_ = std::move(parts);
    room_ = room;
    fits_ = fits;
    update();
}

long long SharedRoomBar::needed() const {
    long long total = 0;
    for (const Part& part : parts_) total += part.bytes;
    return total;
}

QSize SharedRoomBar::sizeHint() const { return {200, fontMetrics().height() * 3 / 2}; }

void SharedRoomBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(frame, palette().base());
    // Each part in proportion to the room; when they need more than it holds,
    // in proportion to what they need, with the room's end marked.
    const long long scale = std::max(room_, needed());
    if (scale > 0) {
        long long before = 0;
        for (const Part& part : parts_) {
            const int left = static_cast<int>(before * frame.width() / scale);
            before += part.bytes;
            const int right = static_cast<int>(before * frame.width() / scale);
            painter.fillRect(QRect(frame.left() + left, frame.top(), right - left, frame.height()),
                             fits_ ? part.colour : part.colour.darker(130));
        }
        if (!fits_) {
            const int end = static_cast<int>(room_ * frame.width() / scale);
            painter.fillRect(QRect(frame.left() + end - 1, frame.top(), 3, frame.height()), kOverColour);
        }
    }
    painter.setPen(fits_ ? palette().mid().color() : kOverColour);
    painter.drawRect(frame);
}

DataViewer::DataViewer(const EditorState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setWindowTitle(uiText(messageText(MessageId::ViewerTitle)));
    setFont(dialogFont());
    const DialogUnits units(font());
    resize(units.size(320, 240));

    tabs_ = new QTabWidget(this);
    tabs_->addTab(buildEntryTab(nameModel_, nameTable_, nameSearch_), uiText(messageText(MessageId::ViewerTabNames)));
    tabs_->addTab(buildEntryTab(messageModel_, messageTable_, messageSearch_),
                  uiText(messageText(MessageId::ViewerTabMessages)));
    tabs_->addTab(buildFacesTab(), uiText(messageText(MessageId::ViewerTabFaces)));
    tabs_->addTab(buildUnitsTab(), uiText(messageText(MessageId::ViewerTabUnits)));
    tabs_->addTab(buildRoomTab(), uiText(messageText(MessageId::ViewerTabRoom)));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    refresh();
}

DataViewer::~DataViewer() = default;

QWidget* DataViewer::unitSheet() const { return unitSheet_; }

QWidget* DataViewer::buildEntryTab(EntryTableModel*& model, QTableView*& table, QLineEdit*& search) {
    auto* page = new QWidget(this);
    search = new QLineEdit(page);
    search->setPlaceholderText(uiText(messageText(MessageId::ViewerSearchPlaceholder)));
    search->setClearButtonEnabled(true);
    model = new EntryTableModel(page);
    table = new QTableView(page);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(EntryTableModel::NumberColumn, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(EntryTableModel::TextColumn, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(EntryTableModel::LineColumn, QHeaderView::ResizeToContents);
    EntryTableModel* filtered = model;
    connect(search, &QLineEdit::textChanged, filtered, [filtered](const QString& text) { filtered->setFilter(text); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(search);
    layout->addWidget(table);
    return page;
}

QWidget* DataViewer::buildFacesTab() {
    auto* page = new QWidget(this);
    faceList_ = new QListWidget(page);
    faceList_->setViewMode(QListView::IconMode);
    faceList_->setIconSize(QSize(2 * kFaceWidth, 2 * kFaceHeight));
    faceList_->setResizeMode(QListView::Adjust);
    faceList_->setMovement(QListView::Static);
    faceList_->setUniformItemSizes(true);
    paletteView_ = new QLabel(page);
    paletteView_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    connect(faceList_, &QListWidget::currentRowChanged, this, &DataViewer::showPalettesOf);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(faceList_, 1);
    layout->addWidget(paletteView_);
    return page;
}

QWidget* DataViewer::buildUnitsTab() {
    auto* page = new QWidget(this);
    unitUnderPointer_ = new QLabel(page);
    unitSheet_ = new UnitSheetView([this](int unit) {
        unitUnderPointer_->setText(unit < 0 ? QString() : uiText(messageText(MessageId::ViewerUnitUnderPointer, unit, unit)));
    });
    auto* scroll = new QScrollArea(page);
    scroll->setWidget(unitSheet_);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(scroll, 1);
    layout->addWidget(unitUnderPointer_);
    return page;
}

QWidget* DataViewer::buildRoomTab() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    for (const RoomArea& area : kRoomAreas) {
        auto* bar = new QProgressBar(page);
        bar->setTextVisible(true);
        layout->addWidget(new QLabel(uiText(messageText(area.name)), page));
        layout->addWidget(bar);
        roomBars_.push_back(bar);
    }
    layout->addWidget(new QLabel(uiText(messageText(MessageId::AreaFreeRegions)), page));
    sharedRoomBar_ = new SharedRoomBar(page);
    layout->addWidget(sharedRoomBar_);
    sharedRoomFigures_ = new QLabel(page);
    sharedRoomFigures_->setTextFormat(Qt::RichText);
    layout->addWidget(sharedRoomFigures_);
    layout->addStretch(1);
    return page;
}

void DataViewer::refresh() {
    nameModel_->setEntries(listNames(state_));
    messageModel_->setEntries(listMessages(state_));
    refreshFaces();
    unitSheet_->setSheet(toQImage(unitSheetImage(state_.rom, state_.catalogue.unitBlocks())));
    refreshRoom();
}

void DataViewer::refreshFaces() {
    const int selected = faceList_->currentRow();
    faceList_->clear();
    const auto faces = state_.catalogue.faceBlocks();
    for (int face = 0; face < kFaceCount; ++face) {
        const IndexedImage picture = facePngImage(state_.rom, faces, state_.catalogue.paletteBlocks, face);
        const QPixmap thumbnail = QPixmap::fromImage(toQImage(picture).scaled(2 * kFaceWidth, 2 * kFaceHeight));
        const int faceNumber = faces[static_cast<std::size_t>(face)].index;
        faceList_->addItem(new QListWidgetItem(QIcon(thumbnail),
                                               uiText(messageText(MessageId::ViewerFaceLabel, face, face, faceNumber))));
    }
    faceList_->setCurrentRow(selected >= 0 ? selected : 0);
}

void DataViewer::showPalettesOf(int face) {
    if (face < 0 || face >= kFaceCount) {
        paletteView_->clear();
        return;
    }
    const IndexedImage picture =
        facePngImage(state_.rom, state_.catalogue.faceBlocks(), state_.catalogue.paletteBlocks, face);
    paletteView_->setPixmap(QPixmap::fromImage(paletteSwatches(picture)));
}

void DataViewer::refreshRoom() {
    const FillReport report = measureFill(state_);
    for (std::size_t i = 0; i < roomBars_.size(); ++i) {
        const AreaFill& fill = report.*(kRoomAreas[i].fill);
        QProgressBar* bar = roomBars_[i];
        bar->setRange(0, static_cast<int>(fill.room));
        bar->setValue(static_cast<int>(std::min(fill.needed, fill.room)));
        bar->setFormat(uiText(messageText(MessageId::ViewerRoomFigures, static_cast<long long>(fill.needed),
                                          static_cast<long long>(fill.room))));
        // An area that does not fit shows in the warning colour.
        bar->setStyleSheet(fill.fits ? QString() : QStringLiteral("QProgressBar::chunk { background: #c03030; }"));
    }

    // The shared regions: the room is the same figure in each category's fill.
    std::vector<SharedRoomBar::Part> parts;
    QStringList legend;
    bool fits = true;
    for (const SharedArea& area : kSharedAreas) {
        const AreaFill& fill = report.*(area.fill);
        const QString name = uiText(messageText(area.name));
        parts.push_back({name, fill.needed, QColor::fromRgb(area.colour)});
        legend.push_back(QStringLiteral("<span style=\"color:%1\">\u25A0</span> %2 %3")
                             .arg(QColor::fromRgb(area.colour).name(), name.toHtmlEscaped())
                             .arg(fill.needed));
        fits = fits && fill.fits;
    }
    const long long room = report.faces.room;
    sharedRoomBar_->setParts(std::move(parts), room, fits);
    const long long needed = sharedRoomBar_->needed();
    const QString total = uiText(messageText(MessageId::ViewerSharedTotal, needed, room, percentOf(needed, room)));
    const QString totalLine = fits ? total.toHtmlEscaped()
                                   : QStringLiteral("<span style=\"color:%1\">%2</span>")
                                         .arg(kOverColour.name(), total.toHtmlEscaped());
    sharedRoomFigures_->setText(legend.join(QStringLiteral("&nbsp;&nbsp; ")) + QStringLiteral("<br>") + totalLine);
}

}  // namespace zelm
