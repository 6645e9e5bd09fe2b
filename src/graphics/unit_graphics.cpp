#include "graphics/unit_graphics.h"

#include <algorithm>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "graphics/repack_failure.h"
#include "base/messages.h"
#include "base/cp932.h"

namespace zelm {

std::vector<std::uint8_t> unitGraphicsFileImage(const RomImage& rom, std::span<const RomBlock> units) {
    std::vector<std::uint8_t> image(kUnitGraphicsFileBytes, 0);
    fillUnitGraphicsFileImage(rom, units, image, 0);
    return image;
}

void fillUnitGraphicsFileImage(const RomImage& rom, std::span<const RomBlock> units, std::span<std::uint8_t> image,
                               std::size_t from) {
    if (image.size() < static_cast<std::size_t>(kUnitGraphicsFileBytes)) return;
    const auto regionBytes = static_cast<std::size_t>(kUncompressedRegionBytes);
    if (from < regionBytes) {
        const auto region = rom.bytes().subspan(kUncompressedRegionOffset + from, regionBytes - from);
        std::copy(region.begin(), region.end(), image.begin() + static_cast<std::ptrdiff_t>(from));
    }
    const int count = std::min<int>(static_cast<int>(units.size()), kUnitCount);
    for (int slot = 0; slot < kUnitCount; ++slot) {
        const auto start = static_cast<std::size_t>(unitSlotOffset(slot));
        const std::size_t end = start + kUnitBytes;
        if (end <= from) continue;
        // The part of the slot at or after `from`: a record's bytes, then
        // zeros where a short record or a missing one has none.
        const std::size_t first = std::max(start, from);
        std::fill(image.begin() + static_cast<std::ptrdiff_t>(first), image.begin() + static_cast<std::ptrdiff_t>(end),
                  std::uint8_t{0});
        const int block = unitBlockForSlot(slot);
        if (block >= count) continue;
        const auto& bytes = units[static_cast<std::size_t>(block)].unpacked;
        const std::size_t have = start + std::min<std::size_t>(bytes.size(), kUnitBytes);
        if (have > first) {
            std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(first - start),
                      bytes.begin() + static_cast<std::ptrdiff_t>(have - start),
                      image.begin() + static_cast<std::ptrdiff_t>(first));
        }
    }
}

PaletteFileImage unitPaletteFileImage(const RomImage& rom) {
    PaletteFileImage image{};
    putSharedColours(image, rom, 0, kUnitPaletteColourCount);
    return image;
}

}  // namespace zelm
