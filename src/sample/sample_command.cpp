/*
 * Builds the demo image in memory, writes it through a BatchPlatform and turns the outcome into an
 * exit status, reporting a failure before it returns.
 */
#include "sample/sample_command.h"

#include "platform/batch_platform.h"
#include "base/messages.h"
#include "sample/sample_image.h"

namespace zelm {

int runSample(const std::filesystem::path& path, std::uint64_t seed, PaletteLayout layout, std::ostream& errors) {
    BatchPlatform platform(errors);
    const RomImage rom = buildSampleImage(seed, layout);
    const Status written = writeWholeFile(platform, path, rom.bytes());
    reportStatus(platform, written);
    return written ? 0 : 1;
}

}  // namespace zelm
