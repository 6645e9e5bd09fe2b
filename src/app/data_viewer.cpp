/*
 * Shows the names, messages, faces, unit graphics and room figures of an EditorState in one tabbed
 * dialog, and lets names and messages be edited when the dialog was built on a state it may
 * change. Both text lists run through a filtering table model whose rows point into its entries by
 * number. Typing passes through previewEdit() to applyEdit(), which records a step in history_;
 * showStep() then carries the step to the lists, the editors and the room figures. Undo, redo,
 * replace, save and close call settleTyping() first, so that pending typing becomes an edit or is
 * given up. After the records are replaced, refresh() has to run, as it drops the history and
 * loads the lists again.
 */
#include "app/data_viewer.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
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
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>

#include "app/dialog_units.h"
#include "app/ui_text.h"
#include "base/cp932.h"
#include "base/messages.h"
#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"
#include "front/file_dialogs.h"
#include "front/workbench.h"
#include "graphics/face_graphics.h"
#include "graphics/png_graphics.h"
#include "text/text_codec.h"

namespace zelm {

// The rows of one list (names or messages), filtered by what the search
// field holds and, beside an original, by whether they changed. A text
// becomes screen text when a row first shows it, and every text is folded for
// the search once, at the first search, so that opening the list costs
// little and a search over every message a few milliseconds.
class EntryTableModel : public QAbstractTableModel {
public:
    // The order is that of the items in the filter box: its index is cast straight to this type,
    // so item 1 has to be Changed and item 2 Unchanged.
    enum class Show { All, Changed, Unchanged };
    static constexpr int kChangedRole = Qt::UserRole + 1;
    // Gives the entry's place in the whole list, not its row. With rows filtered down to entries
    // 2, 5 and 9, row 1 answers 5.
    static constexpr int kNumberRole = Qt::UserRole + 2;

    explicit EntryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

    // The vectors that run beside the entries are sized anew here, since they are read by entry
    // number without a check. The original's texts are left alone and the differences fall back to
    // none, so an open original has to be given again through setOriginal() afterwards, as
    // refresh() does.
    void setEntries(std::vector<ListedEntry> entries) {
        beginResetModel();
        entries_ = std::move(entries);
        shownTexts_.assign(entries_.size(), std::nullopt);
        // Empty means not folded yet: applyFilter() folds the new texts at once if a search is
        // active, otherwise at the next search.
        searchable_.clear();
        differs_.assign(entries_.size(), false);
        applyFilter();
        endResetModel();
    }

    // The original's texts beside these, and which entries differ from it;
    // empty lists close the original.
    void setOriginal(std::vector<ListedEntry> original, std::vector<bool> differs) {
        beginResetModel();
        originalTexts_.clear();
        originalTexts_.reserve(original.size());
        // An original's text is matched to an entry by position alone, so its list has to be in
        // the same order as the entries.
        for (ListedEntry& entry : original) originalTexts_.push_back(std::move(entry.text));
        shownOriginalTexts_.assign(originalTexts_.size(), std::nullopt);
        differs_ = std::move(differs);
        // Makes the flags as many as the entries whatever was handed in. Closing the original
        // passes an empty list, which becomes one false flag per entry; without this applyFilter()
        // and data() would read past the end.
        differs_.resize(entries_.size(), false);
        applyFilter();
        endResetModel();
    }
    bool hasOriginal() const { return !originalTexts_.empty(); }

    void setFilter(const QString& query) {
        beginResetModel();
        query_ = EntryQuery(query.toStdString());
        applyFilter();
        endResetModel();
    }
    void setShow(Show show) {
        beginResetModel();
        show_ = show;
        applyFilter();
        endResetModel();
    }

    // One entry's text after an edit. The rows stay as they are, so that an
    // entry edited out of the filter does not vanish under the pointer; a
    // message's new line breaks move the lines of the later ones.
    void updateEntry(int number, std::string text, bool differs) {
        // The number serves directly as the position in entries_. A negative one becomes a huge
        // unsigned value, so the one comparison below turns away both ends.
        const auto at = static_cast<std::size_t>(number);
        if (at >= entries_.size()) return;
        // Has to be counted before the old text is overwritten. A message going from one line
        // break to three gives 2, and the later entries' export lines grow by 2; taking breaks out
        // gives a negative number and moves them up.
        const int moved = lineBreaks(text) - lineBreaks(entries_[at].text);
        entries_[at].text = std::move(text);
        shownTexts_[at].reset();
        // The folded copy is replaced only where folding has been done. Left stale, the next
        // search would still match the old text.
        if (!searchable_.empty()) searchable_[at] = searchableEntry(entries_[at]);
        differs_[at] = differs;
        if (moved != 0 && hasLineMoves_) {
            for (std::size_t later = at + 1; later < entries_.size(); ++later) entries_[later].exportLine += moved;
        }
        if (visible_.empty()) return;
        // The entry's row, its text and colour, and the lines of the rows after.
        const auto from = std::lower_bound(visible_.begin(), visible_.end(), number);
        // The rows are in ascending entry order, so the search gives the entry's row or, if the
        // filter hides it, the row of the next entry shown. With 2, 5 and 9 shown, number 5 gives
        // row 1, and so does number 4.
        const int row = static_cast<int>(from - visible_.begin());
        const int last = rowCount() - 1;
        if (from != visible_.end() && *from == number) {
            // Two signals with different roles, on purpose: the first makes the view measure the
            // text column again, while the second, about colour alone, spans the whole row and
            // leaves the measured widths of the other columns valid.
            Q_EMIT dataChanged(index(row, TextColumn), index(row, TextColumn), {Qt::DisplayRole, Qt::ToolTipRole});
            Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::BackgroundRole, kChangedRole});
        }
        // If the entry is shown, its own line stays and the moves begin one row below. If it is
        // hidden, the row found already belongs to a later entry and has moved itself. An entry in
        // the last row gives a first row past the last, which the next test drops.
        const int firstMoved = from != visible_.end() && *from == number ? row + 1 : row;
        if (moved != 0 && hasLineMoves_ && firstMoved <= last) {
            Q_EMIT dataChanged(index(firstMoved, LineColumn), index(last, LineColumn), {Qt::DisplayRole});
        }
    }
    // Set for the messages alone; without it the list keeps its line numbers whatever happens to
    // the line breaks.
    void setLineMoves(bool moves) { hasLineMoves_ = moves; }

    const ListedEntry& entryAt(int row) const { return entries_[static_cast<std::size_t>(visible_[static_cast<std::size_t>(row)])]; }
    const std::vector<ListedEntry>& entries() const { return entries_; }
    // Gives -1 for an entry that the search or the filter hides. The binary search relies on
    // applyFilter() adding entries in ascending order.
    int rowOf(int number) const {
        const auto found = std::lower_bound(visible_.begin(), visible_.end(), number);
        return found != visible_.end() && *found == number ? static_cast<int>(found - visible_.begin()) : -1;
    }
    // Counts over the whole list, not the rows shown, so the progress figure does not move with
    // the search.
    int changedCount() const { return static_cast<int>(std::count(differs_.begin(), differs_.end(), true)); }

    int rowCount(const QModelIndex& parent = {}) const override {
        // A table has no rows below a cell, and Qt's models say so by answering 0 for a valid
        // parent.
        return parent.isValid() ? 0 : static_cast<int>(visible_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const int entry = visible_[static_cast<std::size_t>(index.row())];
        const auto at = static_cast<std::size_t>(entry);
        const ListedEntry& listed = entries_[at];
        if (role == kChangedRole) return bool(differs_[at]);
        if (role == kNumberRole) return entry;
        if (role == Qt::BackgroundRole) {
            return hasOriginal() && differs_[at] ? QVariant(QColor(0xFF, 0xF1, 0xC4)) : QVariant();
        }
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        switch (index.column()) {
            case NumberColumn: return QString::fromStdString(listed.label);
            case TextColumn:
                // The tooltip gets the text with its real line breaks, the cell the one-line form
                // kept in shownTexts_.
                return role == Qt::ToolTipRole ? QString::fromStdString(listed.text) : shownText(shownTexts_, at, listed.text);
            case LineColumn: return listed.exportLine;
            case OriginalColumn:
                // The original may hold fewer entries than this list, or none at all; those beyond
                // its end show an empty cell.
                return at < originalTexts_.size() ? shownText(shownOriginalTexts_, at, originalTexts_[at]) : QString();
            default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        switch (section) {
            case NumberColumn: return uiText(messageText(MessageId::ViewerColumnNumber));
            case TextColumn: return uiText(messageText(MessageId::ViewerColumnText));
            case LineColumn: return uiText(messageText(MessageId::ViewerColumnLine));
            case OriginalColumn: return uiText(messageText(MessageId::EditColumnOriginal));
            default: return {};
        }
    }

private:
    // Counts on OriginalColumn being the highest of the viewer's column numbers; a column added
    // after it would not be shown.
    static constexpr int ColumnCount = DataViewer::OriginalColumn + 1;
    static constexpr int NumberColumn = DataViewer::NumberColumn;
    static constexpr int TextColumn = DataViewer::TextColumn;
    static constexpr int LineColumn = DataViewer::LineColumn;
    static constexpr int OriginalColumn = DataViewer::OriginalColumn;

    // One row an entry: the message's line breaks show as a mark.
    static const QString& shownText(std::vector<std::optional<QString>>& shown, std::size_t at, const std::string& text) {
        // A reference into the cache, filled at the first call for this entry. updateEntry()
        // resets it when the text changes, and the setters that replace a list replace its cache
        // as well.
        std::optional<QString>& kept = shown[at];
        if (!kept) {
            kept = QString::fromStdString(text);
            kept->replace(QStringLiteral("\r\n"), QStringLiteral(" \u21B5 "));
        }
        return *kept;
    }
    static int lineBreaks(const std::string& text) {
        int breaks = 0;
        // Counts line feeds, so a carriage return and line feed pair is one break, not two.
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) ++breaks;
        return breaks;
    }

    // Rebuilds the rows from scratch and sends no signal itself. Its callers wrap it in a model
    // reset, without which the view would hold indexes to rows that are gone.
    void applyFilter() {
        visible_.clear();
        visible_.reserve(entries_.size());
        if (!query_.empty() && searchable_.empty()) {
            searchable_.reserve(entries_.size());
            for (const ListedEntry& entry : entries_) searchable_.push_back(searchableEntry(entry));
        }
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            // Without an original the choice has no effect. With one, an entry that differs passes
            // Changed, since true equals true, and fails Unchanged, since true is not false.
            const bool shownByOriginal = show_ == Show::All || !hasOriginal() || differs_[i] == (show_ == Show::Changed);
            // The folded text is touched only for a query that is not empty, which is when the
            // block above has made sure it exists. The order of this test keeps an unfolded list
            // from being read.
            if (shownByOriginal && (query_.empty() || query_.matches(searchable_[i]))) {
                visible_.push_back(static_cast<int>(i));
            }
        }
    }

    std::vector<ListedEntry> entries_;
    mutable std::vector<std::optional<QString>> shownTexts_;  // made when first shown
    std::vector<SearchableEntry> searchable_;                 // made at the first search
    std::vector<std::string> originalTexts_;
    mutable std::vector<std::optional<QString>> shownOriginalTexts_;
    std::vector<bool> differs_;
    // The entry numbers of the rows shown, ascending; updateEntry() and rowOf() search it by
    // halves.
    std::vector<int> visible_;
    EntryQuery query_{std::string_view()};
    Show show_ = Show::All;
    bool hasLineMoves_ = false;
};

// The names or messages as a table. A column sized to its contents is as
// wide as its widest entry of all the rows shown: the widths of the cells'
// texts are estimated from the widths of their characters, and only the
// widest few are laid out as the toolkit would, rather than every row on each
// search and each change.
class EntryTableView : public QTableView {
public:
    // The array starts out as zeros, which would pass for measured widths of 0; -1 marks a
    // character as not measured.
    explicit EntryTableView(QWidget* parent) : QTableView(parent) { advances_.fill(-1); }

    void setModel(QAbstractItemModel* rows) override {
        for (const QMetaObject::Connection& connection : watching_) disconnect(connection);
        watching_.clear();
        widths_.clear();
        // Whatever changes the rows or their texts measures them again. The
        // measures are dropped before the view and its header hear of the
        // change, which they may measure at once.
        if (rows) {
            // Connected both to the signals before a change and to those after it, so that a width
            // measured in between, from rows that are about to go, does not survive.
            const auto forgetAll = [this] { widths_.clear(); };
            watching_ = {
                connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, forgetAll),
                connect(rows, &QAbstractItemModel::layoutAboutToBeChanged, this, forgetAll),
                connect(rows, &QAbstractItemModel::rowsAboutToBeInserted, this, forgetAll),
                connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this, forgetAll),
                connect(rows, &QAbstractItemModel::modelReset, this, forgetAll),
                connect(rows, &QAbstractItemModel::layoutChanged, this, forgetAll),
                connect(rows, &QAbstractItemModel::rowsInserted, this, forgetAll),
                connect(rows, &QAbstractItemModel::rowsRemoved, this, forgetAll),
                connect(rows, &QAbstractItemModel::dataChanged, this,
                        [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                            forgetColumns(topLeft.column(), bottomRight.column(), roles);
                        }),
            };
        }
        // Comes after the connections above because Qt calls slots in the order they were
        // connected. Called earlier, the view and its header would react to a change first and
        // read the old widths.
        QTableView::setModel(rows);
    }

    // The layout asks for the same widths several times over: they are
    // measured once until the rows, their texts or the font change.
    int sizeHintForColumn(int column) const override {
        if (const auto known = widths_.find(column); known != widths_.end()) return known->second;
        const int width = measuredWidth(column);
        widths_.emplace(column, width);
        return width;
    }

protected:
    void changeEvent(QEvent* event) override {
        // A new font or style changes the widths without any change in the rows, so no signal of
        // the model would tell of it.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) widths_.clear();
        QTableView::changeEvent(event);
    }

private:
    // A change of the colours alone, say, leaves every width as it was.
    void forgetColumns(int first, int last, const QList<int>& roles) {
        // By Qt's convention an empty list of roles means that anything may have changed, so it
        // counts as a change of width.
        const bool resizes = roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::FontRole) ||
                             roles.contains(Qt::SizeHintRole) || roles.contains(Qt::DecorationRole);
        if (!resizes) return;
        std::erase_if(widths_, [&](const auto& known) { return known.first >= first && known.first <= last; });
    }

    // Works in two passes: a cheap estimate for each row, then the delegate's exact size hint for
    // the few rows near the widest estimate. It gives -1, as Qt does for no hint, without a model
    // or for a column outside it.
    int measuredWidth(int column) const {
        const QAbstractItemModel* rows = model();
        if (!rows || column < 0 || column >= rows->columnCount()) return -1;
        // Has the style applied before the font is read; otherwise a widget not yet shown could be
        // measured in a font it will not be drawn with.
        ensurePolished();
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // The cached advances belong to one font. They outlive a change of rows, which clears only
        // the column widths, and are dropped here when the font differs.
        if (option.font != measuredFont_) {
            measuredFont_ = option.font;
            advances_.fill(-1);
        }
        const QFontMetrics metrics(option.font);
        const int count = rows->rowCount();
        std::vector<std::pair<int, int>> estimates;  // (estimated width, row)
        estimates.reserve(static_cast<std::size_t>(count));
        int widest = 0;
        for (int row = 0; row < count; ++row) {
            const QModelIndex index = rows->index(row, column);
            const int width = estimatedWidth(metrics, index, option.locale);
            widest = std::max(widest, width);
            estimates.emplace_back(width, row);
        }
        // Kerning and the shaping of a whole text differ from the sum of its
        // characters by a pixel or two.
        constexpr int kSlack = 4;
        constexpr std::size_t kMostLaidOut = 32;
        // Keeps the rows whose estimate lies within the slack. With a widest estimate of 200,
        // those from 196 up go on to be laid out and one of 195 does not.
        std::erase_if(estimates, [&](const auto& estimate) { return estimate.first < widest - kSlack; });
        if (estimates.size() > kMostLaidOut) {
            // Many rows may share the greatest width, as line numbers with equally many digits do,
            // so the exact pass is capped. The pairs sort by width first, which leaves the 32
            // widest estimates in front.
            std::partial_sort(estimates.begin(), estimates.begin() + kMostLaidOut, estimates.end(), std::greater<>());
            estimates.resize(kMostLaidOut);
        }
        int hint = 0;
        for (const auto& [width, row] : estimates) {
            const QModelIndex index = rows->index(row, column);
            hint = std::max(hint, itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
        // The grid line takes one pixel of the column, and a text of the exact width would be cut
        // off by it.
        return showGrid() ? hint + 1 : hint;
    }

    int estimatedWidth(const QFontMetrics& metrics, const QModelIndex& index, const QLocale& locale) const {
        const QVariant value = index.data(Qt::DisplayRole);
        if (value.typeId() == QMetaType::QString) return estimatedWidth(metrics, value.toString());
        // A line number, without making its text: its digits and separators.
        const QString separator = locale.groupSeparator();
        if (value.typeId() == QMetaType::Int && value.toInt() >= 0 && locale.zeroDigit() == QStringLiteral("0") &&
            separator.size() == 1) {
            int width = 0;
            int digits = 0;
            // The test for no digits yet lets 0 run once, so that it counts as one digit rather
            // than as an empty text.
            for (int rest = value.toInt(); digits == 0 || rest > 0; rest /= 10, ++digits) {
                width += advance(metrics, QChar(u'0' + rest % 10));
            }
            if (!(locale.numberOptions() & QLocale::OmitGroupSeparator)) {
                // One separator for each full group of three behind the leading digits: 1234567
                // has seven digits and gives 2, while 123 gives 0.
                width += (digits - 1) / 3 * advance(metrics, separator.front());
            }
            return width;
        }
        // Whatever is neither a text nor a plain number is measured as the delegate would write
        // it. The cast may find another kind of delegate, and then the value's own text has to do.
        auto* delegate = qobject_cast<QStyledItemDelegate*>(itemDelegateForIndex(index));
        return estimatedWidth(metrics, delegate ? delegate->displayText(value, locale) : value.toString());
    }

    int estimatedWidth(const QFontMetrics& metrics, const QString& text) const {
        int width = 0;
        for (const QChar c : text) width += advance(metrics, c);
        return width;
    }

    int advance(const QFontMetrics& metrics, QChar c) const {
        const char16_t code = c.unicode();
        // Only the first 128 codes are cached; the characters of other scripts are measured at
        // each call. The check also keeps the index inside the array.
        if (code >= kAdvanceCacheSize) return metrics.horizontalAdvance(c);
        int& cached = advances_[code];
        if (cached < 0) cached = metrics.horizontalAdvance(c);
        return cached;
    }

    // The advances of the characters of numbers and labels in the font last
    // measured; -1 where not yet measured.
    static constexpr char16_t kAdvanceCacheSize = 128;
    mutable QFont measuredFont_;
    mutable std::array<int, kAdvanceCacheSize> advances_{};
    mutable std::map<int, int> widths_;  // by column
    std::vector<QMetaObject::Connection> watching_;
};

// The sheet of every unit graphic at twice its size; tells which graphic the
// pointer is over.
class UnitSheetView : public QWidget {
public:
    static constexpr int kScale = 2;

    explicit UnitSheetView(std::function<void(int)> pointedAt) : pointedAt_(std::move(pointedAt)) {
        // Without mouse tracking Qt sends move events only while a button is held, and the label
        // below the sheet would not follow the pointer.
        setMouseTracking(true);
    }

    // The sheet is made by `make` when it is first drawn: a viewer opened on
    // the names waits for none of it.
    void setSheet(std::function<QImage()> make) {
        make_ = std::move(make);
        // The null image makes the next paint call the new maker. That maker may run much later
        // than this call, so what it refers to has to live as long as this widget.
        sheet_ = QImage();
        setFixedSize(QSize(kUnitSheetWidth, kUnitSheetHeight) * kScale);
        update();
    }

    // The unit graphic at a point of this widget, or -1 outside every cell.
    static int unitAt(QPoint point) {
        const int column = point.x() / (kUnitCellSide * kScale);
        const int row = point.y() / (kUnitCellSide * kScale);
        // Integer division rounds towards zero, so a point at -1 would land in column 0 and has to
        // be caught by its sign. A point right of the last column would otherwise count as a unit
        // at the start of the next row.
        if (point.x() < 0 || point.y() < 0 || column >= kUnitSheetColumns) return -1;
        const int unit = row * kUnitSheetColumns + column;
        // The last row of the sheet may be partly empty; its cells beyond the last unit count as
        // outside.
        return unit < kUnitCount ? unit : -1;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (sheet_.isNull() && make_) sheet_ = make_();
        QPainter painter(this);
        // Drawing into the whole widget stretches the sheet to the size set in setSheet(), which
        // is kScale times its own.
        painter.drawImage(rect(), sheet_);
    }
    void mouseMoveEvent(QMouseEvent* event) override { pointedAt_(unitAt(event->position().toPoint())); }
    void leaveEvent(QEvent*) override { pointedAt_(-1); }

private:
    std::function<void(int)> pointedAt_;
    std::function<QImage()> make_;
    QImage sheet_;
};

// A face of the list, drawn when the list first shows it (or is asked for
// its icon) rather than all of them when the viewer opens.
class FaceItem : public QListWidgetItem {
public:
    FaceItem(const QString& label, std::function<QIcon()> draw) : QListWidgetItem(label), draw_(std::move(draw)) {}

    QVariant data(int role) const override {
        if (role != Qt::DecorationRole) return QListWidgetItem::data(role);
        if (draw_) {
            icon_ = draw_();
            // Marks the icon as drawn and frees what the function captured. Later calls answer
            // from icon_, so a face whose picture changed needs a new item.
            draw_ = nullptr;
        }
        return icon_;
    }

private:
    mutable std::function<QIcon()> draw_;
    mutable QIcon icon_;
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
    // The table was filled up to 256 colours because a pixel is one byte: whatever number it holds
    // then finds a colour, even past the end of the picture's own palette.
    image.setColorTable(colours);
    for (int y = 0; y < picture.height; ++y) {
        uchar* line = image.scanLine(y);
        // Copied row by row because QImage pads its rows to a multiple of four bytes, while the
        // picture's pixels follow each other without gaps. A picture 6 wide takes 8 bytes a row in
        // the one and 6 in the other.
        for (int x = 0; x < picture.width; ++x) line[x] = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
    }
    return image;
}

// The eight sub-palettes of a face, a row of 16 swatches each.
QImage paletteSwatches(const IndexedImage& face) {
    constexpr int kSwatch = 14;
    QImage image(16 * kSwatch, kPalettesPerFace * kSwatch, QImage::Format_RGB32);
    image.fill(Qt::black);  // the lines between the swatches; a new image holds whatever its memory held
    QPainter painter(&image);
    for (int r = 0; r < kPalettesPerFace; ++r) {
        for (int n = 0; n < 16; ++n) {
            const auto entry = static_cast<std::size_t>(16 * r + n);
            // A palette with fewer entries than the grid has places shows black there instead of
            // being read past its end.
            const QColor colour = entry < face.palette.size() ? QColor(opaque(face.palette[entry])) : Qt::black;
            // Swatches stand 14 pixels apart but are 13 wide and high, which leaves the black line
            // between them. Swatch 3 of row 2 is palette entry 35, at x 42 and y 28.
            painter.fillRect(n * kSwatch, r * kSwatch, kSwatch - 1, kSwatch - 1, colour);
        }
    }
    return image;
}

// Names a figure of the report by a pointer to its member, so that showRoom() can fill its bars in
// a loop. The bars are created in the order of the table below and matched to it by position.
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

// The style sheets in this code write the same colour out as #c03030, so a change here has to be
// made there too.
const QColor kOverColour(0xC0, 0x30, 0x30);

// A style sheet set again, even the same, polishes the widget anew and lays
// out the window: the bars and labels set theirs only when it changes.
void setStyleSheetOf(QWidget* widget, const QString& sheet) {
    if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
}

int percentOf(long long part, long long whole) {
    // Rounds down, so 2 of 3 gives 66, and goes over 100 when more is needed than there is room:
    // 1200 of 1000 gives 120. No room at all gives 0 instead of a division by zero.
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
    // An outline drawn with a one pixel pen reaches one pixel past the rectangle's width and
    // height, so the frame is made smaller to keep its right and bottom lines inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(frame, palette().base());
    // Each part in proportion to the room; when they need more than it holds,
    // in proportion to what they need, with the room's end marked.
    const long long scale = std::max(room_, needed());
    if (scale > 0) {
        long long before = 0;
        for (const Part& part : parts_) {
            // Both edges come from running totals instead of a width rounded for each part, so a
            // part starts exactly where the last one ended. With a room of 1000, parts of 600, 300
            // and 300 and a frame 240 wide, the scale is 1200 and the edges fall at 0, 120, 180
            // and 240.
            const int left = static_cast<int>(before * frame.width() / scale);
            before += part.bytes;
            const int right = static_cast<int>(before * frame.width() / scale);
            painter.fillRect(QRect(frame.left() + left, frame.top(), right - left, frame.height()),
                             fits_ ? part.colour : part.colour.darker(130));
        }
        if (!fits_) {
            const int end = static_cast<int>(room_ * frame.width() / scale);
            // Three pixels around the end of the room. In the example of 1200 needed for a room of
            // 1000 on 240 pixels the mark is centred on 200.
            painter.fillRect(QRect(frame.left() + end - 1, frame.top(), 3, frame.height()), kOverColour);
        }
    }
    painter.setPen(fits_ ? palette().mid().color() : kOverColour);
    painter.drawRect(frame);
}

// A const state opens the viewer for reading: editable_ stays null, and the find bar, the edit
// panes and the button row are not built. Code that touches those widgets therefore has to check
// editable_ first.
DataViewer::DataViewer(const EditorState& state, QWidget* parent) : DataViewer(state, nullptr, parent) {}

// Hands over one state twice: changes are written through editable_ and read back through state_,
// so both have to be the same object.
DataViewer::DataViewer(EditorState& state, QWidget* parent) : DataViewer(state, &state, parent) {}

DataViewer::DataViewer(const EditorState& state, EditorState* editable, QWidget* parent)
    : QDialog(parent), state_(state), editable_(editable) {
    setWindowTitle(uiText(messageText(MessageId::ViewerTitle)));
    setFont(dialogFont());
    const DialogUnits units(font());
    resize(units.size(editable_ ? 400 : 320, editable_ ? 300 : 240));

    // selectEntry() picks a tab by NamesTab and MessagesTab, so the order in which the tabs are
    // added has to agree with those numbers.
    tabs_ = new QTabWidget(this);
    tabs_->addTab(buildEntryTab(EntryKind::Name, nameModel_, nameTable_, nameSearch_),
                  uiText(messageText(MessageId::ViewerTabNames)));
    tabs_->addTab(buildEntryTab(EntryKind::Message, messageModel_, messageTable_, messageSearch_),
                  uiText(messageText(MessageId::ViewerTabMessages)));
    tabs_->addTab(buildFacesTab(), uiText(messageText(MessageId::ViewerTabFaces)));
    tabs_->addTab(buildUnitsTab(), uiText(messageText(MessageId::ViewerTabUnits)));
    tabs_->addTab(buildRoomTab(), uiText(messageText(MessageId::ViewerTabRoom)));
    messageModel_->setLineMoves(true);
    auto* layout = new QVBoxLayout(this);
    if (editable_) layout->addWidget(buildFindBar());
    layout->addWidget(tabs_, 1);
    if (editable_) layout->addWidget(buildButtonRow());
    // Has to come last, since it fills widgets from the tabs and, when editing, the button row as
    // well.
    refresh();
}

DataViewer::~DataViewer() = default;

// The search fields get their clear buttons once the window's first picture
// is painted: the buttons' icon is looked up in the desktop's icon theme,
// whose index the toolkit reads at the first such lookup, several
// milliseconds on a display that the window's opening need not wait for.
bool DataViewer::event(QEvent* event) {
    if (event->type() == QEvent::Paint && !clearButtonsAdded_) {
        clearButtonsAdded_ = true;
        // Runs once control is back in the event loop, after this paint is done. Tied to the
        // dialog, so nothing runs if it is gone by then; the find field is missing in a viewer
        // that only reads.
        QTimer::singleShot(0, this, [this] {
            for (QLineEdit* field : {nameSearch_, messageSearch_, findField_}) {
                if (field) field->setClearButtonEnabled(true);
            }
        });
    }
    return QDialog::event(event);
}

QWidget* DataViewer::unitSheet() const { return unitSheet_; }

// Gives the new model, table and search field back through its reference parameters, which are the
// members for this kind. They have to be set before the editing part below, which reaches the
// table through table(kind).
QWidget* DataViewer::buildEntryTab(EntryKind kind, EntryTableModel*& model, QTableView*& table, QLineEdit*& search) {
    auto* page = new QWidget(this);
    search = new QLineEdit(page);
    search->setPlaceholderText(uiText(messageText(MessageId::ViewerSearchPlaceholder)));
    model = new EntryTableModel(page);
    table = new EntryTableView(page);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(NumberColumn, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(TextColumn, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(LineColumn, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(OriginalColumn, QHeaderView::Stretch);
    table->setColumnHidden(OriginalColumn, true);
    // The original stands right beside the text it was translated into.
    table->horizontalHeader()->moveSection(OriginalColumn, TextColumn + 1);
    // A plain copy of the pointer for the lambdas to capture by value, since the parameter is a
    // reference to the caller's variable.
    EntryTableModel* filtered = model;
    connect(search, &QLineEdit::textChanged, filtered, [filtered](const QString& text) { filtered->setFilter(text); });
    auto* top = new QHBoxLayout;
    top->addWidget(search, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(table, 1);
    if (!editable_) return page;

    EntryEditing& parts = editingOf(kind);
    parts.filter = new QComboBox(page);
    // Added in the order of EntryTableModel::Show, to which the box's index is cast.
    for (MessageId id : {MessageId::EditFilterAll, MessageId::EditFilterChanged, MessageId::EditFilterUnchanged}) {
        parts.filter->addItem(uiText(messageText(id)));
    }
    parts.filter->setEnabled(false);
    connect(parts.filter, &QComboBox::currentIndexChanged, filtered, [filtered](int shown) {
        // A combo box reports -1 when it has no current item; that counts as All.
        filtered->setShow(static_cast<EntryTableModel::Show>(std::max(shown, 0)));
    });
    parts.progress = new QLabel(page);
    top->addWidget(parts.filter);
    top->addWidget(parts.progress);
    layout->addWidget(buildEditPane(kind, page));
    // The selection model comes into being with setModel(), so this connection can be made only
    // after it, and a table given another model would need it made again.
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, kind, filtered](const QModelIndex& current) {
                // Moving on takes what was typed when it encodes, as a
                // translator working down the list expects; a text that
                // would not be written keeps the editor on its row unless
                // the user gives it up.
                if (!leaveEditor(kind)) {
                    // The current row has already moved when this signal arrives, so staying means
                    // moving it back to the row of the entry still in the editor.
                    const int row = filtered->rowOf(editingNumber_[static_cast<int>(kind)]);
                    QTableView* view = this->table(kind);
                    {
                        // Moving the row back would otherwise send this same signal again and put
                        // the question of the typed text to the user a second time.
                        const QSignalBlocker blocker(view->selectionModel());
                        if (row < 0) {
                            view->selectionModel()->clear();
                        } else {
                            view->selectionModel()->setCurrentIndex(
                                filtered->index(row, TextColumn),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                        }
                    }
                    // With the signals blocked the view has not heard that the selection moved
                    // back, so it has to be told to draw itself again.
                    view->viewport()->update();
                    editingOf(kind).editor->setFocus();
                    return;
                }
                loadEditor(kind, current.isValid() ? filtered->entryAt(current.row()).number : -1);
            });
    // The filter and the search reset the rows: the selection goes with them.
    connect(filtered, &QAbstractItemModel::modelReset, this, [this, kind, filtered] {
        // A reset leaves the selection empty without a signal for the row, so the editor still
        // holds its entry and any typing. Its row is selected again, with signals blocked so that
        // the editor is not loaded over that typing. If the filter hides the entry, the editor
        // keeps it with no row selected.
        const int number = editingNumber_[static_cast<int>(kind)];
        const int row = number >= 0 ? filtered->rowOf(number) : -1;
        if (row >= 0) {
            const QSignalBlocker blocker(this->table(kind)->selectionModel());
            this->table(kind)->selectRow(row);
        }
    });
    return page;
}

QWidget* DataViewer::buildEditPane(EntryKind kind, QWidget* page) {
    EntryEditing& parts = editingOf(kind);
    auto* pane = new QWidget(page);
    parts.editor = new QPlainTextEdit(pane);
    parts.editor->setTabChangesFocus(true);
    parts.editor->setEnabled(false);
    // A name is one line; a message a few.
    const int lines = kind == EntryKind::Name ? 2 : 5;
    parts.editor->setFixedHeight(parts.editor->fontMetrics().lineSpacing() * lines + 12);
    parts.apply = new QPushButton(uiText(messageText(MessageId::EditApply)), pane);
    parts.apply->setEnabled(false);
    parts.fault = new QLabel(pane);
    parts.fault->setWordWrap(true);
    parts.fault->setTextInteractionFlags(Qt::TextSelectableByMouse);
    parts.fault->setStyleSheet(QStringLiteral("color: #c03030;"));
    parts.room = new QLabel(pane);
    auto* side = new QVBoxLayout;
    side->addWidget(parts.apply);
    side->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(parts.editor, 1);
    row->addLayout(side);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(parts.fault);
    layout->addWidget(parts.room);
    connect(parts.editor, &QPlainTextEdit::textChanged, this, [this, kind] {
        // Filling the editor from loadEditor() sends this signal too; the flag keeps that from
        // being taken for typing.
        if (!loadingEditor_) previewEdit(kind);
    });
    connect(parts.apply, &QPushButton::clicked, this, [this, kind] { applyEdit(kind); });
    auto* applyKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), parts.editor);
    // Limits the key to the editor that has the focus. The two editors own one such shortcut each,
    // and with the wider default they would compete for the same keys.
    applyKey->setContext(Qt::WidgetShortcut);
    connect(applyKey, &QShortcut::activated, this, [this, kind] { applyEdit(kind); });
    return pane;
}

QWidget* DataViewer::buildFindBar() {
    auto* bar = new QWidget(this);
    findField_ = new QLineEdit(bar);
    findField_->setPlaceholderText(uiText(messageText(MessageId::EditFindPlaceholder)));
    replaceField_ = new QLineEdit(bar);
    replaceField_->setPlaceholderText(uiText(messageText(MessageId::EditReplacePlaceholder)));
    findButton_ = new QPushButton(uiText(messageText(MessageId::EditFindAll)), bar);
    replaceAllButton_ = new QPushButton(uiText(messageText(MessageId::EditReplaceAll)), bar);
    replaceAllButton_->setEnabled(false);
    matchCount_ = new QLabel(bar);
    matchList_ = new QListWidget(bar);
    matchList_->setMaximumHeight(matchList_->fontMetrics().lineSpacing() * 6);
    matchList_->hide();
    replaceFault_ = new QLabel(bar);
    replaceFault_->setWordWrap(true);
    replaceFault_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    replaceFault_->setStyleSheet(QStringLiteral("color: #c03030;"));
    replaceFault_->hide();
    auto* fields = new QHBoxLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(findField_, 1);
    fields->addWidget(replaceField_, 1);
    fields->addWidget(findButton_);
    fields->addWidget(replaceAllButton_);
    fields->addWidget(matchCount_);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields);
    layout->addWidget(matchList_);
    layout->addWidget(replaceFault_);
    connect(findButton_, &QPushButton::clicked, this, &DataViewer::findAll);
    connect(findField_, &QLineEdit::returnPressed, this, &DataViewer::findAll);
    // A replace takes only the matches the list shows: a changed find text
    // must be found again first.
    connect(findField_, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(replaceAllButton_, &QPushButton::clicked, this, [this] { replaceAll(); });
    matchList_->setUniformItemSizes(true);
    connect(matchList_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The rows of the list and matchEntries_ are filled together in findAll(), so the row
        // number finds the entry.
        const int row = matchList_->row(item);
        if (row >= 0 && static_cast<std::size_t>(row) < matchEntries_.size()) {
            selectEntry(matchEntries_[static_cast<std::size_t>(row)]);
        }
    });
    return bar;
}

QWidget* DataViewer::buildButtonRow() {
    auto* row = new QWidget(this);
    undoButton_ = new QPushButton(uiText(messageText(MessageId::EditUndo)), row);
    redoButton_ = new QPushButton(uiText(messageText(MessageId::EditRedo)), row);
    originalButton_ = new QPushButton(uiText(messageText(MessageId::EditOpenOriginal)), row);
    saveButton_ = new QPushButton(uiText(messageText(MessageId::EditSave)), row);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in a field
    // could then set off an undo or a save.
    for (QPushButton* button : {undoButton_, redoButton_, originalButton_, saveButton_}) button->setAutoDefault(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(undoButton_);
    layout->addWidget(redoButton_);
    layout->addStretch(1);
    layout->addWidget(originalButton_);
    layout->addWidget(saveButton_);
    connect(undoButton_, &QPushButton::clicked, this, &DataViewer::undo);
    connect(redoButton_, &QPushButton::clicked, this, &DataViewer::redo);
    // In an editor the keys undo the typing; anywhere else, the edits.
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, &DataViewer::undo);
    auto* redoKey = new QShortcut(QKeySequence::Redo, this);
    connect(redoKey, &QShortcut::activated, this, &DataViewer::redo);
    connect(originalButton_, &QPushButton::clicked, this, [this] {
        if (!hooks_.chooseOriginal) return;
        // Nothing chosen leaves the original that is open as it was.
        if (auto original = hooks_.chooseOriginal()) setOriginal(std::move(original));
    });
    connect(saveButton_, &QPushButton::clicked, this, [this] {
        // What is typed goes into the save, or is given up first.
        if (!settleTyping()) return;
        if (hooks_.save) hooks_.save();
    });
    updateButtons();
    return row;
}

void DataViewer::setHooks(Hooks hooks) {
    hooks_ = std::move(hooks);
    // The buttons for the original and for saving show only when their hook is set, so a change of
    // hooks has to reach them.
    updateButtons();
}

// Takes over the original and keeps it for later comparisons; a null pointer closes the one that
// is open.
void DataViewer::setOriginal(std::unique_ptr<EditorState> original) {
    original_ = std::move(original);
    refreshOriginal();
}

void DataViewer::refreshOriginal() {
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        EntryTableModel* entries = model(kind);
        table(kind)->setColumnHidden(OriginalColumn, original_ == nullptr);
        if (!original_) {
            entries->setOriginal({}, {});
        } else {
            // The texts and the flags go in together, so that a filter on changed entries is
            // applied once, to flags that belong to these texts.
            entries->setOriginal(kind == EntryKind::Name ? listNames(*original_) : listMessages(*original_),
                                 differingEntries(state_, *original_, kind));
        }
        if (editable_) {
            EntryEditing& parts = editingOf(kind);
            parts.filter->setEnabled(original_ != nullptr);
            // Back to All, as a box that is disabled but still says Changed would show a filter
            // that has no effect.
            if (!original_) parts.filter->setCurrentIndex(0);
        }
    }
    refreshProgress();
}

void DataViewer::refreshProgress() {
    if (!editable_) return;
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        QLabel* progress = editingOf(kind).progress;
        if (!original_) {
            progress->clear();
            continue;
        }
        progress->setText(uiText(progressLine(kind, model(kind)->changedCount())));
    }
}

void DataViewer::selectEntry(EntryRef entry) {
    tabs_->setCurrentIndex(entry.kind == EntryKind::Name ? NamesTab : MessagesTab);
    EntryTableModel* entries = model(entry.kind);
    // An entry hidden by the search or the filter has no row to select. Clearing both brings it
    // back, and the row is looked up again afterwards because the rows were rebuilt.
    if (entries->rowOf(entry.number) < 0) {
        (entry.kind == EntryKind::Name ? nameSearch_ : messageSearch_)->clear();
        if (editable_) editingOf(entry.kind).filter->setCurrentIndex(0);
    }
    const int row = entries->rowOf(entry.number);
    if (row < 0) return;
    QTableView* view = table(entry.kind);
    // Changes the current row, so the handler in buildEntryTab() first settles the typing in that
    // editor and may put the selection back.
    view->setCurrentIndex(entries->index(row, TextColumn));
    view->scrollTo(entries->index(row, TextColumn));
}

// Puts an entry into the editor of its kind and discards what was typed there; -1 empties and
// disables it. Callers that must not lose typing call leaveEditor() or settleTyping() first.
void DataViewer::loadEditor(EntryKind kind, int number) {
    EntryEditing& parts = editingOf(kind);
    editingNumber_[static_cast<int>(kind)] = number;
    // Setting the text sends textChanged, which would run previewEdit() on a text that nobody
    // typed.
    loadingEditor_ = true;
    parts.editor->setPlainText(number >= 0 ? uiText(editableText(state_, {kind, number})) : QString());
    loadingEditor_ = false;
    parts.editor->setEnabled(number >= 0);
    parts.apply->setEnabled(false);
    parts.fault->clear();
    // Replaces the figures of a preview, which counted the typed text, with those of the state as
    // it is.
    showRoom(measureFill(state_));
    updateButtons();
}

bool DataViewer::typingPending() {
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        const int number = editingNumber_[static_cast<int>(kind)];
        // The stored text goes through the same conversion as in loadEditor(), so an editor that
        // was just loaded compares equal.
        if (number >= 0 && editingOf(kind).editor->toPlainText() != uiText(editableText(state_, {kind, number}))) {
            return true;
        }
    }
    return false;
}

// Runs at each change of the typed text: shows why it would be refused, allows Apply only when it
// would not be, and shows the room as it would be with the text in place.
void DataViewer::previewEdit(EntryKind kind) {
    const int number = editingNumber_[static_cast<int>(kind)];
    if (number < 0 || !editable_) return;
    EntryEditing& parts = editingOf(kind);
    const EditPreview preview = previewText(*editable_, {kind, number}, parts.editor->toPlainText().toStdString());
    parts.fault->setText(preview.refusal ? uiText(failureText(*preview.refusal)) : QString());
    parts.apply->setEnabled(!preview.refusal);
    showRoom(preview.fill);
    updateButtons();
}

// Answers whether the editor may be left. False also covers a text that was to be applied but was
// refused by applyEdit(), which then shows the reason.
bool DataViewer::leaveEditor(EntryKind kind) {
    const int number = editingNumber_[static_cast<int>(kind)];
    if (number < 0 || !editable_) return true;
    switch (leaveEdit(*editable_, {kind, number}, editingOf(kind).editor->toPlainText().toStdString(), user_)) {
        case EditLeave::Apply: return applyEdit(kind);
        // The text given up is still in the editor at this point. A caller that stays on the same
        // entry has to load it again, as done() does.
        case EditLeave::Discard: return true;
        case EditLeave::Stay: break;
    }
    return false;
}

// The name editor is settled first. If the message editor then refuses, the answer is false
// although the name may already have become an edit.
bool DataViewer::settleTyping() {
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        if (!leaveEditor(kind)) return false;
    }
    return true;
}

bool DataViewer::applyEdit(EntryKind kind) {
    const int number = editingNumber_[static_cast<int>(kind)];
    if (number < 0 || !editable_) return false;
    EntryEditing& parts = editingOf(kind);
    auto step = history_.setText(*editable_, {kind, number}, parts.editor->toPlainText().toStdString());
    if (!step) {
        parts.fault->setText(uiText(step.message()));
        return false;
    }
    parts.fault->clear();
    parts.apply->setEnabled(false);
    // A step without entries changed nothing, so there is nothing to show and edited() is not
    // sent; the call still counts as a success.
    if (!step->entries.empty()) showStep(*step);
    return true;
}

// Brings the window in line with a step that has already been carried out on the state. Edits,
// undo, redo and replace all come through here, so what has to follow a change of text belongs in
// this place.
void DataViewer::showStep(const EditStep& step) {
    std::vector<std::string> changedNames;  // how messages refer to the names changed
    for (const EntryRef& entry : step.entries) {
        const bool differs = original_ && entryDiffers(state_, *original_, entry);
        if (entry.kind == EntryKind::Name) changedNames.push_back(nameReferenceStart(entry.number));
        model(entry.kind)->updateEntry(entry.number, listedText(state_, entry), differs);
    }
    // Messages show the names they refer to: those that refer to a name
    // changed are read again.
    if (!changedNames.empty()) {
        const std::vector<ListedEntry>& messages = messageModel_->entries();
        // Walks the model's own list while updateEntry() changes it. That call replaces a text but
        // adds and removes no entries, so the list stays valid; the reference to the shown text
        // must not be used after it.
        for (std::size_t at = 0; at < messages.size(); ++at) {
            const std::string& shown = messages[at].text;
            // A plain search for the reference comes first, so that only the messages mentioning a
            // changed name are built again, not the whole list for one name.
            if (std::none_of(changedNames.begin(), changedNames.end(),
                             [&](const std::string& reference) { return shown.find(reference) != std::string::npos; })) {
                continue;
            }
            const int number = messages[at].number;
            std::string text = listedText(state_, {EntryKind::Message, number});
            if (text != shown) {
                const bool differs = original_ && entryDiffers(state_, *original_, {EntryKind::Message, number});
                messageModel_->updateEntry(number, std::move(text), differs);
            }
        }
    }
    // The editors show what the entries now hold.
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        const int number = editingNumber_[static_cast<int>(kind)];
        const bool shown = std::any_of(step.entries.begin(), step.entries.end(),
                                       [&](const EntryRef& entry) { return entry == EntryRef{kind, number}; });
        // Loads the editor only if its text differs. After an edit typed there the two agree, and
        // setting the text again would throw away the cursor's place and the editor's own undo
        // steps.
        if (shown && uiText(editableText(state_, {kind, number})) != editingOf(kind).editor->toPlainText()) {
            loadEditor(kind, number);
        }
    }
    refreshProgress();
    showRoom(measureFill(state_));
    updateButtons();
    // Sent last, when lists, editors and figures agree with the state again.
    Q_EMIT edited();
}

// What was typed is the latest change: it becomes an edit first, so that
// the undo takes it back and a redo brings it again.
void DataViewer::undo() {
    // The order of the tests matters: settling the typing may add the very step to be undone, so
    // whether there is one can be asked only afterwards.
    if (!editable_ || !settleTyping() || !history_.canUndo()) return;
    showStep(history_.undo(*editable_));
    // Loads both editors, not just those the step touched, so that typing given up in
    // settleTyping() does not stay behind in the other one.
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) loadEditor(kind, editingNumber_[static_cast<int>(kind)]);
}

void DataViewer::redo() {
    // Typing that becomes an edit here is a new step, so whether a redo is left is asked after
    // settling, not before.
    if (!editable_ || !settleTyping() || !history_.canRedo()) return;
    showStep(history_.redo(*editable_));
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) loadEditor(kind, editingNumber_[static_cast<int>(kind)]);
}

void DataViewer::findAll() {
    if (!editable_) return;
    replaceFault_->hide();
    const std::string query = findField_->text().toStdString();
    QStringList lines;
    matchEntries_.clear();
    int entriesWithMatches = 0;
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        const auto& entries = model(kind)->entries();
        for (const TextMatch& match : findInEntries(kind, entries, query)) {
            // Counts entries, not matches, by comparing with the match before, which relies on the
            // matches of one entry following each other. Matches in entries 4, 4 and 7 count as
            // three matches in two entries.
            if (matchEntries_.empty() || !(matchEntries_.back() == match.entry)) ++entriesWithMatches;
            matchEntries_.push_back(match.entry);
            // The match's entry number is used as a position in the list, as in updateEntry().
            QString line = QString::fromStdString(matchLine(entries[static_cast<std::size_t>(match.entry.number)], match));
            line.replace(QStringLiteral("\r\n"), QStringLiteral(" \u21B5 "));
            lines.push_back(line);
        }
    }
    matchList_->setUpdatesEnabled(false);
    matchList_->clear();
    matchList_->addItems(lines);
    matchList_->setUpdatesEnabled(true);
    matchList_->setVisible(!query.empty());
    matchCount_->setText(query.empty() ? QString()
                                       : uiText(messageText(MessageId::EditMatches,
                                                            static_cast<int>(matchEntries_.size()), entriesWithMatches)));
    // Remembers what the list was made for. replaceAll() and updateButtons() compare it with the
    // field, and an empty text stands for no search.
    shownMatches_ = query.empty() ? QString() : findField_->text();
    updateButtons();
}

bool DataViewer::replaceAll() {
    if (!editable_ || shownMatches_.isEmpty() || shownMatches_ != findField_->text()) return false;
    // Pending typing is settled before the texts are replaced, so that the replace works on what
    // the user sees and the editor does not hold a text from before it.
    if (!settleTyping()) return false;
    auto step = history_.replaceAll(*editable_, {EntryKind::Name, EntryKind::Message}, shownMatches_.toStdString(),
                                    replaceField_->text().toStdString());
    if (!step) {
        replaceFault_->setText(uiText(step.message()));
        replaceFault_->show();
        return false;
    }
    if (!step->entries.empty()) showStep(*step);
    // The list still shows the texts from before the replace, so the same search runs again;
    // matches that the new text itself contains turn up in it.
    findAll();
    return true;
}

void DataViewer::updateButtons() {
    // Guards against a call without the button row, which a viewer that only reads does not have.
    if (!editable_ || !undoButton_) return;
    // A text typed and not applied is the latest change: undo takes it back,
    // and nothing is left to redo once it is applied.
    const bool typing = typingPending();
    undoButton_->setEnabled(history_.canUndo() || typing);
    redoButton_->setEnabled(history_.canRedo() && !typing);
    originalButton_->setVisible(static_cast<bool>(hooks_.chooseOriginal));
    saveButton_->setVisible(static_cast<bool>(hooks_.save));
    replaceAllButton_->setEnabled(!shownMatches_.isEmpty() && shownMatches_ == findField_->text() &&
                                  matchList_->count() > 0);
}

// Called after the records were replaced, when the numbers in the editors may stand for other
// texts. What was typed is dropped without a question.
void DataViewer::clearEditors() {
    if (!editable_) return;
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        table(kind)->clearSelection();
        loadEditor(kind, -1);
    }
}

void DataViewer::done(int result) {
    // What was typed goes with the close only as an edit, or given up.
    if (editable_) {
        // accept() and reject() both end in done(), so this one check holds the window open for
        // OK, Escape and the close button alike.
        if (!settleTyping()) return;
        // Clears away typing that was given up, so that if the hook below refuses the close, the
        // editors show the stored texts.
        for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) loadEditor(kind, editingNumber_[static_cast<int>(kind)]);
    }
    if (hooks_.mayClose && !hooks_.mayClose()) return;
    QDialog::done(result);
}

QWidget* DataViewer::buildFacesTab() {
    auto* page = new QWidget(this);
    faceList_ = new QListWidget(page);
    faceList_->setViewMode(QListView::IconMode);
    faceList_->setIconSize(QSize(2 * kFaceWidth, 2 * kFaceHeight));
    faceList_->setResizeMode(QListView::Adjust);
    faceList_->setMovement(QListView::Static);
    // Lets the list take the size of one item for the others. Otherwise laying it out would ask
    // each item for its icon and draw every face at once.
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
    // The scroll area takes over the sheet, which was made without a parent.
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
        // The bars are kept in the order of kRoomAreas, by which showRoom() finds the figure for
        // each.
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
    // The records the history refers to may have been replaced.
    history_.clear();
    nameModel_->setEntries(listNames(state_));
    messageModel_->setEntries(listMessages(state_));
    // setEntries() has just marked the entries as equal to the original, so an open original has
    // to be compared again.
    if (original_) refreshOriginal();
    // Comes after the lists are filled: their reset selects the row of the old entry number again,
    // and this clears it.
    clearEditors();
    refreshFaces();
    // The function reads the state when the sheet is first painted, not here.
    unitSheet_->setSheet([this] { return toQImage(unitSheetImage(state_.rom, state_.catalogue.unitBlocks())); });
    refreshRoom();
    updateButtons();
}

// Unlike refresh(), leaves the history, the text lists and the editors alone, so that a save costs
// neither the undo steps nor the place in the list.
void DataViewer::refreshAfterSave() {
    refreshFaces();
    refreshRoom();
}

void DataViewer::refreshFaces() {
    // Clearing the list loses the current row, so it is noted first and set again at the end.
    const int selected = faceList_->currentRow();
    faceList_->clear();
    const auto faces = state_.catalogue.faceBlocks();
    for (int face = 0; face < kFaceCount; ++face) {
        const int faceNumber = faces[static_cast<std::size_t>(face)].index;
        // Captures the place in the list, by which facePngImage() is asked, not the block number
        // that appears in the label.
        faceList_->addItem(new FaceItem(uiText(messageText(MessageId::ViewerFaceLabel, face, face, faceNumber)), [this, face] {
            const IndexedImage picture =
                facePngImage(state_.rom, state_.catalogue.faceBlocks(), state_.catalogue.paletteBlocks, face);
            return QIcon(QPixmap::fromImage(toQImage(picture).scaled(2 * kFaceWidth, 2 * kFaceHeight)));
        }));
    }
    // Setting the row sends currentRowChanged, which draws the palettes of the new face. The first
    // time there is no earlier row, and face 0 is chosen.
    faceList_->setCurrentRow(selected >= 0 ? selected : 0);
}

void DataViewer::showPalettesOf(int face) {
    // The list reports row -1 when it is emptied, which clears the swatches.
    if (face < 0 || face >= kFaceCount) {
        paletteView_->clear();
        return;
    }
    const IndexedImage picture =
        facePngImage(state_.rom, state_.catalogue.faceBlocks(), state_.catalogue.paletteBlocks, face);
    paletteView_->setPixmap(QPixmap::fromImage(paletteSwatches(picture)));
}

void DataViewer::refreshRoom() { showRoom(measureFill(state_)); }

// Draws whatever report it is given: the state's own after a change, or that of a text still being
// typed, from previewEdit().
void DataViewer::showRoom(const FillReport& report) {
    for (std::size_t i = 0; i < roomBars_.size(); ++i) {
        const AreaFill& fill = report.*(kRoomAreas[i].fill);
        QProgressBar* bar = roomBars_[i];
        bar->setRange(0, static_cast<int>(fill.room));
        // QProgressBar ignores a value outside its range, so a need beyond the room is cut to a
        // full bar. With 1200 needed and 1000 of room the bar stands at 1000, while its text still
        // says 1200.
        bar->setValue(static_cast<int>(std::min(fill.needed, fill.room)));
        bar->setFormat(uiText(messageText(MessageId::ViewerRoomFigures, static_cast<long long>(fill.needed),
                                          static_cast<long long>(fill.room))));
        // An area that does not fit shows in the warning colour.
        setStyleSheetOf(bar, fill.fits ? QString() : QStringLiteral("QProgressBar::chunk { background: #c03030; }"));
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
        // The categories draw on the same regions, so one that does not fit marks the whole bar as
        // over.
        fits = fits && fill.fits;
    }
    const long long room = report.faces.room;
    sharedRoomBar_->setParts(std::move(parts), room, fits);
    const long long needed = sharedRoomBar_->needed();
    const QString total = uiText(messageText(MessageId::ViewerSharedTotal, needed, room, percentOf(needed, room)));
    // The rich text label would read markup characters in the message as tags, so they are escaped
    // in both forms.
    const QString totalLine = fits ? total.toHtmlEscaped()
                                   : QStringLiteral("<span style=\"color:%1\">%2</span>")
                                         .arg(kOverColour.name(), total.toHtmlEscaped());
    sharedRoomFigures_->setText(legend.join(QStringLiteral("&nbsp;&nbsp; ")) + QStringLiteral("<br>") + totalLine);

    // Beside each editor, the figures of the area its entries fill.
    if (!editable_) return;
    // These labels belong to the edit panes, which exist only in a viewer that may edit.
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        const RoomLine figures = roomLine(kind, report);
        QLabel* label = editingOf(kind).room;
        label->setText(uiText(figures.text));
        setStyleSheetOf(label, figures.fits ? QString() : QStringLiteral("color: %1;").arg(kOverColour.name()));
    }
}

}  // namespace zelm
