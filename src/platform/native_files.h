#pragma once
// The one place where the program opens, creates and replaces files on disk.
// Every read and every write of the Platform's default file services ends
// up here, so the rules for paths and file kinds hold for all of them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/file_error.h"

namespace zelm {

class BinaryFile;

// Why `path` cannot stand for a file at all: empty, ending in a folder
// separator, "." or "..", or relative while the working folder is gone.
std::optional<Failure> pathProblem(const std::filesystem::path& path);

// The file's name for messages: its name without folder, or the whole path as
// given when it names no file.
std::string nameForMessages(const std::filesystem::path& path);

// Opens an existing regular file for reading. Anything else (a folder, a
// device, a FIFO) is refused before it is opened, and the open itself never
// waits for another process.
Result<std::unique_ptr<BinaryFile>> openFileForReading(const std::filesystem::path& path);

// Creates or truncates a regular file for writing, in place.
Result<std::unique_ptr<BinaryFile>> createFileForWriting(const std::filesystem::path& path);

// A disk that is full after `bytesUntilFull` more bytes: how tests make a
// write fail in the middle without filling a real file system.
struct SimulatedDisk {
    std::optional<std::uint64_t> bytesUntilFull;
};

// Writes a whole file or nothing: the bytes go to a temporary file in the
// target's folder (unnamed where the system allows, else under a name no
// longer than the target's), are flushed to disk, and the file is then
// renamed over the target. A symbolic link is written through; the replaced
// file's permission bits (and owner, where allowed) stay; a target that is no
// regular file, or that may not be written, is refused. On failure the target
// is as it was and no temporary file is left.
Status writeFileWhole(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      const SimulatedDisk& disk = {});

// One file of a write of several.
struct WholeFile {
    std::filesystem::path path;
    std::span<const std::uint8_t> bytes;
};

// Writes several files, each whole or not at all, as writeFileWhole does, at
// the cost of about one flush: every target is checked first, every file is
// written to its temporary file, the file systems are flushed once, and only
// then is each renamed over its target; the folders are flushed last. A
// refusal or a failure before the renames changes no file; `failed` is then
// the index of the file it concerns. (Where a system limits the files open
// at once, the files go in groups of what it allows.)
Status writeFilesWhole(std::span<const WholeFile> files, std::size_t& failed, const SimulatedDisk& disk = {});

}  // namespace zelm
