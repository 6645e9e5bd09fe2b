/*
 * Joins the commands to the file layer: free functions build dialog requests, derive names from a
 * chosen path and turn write errors into messages, while Platform's own methods hand the work to
 * the native file functions. The read and write helpers go through the virtual methods, so an
 * implementation that overrides one changes what they do too. A failed write gets its text here,
 * but a failed read passes the bare FileError on to the caller.
 */
#include "platform/platform.h"

#include <system_error>

#include "base/cp932.h"
#include "base/messages.h"
#include "platform/native_files.h"
#include "platform/file_path.h"

namespace zelm {

namespace {

FileDialogRequest fileDialogRequest(std::string_view extension, std::string_view filterUtf8) {
    FileDialogRequest request;
    request.defaultExtension = std::string(extension);
    request.initialName = "*." + std::string(extension);
    request.filter = cp932FromUtf8(filterUtf8);
    return request;
}

}  // namespace

FileDialogRequest saveDialogRequest(std::string_view extension, std::string_view filterUtf8) {
    FileDialogRequest request = fileDialogRequest(extension, filterUtf8);
    request.askBeforeOverwrite = true;
    return request;
}

FileDialogRequest openDialogRequest(std::string_view extension, std::string_view filterUtf8) {
    FileDialogRequest request = fileDialogRequest(extension, filterUtf8);
    request.mustExist = true;
    return request;
}

Status writeWholeFile(Platform& platform, const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const FileStatus written = platform.writeFileAtomically(path, bytes);
    if (written) return Status::success();
    return Failure{fileErrorMessage(written.error(), nameForMessages(path))};
}

Status writeWholeFiles(Platform& platform, std::span<const WholeFile> files) {
    std::size_t failed = 0;
    const FileStatus written = platform.writeFilesAtomically(files, failed);
    if (written) return Status::success();
    // The index picks the name shown, so an override of writeFilesAtomically must set it within
    // the span whenever it fails.
    return Failure{fileErrorMessage(written.error(), nameForMessages(files[failed].path))};
}

void reportStatus(Platform& platform, const Status& status) {
    if (!status) platform.messageBox(status.message());
}

ChosenFile chosenFileFromPath(const std::filesystem::path& path) {
    ChosenFile chosen;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Normalising works on the text alone: in /work, "maps/../town.bmp" becomes /work/town.bmp,
    // with name "town.bmp" and title "town".
    chosen.fullPath = (error ? path : absolute).lexically_normal();
    chosen.name = utf8FromPath(chosen.fullPath.filename());
    chosen.title = utf8FromPath(chosen.fullPath.stem());
    return chosen;
}

std::filesystem::path companionFile(const ChosenFile& chosen, std::string_view suffix) {
    return chosen.fullPath.parent_path() / pathFromUtf8(chosen.title + std::string(suffix));
}

OpenedFile Platform::createForWriting(const std::filesystem::path& path) { return createFileForWriting(path); }

OpenedFile Platform::openForReading(const std::filesystem::path& path) { return openFileForReading(path); }

FileStatus Platform::writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return writeFileWhole(path, bytes);
}

FileStatus Platform::writeFilesAtomically(std::span<const WholeFile> files, std::size_t& failed) {
    return writeFilesWhole(files, failed);
}

std::vector<std::filesystem::path> Platform::filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // An entry whose type cannot be read is skipped; a successful increment clears its error,
        // so the walk goes on. A failing increment ends it and keeps the files found so far.
        if (it->is_regular_file(error)) files.push_back(it->path());
    }
    return files;
}

FileResult<std::vector<std::uint8_t>> readWholeFile(Platform& platform, const std::filesystem::path& path) {
    auto file = platform.openForReading(path);
    if (!file) return file.error();
    const std::int64_t length = file->length();
    if (length > kLargestWholeFile) return FileError{FileErrorKind::TooLarge, length};
    // A negative length would convert to a huge size, so it gives an empty buffer, as zero does.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length > 0 ? length : 0));
    // Cuts the buffer to what arrived: if 90 of 100 bytes are read, the last 10 zeros are not
    // taken for content.
    bytes.resize(file->read(bytes));
    file->close();
    return bytes;
}

}  // namespace zelm
