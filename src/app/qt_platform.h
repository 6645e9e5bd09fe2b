#pragma once
// The platform services of the desktop dialog: Qt's file dialogs and message
// box; files are the shared implementation of Platform.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <string_view>

#include "front/user_interface.h"

namespace zelm {

// The program's filter, "label(*.ext)|*.ext|全て(*.*)|*.*||" (CP932), as Qt's
// name filters in the same order: each label keeps its text and gets the
// pattern in parentheses the way Qt reads it, with ";" lists turned into
// blank-separated ones and "*.*" into "*" (every file, with or without a dot).
QStringList qtNameFilters(std::string_view cp932Filter);

// The extension a name filter gives a name typed without one: that of its
// first pattern ("BPSパッチ(*.bps)" gives "bps"), or `fallback` where the
// pattern names no single extension ("全て(*)").
QString defaultSuffixOf(const QString& nameFilter, const QString& fallback);

// Paths between Qt and the file system, without loss in either direction.
std::filesystem::path pathFromQString(const QString& path);
QString qStringFromPath(const std::filesystem::path& path);

class QtPlatform : public Platform {
public:
    // An empty caption stands for the application's name (the executable's
    // name without extension).
    explicit QtPlatform(QString caption = {});

    // The window the dialogs and message boxes belong to, once it is shown.
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    std::optional<ChosenFile> saveFileDialog(const FileDialogRequest& request) override;
    std::optional<ChosenFile> openFileDialog(const FileDialogRequest& request) override;
    void messageBox(std::string_view message) override;
    bool askYesNo(std::string_view question) override;
    UnsavedAnswer askSaveDiscardCancel(std::string_view question) override;

    // Where the next file dialog starts: the folder of the last chosen file,
    // else the request's folder where it exists, else the current folder.
    std::filesystem::path startingFolder(const FileDialogRequest& request) const;
    void fileChosenElsewhere(const std::filesystem::path& file) override;
    const QString& caption() const { return caption_; }

private:
    std::optional<ChosenFile> runFileDialog(const FileDialogRequest& request, bool saving);
    QWidget* dialogParent() const;

    QString caption_;
    QPointer<QWidget> parent_;
    std::filesystem::path lastFolder_;
};

}  // namespace zelm
