#pragma once
// The platform services every command uses: the two file dialogs, the message
// box and binary files. Three implementations: the Qt one (src/app), the batch
// one that answers dialogs from the command line, and a scripted one for tests.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_error.h"
#include "platform/native_files.h"
#include "base/status.h"

namespace zelm {

// What a command passes to a file dialog. Texts are the program's own (CP932).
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

// The one helper that forms companion files (palettes, tables, events): the
// chosen file's title followed by `suffix`, in the chosen file's folder.
// The process's current folder is never changed or used for them.
std::filesystem::path companionFile(const ChosenFile& chosen, std::string_view suffix);

// A binary file: raw bytes, no line-end translation.
class BinaryFile {
public:
    virtual ~BinaryFile() = default;
    // Reads up to buffer.size() bytes; returns how many were read. A short
    // read is not an error: the rest of the buffer keeps what it held.
    virtual std::size_t read(std::span<std::uint8_t> buffer) = 0;
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    virtual bool seekForward(std::int64_t count) = 0;
    virtual std::int64_t length() = 0;
    // Returns false when buffered writes could not be completed.
    virtual bool close() = 0;
};

using OpenedFile = FileResult<std::unique_ptr<BinaryFile>>;

class Platform {
public:
    virtual ~Platform() = default;
    virtual std::optional<ChosenFile> saveFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<ChosenFile> openFileDialog(const FileDialogRequest& request) = 0;
    // Shows a message (UTF-8) modally with one OK button and the warning icon.
    virtual void messageBox(std::string_view message) = 0;
    // Asks a question (UTF-8) modally with the buttons Yes and No, No the
    // default; true when the answer is Yes.
    virtual bool askYesNo(std::string_view question) = 0;
    // A file was chosen without a dialog (the image named on the command
    // line): the next file dialog starts in its folder, as after a dialog.
    virtual void fileChosenElsewhere(const std::filesystem::path& file) { (void)file; }
    // Creates or truncates a regular file for writing in place.
    virtual OpenedFile createForWriting(const std::filesystem::path& path);
    // Opens an existing regular file for reading; anything else is refused
    // at once, without waiting on it.
    virtual OpenedFile openForReading(const std::filesystem::path& path);
    // The files of a folder, without its sub-folders; empty when it cannot be read.
    virtual std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder);
    // Writes a whole file the safe way (see writeFileWhole): a temporary file
    // in the same folder, renamed over the target only when every byte is on
    // disk. On failure an existing target is untouched.
    virtual FileStatus writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    // Writes several files, each the safe way, with about one flush for all
    // (see writeFilesWhole); on failure `failed` is the index of the file
    // concerned, and a refusal or a failure before the renames leaves every
    // file untouched.
    virtual FileStatus writeFilesAtomically(std::span<const WholeFile> files, std::size_t& failed);
};

// Writes a whole file with writeFileAtomically; "%sに書き込めませんでした" with
// the file's name when that fails.
Status writeWholeFile(Platform& platform, const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// The same for several files with writeFilesAtomically, naming the file that failed.
Status writeWholeFiles(Platform& platform, std::span<const WholeFile> files);

// What a front end does with a command's outcome: a failure is shown once
// through the message box; success is silent.
void reportStatus(Platform& platform, const Status& status);

// No file the program reads whole comes near this size (the message text
// file of every text at its longest stays well below it); a larger one is
// refused before anything is read into memory.
inline constexpr std::int64_t kLargestWholeFile = std::int64_t{256} << 20;

// Reads a whole file; refused when it cannot be opened or is larger than
// kLargestWholeFile.
FileResult<std::vector<std::uint8_t>> readWholeFile(Platform& platform, const std::filesystem::path& path);

}  // namespace zelm
