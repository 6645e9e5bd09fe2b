#pragma once
// The unit graphics exchange files: one file holding the image's uncompressed
// graphics region followed by all 5900 unit graphic blocks, the fixed table
// file and the unit palette file.

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/palette_file.h"
#include "base/game_layout.h"
#include "base/rom_block.h"
#include "base/rom_image.h"

namespace zelm {

inline constexpr std::int32_t kUncompressedRegionOffset = kUncompressedGraphicsBegin;
inline constexpr std::int32_t kUncompressedRegionBytes = kUncompressedGraphicsEnd - kUncompressedGraphicsBegin;  // 185,856
inline constexpr int kUnitGraphicsFileBytes = kUncompressedRegionBytes + kUnitCount * kUnitBytes;  // 941,056

// Blocks go in groups of four whose second and third trade places in the
// file; the rule is its own inverse.
constexpr int unitBlockForSlot(int slot) {
    constexpr int swapped[4] = {0, 2, 1, 3};
    return 4 * (slot / 4) + swapped[slot % 4];
}

constexpr int unitSlotOffset(int slot) { return kUncompressedRegionBytes + kUnitBytes * slot; }

// The unit graphics file as the export writes it.
std::vector<std::uint8_t> unitGraphicsFileImage(const RomImage& rom, std::span<const RomBlock> units);

// The 256 colours of the unit palette, which begins with the shared colours.
PaletteFileImage unitPaletteFileImage(const RomImage& rom);

}  // namespace zelm
