#pragma once
// The platform of the Windows desktop: the system's own file dialogs
// (GetOpenFileNameW, GetSaveFileNameW) and message boxes, over the native
// files of the core.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "front/user_interface.h"

namespace zelm {

// A filter of the program ("label|*.txt|全て(*.*)|*.*||") as the file dialogs
// take it: the fields separated by nulls, two nulls at the end.
std::wstring windowsFilter(std::string_view cp932Filter);

// The folder a file dialog starts in: that of the file chosen last while it
// exists, else the request's folder where that is an existing absolute
// path, else the current folder.
std::filesystem::path startingFolder(const std::filesystem::path& lastFolder, const FileDialogRequest& request);

class Win32Platform : public Platform {
public:
    // caption: the message boxes' caption, the program's name.
    explicit Win32Platform(std::wstring caption = L"zelm") : caption_(std::move(caption)) {}

    // The window the dialogs and message boxes belong to, while it is shown.
    void setOwner(HWND owner) { owner_ = owner; }

    std::optional<ChosenFile> saveFileDialog(const FileDialogRequest& request) override;
    std::optional<ChosenFile> openFileDialog(const FileDialogRequest& request) override;
    void messageBox(std::string_view message) override;
    bool askYesNo(std::string_view question) override;
    // Yes saves, No drops the changes, Cancel (and Escape) stays.
    UnsavedAnswer askSaveDiscardCancel(std::string_view question) override;
    void fileChosenElsewhere(const std::filesystem::path& file) override;

private:
    std::optional<ChosenFile> runFileDialog(const FileDialogRequest& request, bool saving);
    HWND owner() const;

    std::wstring caption_;
    HWND owner_ = nullptr;
    std::filesystem::path lastFolder_;
};

}  // namespace zelm
