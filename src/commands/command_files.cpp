/*
 * Opens and reads files for the import commands, turning a failed open into a message with the
 * name the caller gave; readFileInto goes through openFileToRead, so both fail with the same
 * message.
 */
#include "commands/command_files.h"

#include <utility>

#include "base/messages.h"

namespace zelm {

Result<std::unique_ptr<BinaryFile>> openFileToRead(Platform& platform, const std::filesystem::path& path,
                                                   std::string_view name) {
    auto file = platform.openForReading(path);
    if (!file) return Failure{fileErrorMessage(file.error(), name)};
    return std::move(*file);
}

Result<std::size_t> readFileInto(Platform& platform, const std::filesystem::path& path, std::string_view name,
                                 std::span<std::uint8_t> buffer) {
    auto file = openFileToRead(platform, path, name);
    if (!file) return file.failure();
    const std::size_t read = (*file)->read(buffer);
    (*file)->close();
    return read;
}

}  // namespace zelm
