#pragma once
// How the import commands read a file of a fixed size.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "base/status.h"
#include "platform/file_access.h"

namespace zelm {

// Opens the file at `path` for reading; "%sが読み込めません" with `name`
// when it cannot be opened.
Result<std::unique_ptr<BinaryFile>> openFileToRead(FileAccess& files, const std::filesystem::path& path,
                                                   std::string_view name);

// Reads the file at `path` into `buffer` and tells how many bytes it gave:
// the bytes the file lacks at its end keep what `buffer` held, so that a
// caller can fill in only what the file lacks, and bytes past the buffer's
// size are not read. "%sが読み込めません" with `name` when the file cannot
// be opened.
Result<std::size_t> readFileInto(FileAccess& files, const std::filesystem::path& path, std::string_view name,
                                 std::span<std::uint8_t> buffer);

}  // namespace zelm
