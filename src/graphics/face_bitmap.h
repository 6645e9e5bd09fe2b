#pragma once
// The face bitmap: all 157 faces, each in the first of its eight palettes, in
// one 512 x 480 picture written as a 24-bit bitmap file, for viewing only.

#include <cstdint>
#include <span>
#include <vector>

#include "base/rom_block.h"
#include "graphics/snes_colour.h"

namespace zelm {

inline constexpr int kFaceBitmapColumns = 16;  // cells of 32 x 48 pixels
inline constexpr int kFaceBitmapRows = 10;
inline constexpr int kFaceBitmapWidth = 512;
inline constexpr int kFaceBitmapHeight = 480;
inline constexpr int kFaceBitmapHeaderBytes = 54;
inline constexpr int kFaceBitmapRowBytes = 3 * kFaceBitmapWidth;  // no filler needed
inline constexpr int kFaceBitmapFileBytes = kFaceBitmapHeaderBytes + kFaceBitmapRowBytes * kFaceBitmapHeight;

// The picture of all faces, row by row from the top left.
std::vector<Rgb> faceSheetPixels(std::span<const RomBlock> faces, std::span<const RomBlock> palettes);

// The whole bitmap file: header, then the rows bottom-up, blue, green, red.
std::vector<std::uint8_t> faceBitmapFile(std::span<const RomBlock> faces, std::span<const RomBlock> palettes);

}  // namespace zelm
