#pragma once
// The palette exchange file that goes with the face and unit graphics files:
// 256 entries of three bytes, red, green, blue. Beside it lies a fixed 32-byte
// table file, written for the editors that expect one and never read back.

#include <array>
#include <cstdint>

#include "graphics/snes_colour.h"
#include "base/game_layout.h"
#include "base/rom_image.h"

namespace zelm {

inline constexpr int kPaletteFileEntries = 256;
inline constexpr int kPaletteFileBytes = 3 * kPaletteFileEntries;  // 768
using PaletteFileImage = std::array<std::uint8_t, kPaletteFileBytes>;

// Colour number 0 of a sub-palette has no stored colour. Every file shows it
// in this one colour: the face palette files' entries 0, 16, ... 112 and the
// face bitmap's pixels of colour number 0.
inline constexpr Rgb kColourNumberZeroRgb{0, 0, 0};

// The shared colours: the 256 colours of the unit palette in the image, of
// which the first 128 also fill the upper half of every face palette file.
inline constexpr std::int32_t kSharedColoursOffset = kUnitPaletteOffset;
inline constexpr int kSharedFaceColourCount = 128;
inline constexpr int kUnitPaletteColourCount = 256;

constexpr Rgb paletteFileEntry(const PaletteFileImage& image, int entry) {
    const auto at = static_cast<std::size_t>(3 * entry);
    return Rgb{image[at], image[at + 1], image[at + 2]};
}

constexpr void setPaletteFileEntry(PaletteFileImage& image, int entry, Rgb rgb) {
    const auto at = static_cast<std::size_t>(3 * entry);
    image[at] = rgb.red;
    image[at + 1] = rgb.green;
    image[at + 2] = rgb.blue;
}

// Colour `index` of the shared colours, as the image holds it now.
inline std::uint16_t sharedColour(const RomImage& rom, int index) {
    const std::int32_t at = kSharedColoursOffset + 2 * index;
    return static_cast<std::uint16_t>(rom[at] | (rom[at + 1] << 8));
}

// Fills entries [firstEntry, firstEntry + count) with shared colours 0 onward.
inline void putSharedColours(PaletteFileImage& image, const RomImage& rom, int firstEntry, int count) {
    for (int k = 0; k < count; ++k) setPaletteFileEntry(image, firstEntry + k, rgbFromSnesColour(sharedColour(rom, k)));
}

// The fixed table file: 0x00 to 0x0F, then 0x30 to 0x3F.
inline constexpr std::array<std::uint8_t, 32> kFixedTableFile = [] {
    std::array<std::uint8_t, 32> table{};
    for (std::size_t k = 0; k < 16; ++k) {
        table[k] = static_cast<std::uint8_t>(k);
        table[16 + k] = static_cast<std::uint8_t>(0x30 + k);
    }
    return table;
}();

}  // namespace zelm
