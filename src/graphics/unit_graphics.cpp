/*
 * Builds the two export files in memory. The raw region is copied straight from the ROM, while the
 * unit blocks arrive already unpacked and go to the slots given by the header's swapping rule.
 */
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
    const auto region = rom.bytes().subspan(kUncompressedRegionOffset, kUncompressedRegionBytes);
    std::copy(region.begin(), region.end(), image.begin());
    const int count = std::min<int>(static_cast<int>(units.size()), kUnitCount);
    for (int slot = 0; slot < kUnitCount; ++slot) {
        const int block = unitBlockForSlot(slot);
        // Slots without a block stay zero, so the file keeps its full size. Slot 1 takes block 2,
        // so with two blocks it stays empty.
        if (block >= count) continue;
        const auto& bytes = units[static_cast<std::size_t>(block)].unpacked;
        // A short block leaves zeros behind it, a long one is cut before the next slot.
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), kUnitBytes), image.begin() + unitSlotOffset(slot));
    }
    return image;
}

PaletteFileImage unitPaletteFileImage(const RomImage& rom) {
    PaletteFileImage image{};
    putSharedColours(image, rom, 0, kUnitPaletteColourCount);
    return image;
}

}  // namespace zelm
