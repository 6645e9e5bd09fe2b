#include "commands/command_files.h"

#include "base/messages.h"

namespace zelm {

Status readFileOver(Platform& platform, const std::filesystem::path& path, std::string_view name,
                    std::span<std::uint8_t> buffer) {
    auto file = platform.openForReading(path);
    if (!file) return Failure{fileErrorMessage(file.error(), name)};
    file->read(buffer);
    file->close();
    return Status::success();
}

}  // namespace zelm
