#pragma once
// `zelm sample PATH [--seed N] [--palettes shared|direct]`: writes the
// built-in demo image.

#include <cstdint>
#include <filesystem>

#include "base/status.h"
#include "catalogue/catalogue_loader.h"
#include "platform/file_access.h"

namespace zelm {

// Builds the demo image for `seed` and `layout` and writes its 4,194,304 bytes
// to `path` in one piece (an existing file is replaced only when every byte
// is on disk).
Status writeSampleImage(FileAccess& files, const std::filesystem::path& path, std::uint64_t seed, PaletteLayout layout);

}  // namespace zelm
