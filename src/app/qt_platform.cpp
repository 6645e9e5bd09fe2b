#include "app/qt_platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <system_error>
#include <vector>

#include "app/ui_text.h"

namespace zelm {
namespace {

// A command shows the wait cursor while it runs; a question put to the user in
// the middle of it shows the normal one.
class NormalCursorWhileAsking {
public:
    NormalCursorWhileAsking() : active_(QApplication::overrideCursor() != nullptr) {
        if (active_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursorWhileAsking() {
        if (active_) QApplication::restoreOverrideCursor();
    }
    NormalCursorWhileAsking(const NormalCursorWhileAsking&) = delete;
    NormalCursorWhileAsking& operator=(const NormalCursorWhileAsking&) = delete;

private:
    bool active_;
};

// The "|"-separated fields of a filter, without the empty ones at its end.
std::vector<std::string> filterFields(std::string_view filter) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? filter.size() : bar;
        fields.emplace_back(filter.substr(start, end - start));
        start = end + 1;
    }
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    return fields;
}

QString qtPatterns(const QString& patterns) {
    QStringList out;
    for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        out << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return out.join(QLatin1Char(' '));
}

}  // namespace

QStringList qtNameFilters(std::string_view cp932Filter) {
    const std::vector<std::string> fields = filterFields(cp932Filter);
    QStringList filters;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        QString label = uiTextOfCp932(fields[i]);
        const QString windowsPatterns = uiTextOfCp932(fields[i + 1]);
        const QString patterns = qtPatterns(windowsPatterns);
        if (patterns.isEmpty()) continue;
        // Qt takes the patterns from the label's last parentheses: where the
        // label shows the pattern the Windows way, put Qt's in its place.
        const QString shown = QLatin1Char('(') + windowsPatterns + QLatin1Char(')');
        if (label.endsWith(shown)) {
            label.chop(shown.size());
        } else {
            label += QLatin1Char(' ');
        }
        filters << label + QLatin1Char('(') + patterns + QLatin1Char(')');
    }
    if (filters.isEmpty()) filters << QStringLiteral("(*)");
    return filters;
}

QString defaultSuffixOf(const QString& nameFilter, const QString& fallback) {
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open) return fallback;
    const QString first = nameFilter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    if (!first.startsWith(QLatin1String("*."))) return fallback;
    const QString suffix = first.mid(2);
    const bool single = !suffix.isEmpty() && !suffix.contains(QLatin1Char('*')) && !suffix.contains(QLatin1Char('?'));
    return single ? suffix : fallback;
}

std::filesystem::path pathFromQString(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    const QByteArray bytes = QFile::encodeName(path);
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
#endif
}

QString qStringFromPath(const std::filesystem::path& path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

QtPlatform::QtPlatform(QString caption) : caption_(std::move(caption)) {
    if (caption_.isEmpty()) caption_ = QCoreApplication::applicationName();
}

QWidget* QtPlatform::dialogParent() const { return parent_ && parent_->isVisible() ? parent_.data() : nullptr; }

std::filesystem::path QtPlatform::startingFolder(const FileDialogRequest& request) const {
    std::error_code error;
    if (!lastFolder_.empty() && std::filesystem::is_directory(lastFolder_, error)) return lastFolder_;
    const std::filesystem::path requested(request.initialFolder);
    // "c:\temp" is a relative name where it is not a drive path: never use it so.
    if (requested.is_absolute() && std::filesystem::is_directory(requested, error)) return requested;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : current;
}

std::optional<ChosenFile> QtPlatform::runFileDialog(const FileDialogRequest& request, bool saving) {
    NormalCursorWhileAsking normalCursor;
    QFileDialog dialog(dialogParent(), QString(), qStringFromPath(startingFolder(request)));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(saving && request.askBeforeOverwrite));
    const QStringList filters = qtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    // The initial name "*.ext" is a wildcard for the Windows dialog; here the
    // selected filter shows the same files, and the name field starts empty
    // instead of holding a name that would be taken literally. A name typed
    // without an extension gets that of the file type chosen.
    const QString fallbackSuffix = uiText(request.defaultExtension);
    dialog.setDefaultSuffix(defaultSuffixOf(filters.front(), fallbackSuffix));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, fallbackSuffix](const QString& filter) {
        dialog.setDefaultSuffix(defaultSuffixOf(filter, fallbackSuffix));
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
    ChosenFile chosen = chosenFileFromPath(pathFromQString(files.front()));
    // The dialog folds white space in the filters it shows (the ideographic
    // space of a label too), so compare them folded.
    const QString selected = dialog.selectedNameFilter().simplified();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        if (filters[i].simplified() == selected) chosen.filterIndex = static_cast<int>(i);
    }
    lastFolder_ = chosen.fullPath.parent_path();
    return chosen;
}

void QtPlatform::fileChosenElsewhere(const std::filesystem::path& file) {
    lastFolder_ = chosenFileFromPath(file).fullPath.parent_path();
}

std::optional<ChosenFile> QtPlatform::saveFileDialog(const FileDialogRequest& request) {
    return runFileDialog(request, true);
}

std::optional<ChosenFile> QtPlatform::openFileDialog(const FileDialogRequest& request) {
    return runFileDialog(request, false);
}

bool QtPlatform::askYesNo(std::string_view question) {
    NormalCursorWhileAsking normalCursor;
    QMessageBox box(QMessageBox::Question, caption_, uiText(question), QMessageBox::Yes | QMessageBox::No,
                    dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

UnsavedAnswer QtPlatform::askSaveDiscardCancel(std::string_view question) {
    NormalCursorWhileAsking normalCursor;
    QMessageBox box(QMessageBox::Question, QStringLiteral("ZELM"), uiText(question),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save: return UnsavedAnswer::Save;
        case QMessageBox::Discard: return UnsavedAnswer::Discard;
        default: return UnsavedAnswer::Cancel;
    }
}

void QtPlatform::messageBox(std::string_view message) {
    NormalCursorWhileAsking normalCursor;
    QMessageBox box(QMessageBox::Warning, caption_, uiText(message), QMessageBox::Ok, dialogParent());
    // Messages hold file names: show them as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace zelm
