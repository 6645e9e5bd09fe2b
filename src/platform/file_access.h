#pragma once
// The file services every operation uses: binary files, whole-file reads and
// writes, the files of a folder. The program's own implementation is the
// native one; tests keep files in memory. Nothing here asks the user: the
// front ends choose the files and hand the operations their paths.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_error.h"
#include "platform/native_files.h"
#include "base/status.h"

namespace zelm {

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

using OpenedFile = Result<std::unique_ptr<BinaryFile>>;

class FileAccess {
public:
    virtual ~FileAccess() = default;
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
    virtual Status writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    // Writes several files, each the safe way, with about one flush for all
    // (see writeFilesWhole); on failure `failed` is the index of the file
    // concerned, and a refusal or a failure before the renames leaves every
    // file untouched.
    virtual Status writeFilesAtomically(std::span<const WholeFile> files, std::size_t& failed);
};

// The one helper that forms companion files (palettes, tables, events): the
// title of `file` (its name without folder and extension) followed by
// `suffix`, in the folder of `file`. The process's current folder is never
// changed or used for them.
std::filesystem::path companionFile(const std::filesystem::path& file, std::string_view suffix);

// Writes a whole file with writeFileAtomically; the failure names the file
// ("%sに書き込めませんでした" and the system's reason).
Status writeWholeFile(FileAccess& files, const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// The same for several files with writeFilesAtomically, naming the file that failed.
Status writeWholeFiles(FileAccess& access, std::span<const WholeFile> files);

// No file the program reads whole comes near this size (the message text
// file of every text at its longest stays well below it); a larger one is
// refused before anything is read into memory.
inline constexpr std::int64_t kLargestWholeFile = std::int64_t{256} << 20;

// Reads a whole file; refused when it cannot be opened or is larger than
// kLargestWholeFile.
Result<std::vector<std::uint8_t>> readWholeFile(FileAccess& files, const std::filesystem::path& path);

}  // namespace zelm
