/*
 * Both file dialogs run through one routine, which turns the request's texts into wide strings,
 * picks a starting folder, shows the system dialog and reads back the path and filter chosen. The
 * folder of a chosen file is kept between calls, so the next dialog, for opening or saving, starts
 * there; a file chosen by other means updates it too. Message boxes share the same owner window
 * and turn the button pressed into the program's own answers.
 */
#include "win32/win32_platform.h"

#include <commdlg.h>

#include <iterator>
#include <system_error>
#include <vector>

#include "win32/win32_text.h"

namespace zelm {

std::wstring windowsFilter(std::string_view cp932Filter) {
    // Trailing bars go first, so that exactly two nulls end the list however many bars the filter
    // had: "label|*.txt||" becomes label, null, *.txt, null, null.
    std::wstring filter = screenTextOfCp932(cp932Filter);
    while (!filter.empty() && filter.back() == L'|') filter.pop_back();
    if (filter.empty()) {
        static constexpr wchar_t kEverything[] = L"*.*\0*.*\0";
        // The length is given because the text holds nulls: built from the pointer alone, the
        // string would stop after the first "*.*". The array's size counts the literal's own
        // terminator, which is the second closing null.
        return std::wstring(kEverything, std::size(kEverything));
    }
    for (wchar_t& c : filter) {
        if (c == L'|') c = L'\0';
    }
    filter.append(2, L'\0');
    return filter;
}

std::filesystem::path startingFolder(const std::filesystem::path& lastFolder, const FileDialogRequest& request) {
    // With an error code these calls report failure instead of throwing, so an unreadable folder
    // just falls through to the next choice.
    std::error_code error;
    if (!lastFolder.empty() && std::filesystem::is_directory(lastFolder, error)) return lastFolder;
    const std::filesystem::path requested(screenText(request.initialFolder));
    if (requested.is_absolute() && std::filesystem::is_directory(requested, error)) return requested;
    std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::filesystem::path() : current;
}

HWND Win32Platform::owner() const { return owner_ && ::IsWindowVisible(owner_) ? owner_ : nullptr; }

std::optional<ChosenFile> Win32Platform::runFileDialog(const FileDialogRequest& request, bool saving) {
    const std::wstring filter = windowsFilter(request.filter);
    const std::wstring folder = startingFolder(lastFolder_, request).wstring();
    const std::wstring extension = screenText(request.defaultExtension);
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring initialName = screenText(request.initialName);
    // At most 32767 characters are copied, and copy adds no terminator; the zero fill of the
    // buffer supplies it.
    initialName.copy(file.data(), std::min(initialName.size(), file.size() - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // The current folder stays as it is: companion files are named from the
    // chosen file's own folder.
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (saving) {
        dialog.Flags |= OFN_HIDEREADONLY;
        if (request.askBeforeOverwrite) dialog.Flags |= OFN_OVERWRITEPROMPT;
    } else {
        // The read-only box shows ticked; what the user makes of it changes nothing.
        dialog.Flags |= OFN_READONLY;
        if (request.mustExist) dialog.Flags |= OFN_FILEMUSTEXIST;
    }
    const BOOL chosenOne = saving ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
    // Cancelling and a failed dialog both end here, and the remembered folder stays as it was.
    if (!chosenOne || file[0] == L'\0') return std::nullopt;
    ChosenFile chosen = chosenFileFromPath(std::filesystem::path(file.data()));
    // The dialog counts filters from 1, the result from 0: the second filter, 2, becomes 1.
    chosen.filterIndex = dialog.nFilterIndex > 0 ? static_cast<int>(dialog.nFilterIndex) - 1 : 0;
    lastFolder_ = chosen.fullPath.parent_path();
    return chosen;
}

std::optional<ChosenFile> Win32Platform::saveFileDialog(const FileDialogRequest& request) {
    return runFileDialog(request, true);
}

std::optional<ChosenFile> Win32Platform::openFileDialog(const FileDialogRequest& request) {
    return runFileDialog(request, false);
}

void Win32Platform::fileChosenElsewhere(const std::filesystem::path& file) {
    lastFolder_ = chosenFileFromPath(file).fullPath.parent_path();
}

void Win32Platform::messageBox(std::string_view message) {
    ::MessageBoxW(owner(), screenText(message).c_str(), caption_.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

bool Win32Platform::askYesNo(std::string_view question) {
    // No is the default button, so Enter alone does not agree.
    return ::MessageBoxW(owner(), screenText(question).c_str(), caption_.c_str(),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

UnsavedAnswer Win32Platform::askSaveDiscardCancel(std::string_view question) {
    switch (::MessageBoxW(owner(), screenText(question).c_str(), L"ZELM",
                          MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1)) {
        case IDYES: return UnsavedAnswer::Save;
        case IDNO: return UnsavedAnswer::Discard;
        // A message box that could not be shown returns 0 and also lands here, so nothing is
        // discarded.
        default: return UnsavedAnswer::Cancel;
    }
}

}  // namespace zelm
