/*
 * Builds the whole demo image in memory, then writes it; a generator fault throws before any
 * write.
 */
#include "sample/sample_command.h"

#include "sample/sample_image.h"

namespace zelm {

Status writeSampleImage(FileAccess& files, const std::filesystem::path& path, std::uint64_t seed, PaletteLayout layout) {
    const RomImage rom = buildSampleImage(seed, layout);
    return writeWholeFile(files, path, rom.bytes());
}

}  // namespace zelm
