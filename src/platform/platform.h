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

// The file the user chose. name and title are in the file system's encoding.
struct ChosenFile {
    std::filesystem::path fullPath;
    std::string name;   // name and extension, no folder
    std::string title;  // name without folder and extension
    int filterIndex = 0;  // which entry of the request's filter was chosen, from 0
};

// The request of one of the program's file dialogs: the default extension,
// the initial name "*." followed by it, and the filter, given as UTF-8 source
// text and kept as the program's own text.
FileDialogRequest fileDialogRequest(std::string_view extension, std::string_view filterUtf8);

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

class Platform {
public:
    virtual ~Platform() = default;
    virtual std::optional<ChosenFile> saveFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<ChosenFile> openFileDialog(const FileDialogRequest& request) = 0;
    // Shows a message (CP932) modally with one OK button and the warning icon.
    virtual void messageBox(std::string_view message) = 0;
    // Asks a question (CP932) modally with the buttons Yes and No, No the
    // default; true when the answer is Yes.
    virtual bool askYesNo(std::string_view question) = 0;
    // Creates or truncates a file for writing; null when that fails.
    virtual std::unique_ptr<BinaryFile> createForWriting(const std::filesystem::path& path);
    // Opens an existing file for reading; null when that fails.
    virtual std::unique_ptr<BinaryFile> openForReading(const std::filesystem::path& path);
    // The files of a folder, without its sub-folders; empty when it cannot be read.
    virtual std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder);
    // Writes a whole file the safe way: a temporary file in the same folder,
    // renamed over the target only when every byte is on disk. False when
    // anything failed; an existing target is then untouched.
    virtual bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
};

// Writes a whole file with writeFileAtomically; "%sに書き込めませんでした" with
// the file's name when that fails.
Status writeWholeFile(Platform& platform, const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// What a front end does with a command's outcome: a failure is shown once
// through the message box; success is silent.
void reportStatus(Platform& platform, const Status& status);

// Reads a whole file; nullopt when it cannot be opened.
std::optional<std::vector<std::uint8_t>> readWholeFile(Platform& platform, const std::filesystem::path& path);

}  // namespace zelm
