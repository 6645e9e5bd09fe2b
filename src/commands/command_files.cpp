/*
 * Reads files of a known length and compares export names, giving each command a refusal it can
 * return before it has changed a record or written a file.
 */
#include "commands/command_files.h"

#include <string>

#include "base/messages.h"
#include "platform/file_error.h"
#include "platform/file_path.h"

namespace zelm {

Result<std::vector<std::uint8_t>> readFileOfSize(FileAccess& files, const std::filesystem::path& path,
                                                 std::string_view name, std::size_t size) {
    auto bytes = readWholeFile(files, path);
    if (!bytes) return withFileName(bytes.failure(), fileNameText(name));
    if (bytes->size() != size) {
        return Failure{Message(MessageId::FileSizeWrong, fileNameText(name), bytes->size(), size)};
    }
    // Moves the buffer out of the result, which spares a copy of the whole file.
    return std::move(*bytes);
}

Status refuseNameClash(const std::filesystem::path& chosen, std::span<const std::string_view> suffixes) {
    // The first clash ends the loop, so one name pair is reported; with no suffixes the check
    // succeeds.
    for (const std::string_view suffix : suffixes) {
        const std::filesystem::path companion = companionFile(chosen, suffix);
        if (sameFileName(companion, chosen)) {
            return Failure{Message(MessageId::ExportNameClash, fileNameText(utf8FromPath(chosen.filename())),
                                   fileNameText(utf8FromPath(companion.filename())))};
        }
    }
    return Status::success();
}

}  // namespace zelm
