#pragma once
// How the graphics commands read and name their files of a fixed size.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "platform/file_access.h"

namespace zelm {

// The file at `path`, read once and whole before anything of it is used, so
// that a file rewritten meanwhile cannot give part old and part new bytes.
// Refused unless it is exactly `size` bytes long, naming `name`, the size
// found and `size`; "%sが読み込めません" with `name` when it cannot be opened.
Result<std::vector<std::uint8_t>> readFileOfSize(FileAccess& files, const std::filesystem::path& path,
                                                 std::string_view name, std::size_t size);

// Refused, before anything is written, when the chosen file and the
// companions of `suffixes` (see companionFile) are not all different files
// as the file system compares names: exporting faces to "x.dat" would write
// the fixed table file over the face graphics file.
Status refuseNameClash(const std::filesystem::path& chosen, std::span<const std::string_view> suffixes);

}  // namespace zelm
