#pragma once
// The face graphics exchange files: one tile file of all 157 faces, the fixed
// table file and one palette file per face holding its eight palettes.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/palette_file.h"
#include "base/game_layout.h"
#include "base/rom_block.h"
#include "base/rom_image.h"

namespace zelm {

// A face: kFaceBytes, 24 tiles, 4 wide and 6 high, 32 x 48 pixels.
inline constexpr int kFaceTilesWide = 4;
inline constexpr int kFaceTilesHigh = 6;
inline constexpr int kFaceWidth = 8 * kFaceTilesWide;
inline constexpr int kFaceHeight = 8 * kFaceTilesHigh;

// Face i owns palettes 8i to 8i + 7; each holds colours 1 to 15 of a
// sub-palette in kPaletteBytes.
inline constexpr int kPalettesPerFace = 8;
inline constexpr int kColoursPerPalette = 15;
static_assert(kPaletteBytes == 2 * kColoursPerPalette);

// The tile file: pages of 8192 bytes, each holding eight faces and zero bytes.
inline constexpr int kFacesPerPage = 8;
inline constexpr int kFacePageBytes = 8192;
inline constexpr int kFaceGraphicsFileBytes = 20 * kFacePageBytes;  // 163,840

constexpr int faceFileOffset(int face) {
    return (face / kFacesPerPage) * kFacePageBytes + (face % kFacesPerPage) * kFaceBytes;
}

// What follows the chosen file's title in face `face`'s palette file name:
// two upper-case hexadecimal digits and ".pal" ("1A.pal" for face 26).
std::string facePaletteSuffix(int face);

// The tile file as the export writes it.
std::vector<std::uint8_t> faceGraphicsFileImage(std::span<const RomBlock> faces);

// Face `face`'s palette file as the export writes it: palette 8i + r in
// entries 16r + 1 to 16r + 15, the shared colours in entries 128 to 255.
PaletteFileImage facePaletteFileImage(const RomImage& rom, std::span<const RomBlock> palettes, int face);
// The palette files of all faces, as an export writes them.
std::vector<PaletteFileImage> facePaletteFileImages(const RomImage& rom, std::span<const RomBlock> palettes);

// Face `face`'s eight palettes taken back from its palette file: 30 bytes
// each, colour k of palette r from entry 16r + 1 + k.
std::array<std::vector<std::uint8_t>, kPalettesPerFace> palettesFromFile(const PaletteFileImage& image);
// The same into `palettes`, 8 * 30 bytes, one palette after the other.
void palettesFromFile(const PaletteFileImage& image, std::span<std::uint8_t> palettes);

}  // namespace zelm
