#pragma once
// `zelm sample PATH [--seed N] [--palettes shared|direct]`: writes the
// built-in demo image.

#include <cstdint>
#include <filesystem>
#include <iosfwd>

#include "catalogue/catalogue_loader.h"

namespace zelm {

// Builds the demo image for `seed` and `layout` and writes its 4,194,304 bytes
// to `path` in one piece (an existing file is replaced only when every byte
// is on disk). Exit status 0, or 1 with the message on `errors`.
int runSample(const std::filesystem::path& path, std::uint64_t seed, PaletteLayout layout, std::ostream& errors);

}  // namespace zelm
