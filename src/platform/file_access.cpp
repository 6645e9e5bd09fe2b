/*
 * Joins the operations to the native file code. The FileAccess methods here are defaults that
 * forward to the native functions, and an implementation may override them. The free functions
 * work through the FileAccess they are given, so they behave alike over any implementation, and
 * they pass failures on as values.
 */
#include "platform/file_access.h"

#include <system_error>

#include "base/messages.h"
#include "platform/native_files.h"
#include "platform/file_path.h"

namespace zelm {

Status writeWholeFile(FileAccess& files, const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    Status written = files.writeFileAtomically(path, bytes);
    if (written) return written;
    return withFileName(written.failure(), fileNameText(nameForMessages(path)));
}

Status writeWholeFiles(FileAccess& access, std::span<const WholeFile> files) {
    std::size_t failed = 0;
    Status written = access.writeFilesAtomically(files, failed);
    if (written) return written;
    // An implementation that fails must leave in `failed` an index within `files`, since it is
    // used here unchecked.
    return withFileName(written.failure(), fileNameText(nameForMessages(files[failed].path)));
}

Status FileAccess::writeFilesAtomically(std::span<const WholeFile> files, std::size_t& failed) {
    return writeFilesWhole(files, failed);
}

std::filesystem::path companionFile(const std::filesystem::path& file, std::string_view suffix) {
    // Only the last extension is dropped: "maps/town.bin" with "_a.dat" gives "maps/town_a.dat".
    return file.parent_path() / pathFromUtf8(utf8FromPath(file.stem()) + std::string(suffix));
}

OpenedFile FileAccess::createForWriting(const std::filesystem::path& path) { return createFileForWriting(path); }

OpenedFile FileAccess::openForReading(const std::filesystem::path& path) { return openFileForReading(path); }

Status FileAccess::writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return writeFileWhole(path, bytes);
}

std::vector<std::filesystem::path> FileAccess::filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // The increment sets `error` afresh, so an entry whose kind cannot be read is skipped without
    // ending the loop. A failing increment does end it, and the files found so far are returned.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) found.push_back(it->path());
    }
    return found;
}

Result<std::vector<std::uint8_t>> readWholeFile(FileAccess& files, const std::filesystem::path& path) {
    auto file = files.openForReading(path);
    if (!file) return file.failure();
    const std::int64_t length = (*file)->length();
    if (length > kLargestWholeFile) return fileTooLargeFailure(path, length);
    // A negative length counts as empty; cast to size_t it would ask for an enormous buffer.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length > 0 ? length : 0));
    // Cut to what was really read, so a short read leaves no trailing zeros in the result.
    bytes.resize((*file)->read(bytes));
    (*file)->close();
    return bytes;
}

}  // namespace zelm
