#pragma once
// What the front ends share of talking to the user: the two file dialogs, the
// message box and the yes/no question. The operations below the front ends
// never ask anything; a front end asks, then calls them with the answers.
// Three implementations: the Qt one (src/app), the coming native one, and a
// scripted one for tests.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"
#include "platform/file_access.h"

namespace zelm {

// What a front end passes to a file dialog. Texts are the program's own (CP932).
struct FileDialogRequest {
    std::string defaultExtension;       // "txt"
    std::string initialName;            // "*.txt"
    std::string filter;                 // "label(*.txt)|*.txt|全て(*.*)|*.*||"
    std::string initialFolder = "c:\\temp";
    bool askBeforeOverwrite = false;    // save dialogs
    bool mustExist = false;             // open dialogs
};

// The file the user chose. name and title are UTF-8 (see platform/file_path.h).
struct ChosenFile {
    std::filesystem::path fullPath;
    std::string name;   // name and extension, no folder
    std::string title;  // name without folder and extension
    int filterIndex = 0;  // which entry of the request's filter was chosen, from 0
};

// The request of one of the program's file dialogs: the default extension,
// the initial name "*." followed by it, and the filter, given as UTF-8 source
// text and kept as the program's own text. A save dialog asks before it
// overwrites a file; an open dialog takes only a file that exists.
FileDialogRequest saveDialogRequest(std::string_view extension, std::string_view filterUtf8);
FileDialogRequest openDialogRequest(std::string_view extension, std::string_view filterUtf8);

// The chosen file of a path; a path that cannot be made absolute (no working
// folder) is kept as given, for the file layer to refuse.
ChosenFile chosenFileFromPath(const std::filesystem::path& path);

// What to do with changes not yet saved before they would be dropped.
enum class UnsavedAnswer { Save, Discard, Cancel };

class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual std::optional<ChosenFile> saveFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<ChosenFile> openFileDialog(const FileDialogRequest& request) = 0;
    // Shows a message (UTF-8) modally with one OK button and the warning icon.
    virtual void messageBox(std::string_view message) = 0;
    // Asks a question (UTF-8) modally with the buttons Yes and No, No the
    // default; true when the answer is Yes.
    virtual bool askYesNo(std::string_view question) = 0;
    // Asks a question (UTF-8) about changes not saved, modally: save them,
    // drop them or stay, saving the default and Escape staying. A user
    // interface without that question stays, which drops nothing.
    virtual UnsavedAnswer askSaveDiscardCancel(std::string_view question) {
        (void)question;
        return UnsavedAnswer::Cancel;
    }
    // A file was chosen without a dialog (the image named on the command
    // line): the next file dialog starts in its folder, as after a dialog.
    virtual void fileChosenElsewhere(const std::filesystem::path& file) { (void)file; }
};

// What a dialog front end works through: the user's answers and the files
// the operations it calls read and write.
class Platform : public FileAccess, public UserInterface {};

// What a front end does with an operation's outcome: a failure is shown once
// through the message box; success is silent.
void reportStatus(UserInterface& user, const Status& status);
template <class T>
void reportStatus(UserInterface& user, const Result<T>& result) {
    if (!result) user.messageBox(result.message());
}

}  // namespace zelm
