#include "commands/command_files.h"

#include <utility>

#include "base/messages.h"

namespace zelm {

Result<std::unique_ptr<BinaryFile>> openFileToRead(FileAccess& files, const std::filesystem::path& path,
                                                   std::string_view name) {
    auto file = files.openForReading(path);
    if (!file) return Failure{fileErrorMessage(file.error(), name)};
    return std::move(*file);
}

Result<std::size_t> readFileInto(FileAccess& files, const std::filesystem::path& path, std::string_view name,
                                 std::span<std::uint8_t> buffer) {
    auto file = openFileToRead(files, path, name);
    if (!file) return file.failure();
    const std::size_t read = (*file)->read(buffer);
    (*file)->close();
    return read;
}

}  // namespace zelm
