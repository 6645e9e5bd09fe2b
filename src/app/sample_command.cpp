/*
 * Builds a sample image in memory from the seed and layout, writes it to the path and returns an
 * exit status.
 */
#include "app/sample_command.h"

#include "platform/batch_platform.h"
#include "platform/messages.h"
#include "rom/sample_image.h"

namespace zelm {

int runSample(const std::filesystem::path& path, std::uint64_t seed, PaletteLayout layout, std::ostream& errors) {
    BatchPlatform platform(errors);
    const RomImage rom = buildSampleImage(seed, layout);
    if (!platform.writeFileAtomically(path, rom.bytes())) {
        // The message names the file without its folder.
        platform.messageBox(cannotWriteMessage(path.filename().string()));
        return 1;
    }
    return 0;
}

}  // namespace zelm
