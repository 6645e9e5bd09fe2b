#pragma once
// The face and unit graphics as PNG files, the second form of their exchange
// files beside the tile files: one 32 x 48 indexed picture per face with its
// palette file's 256 entries, one sheet of every unit graphic, and the face
// picture sheet. Which form a command uses follows the chosen file's
// extension.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/png_image.h"
#include "platform/platform.h"
#include "rom/catalogue_loader.h"
#include "rom/editor_state.h"
#include "rom/status.h"

namespace zelm {

// True when the chosen file names a PNG file (".png" in any letter case).
bool isPngChoice(const ChosenFile& chosen);

// Face `face` as its PNG file holds it: colour numbers 0 to 15, the 256
// entries of its palette file, entry 0 transparent.
IndexedImage facePngImage(const RomImage& rom, std::span<const RomBlock> faces, std::span<const RomBlock> palettes,
                          int face);

// The unit sheet: every unit graphic, a picture of 2 x 2 tiles (top left, top
// right, bottom left, bottom right), in cells of 16 x 16 pixels, 32 a row in
// block order; cells after the last graphic stay colour 0. Its palette is the
// unit palette, entry 0 transparent.
inline constexpr int kUnitCellSide = 16;
inline constexpr int kUnitTilesWide = 2;
inline constexpr int kUnitSheetColumns = 32;
inline constexpr int kUnitSheetRows = (kUnitCount + kUnitSheetColumns - 1) / kUnitSheetColumns;  // 185
inline constexpr int kUnitSheetWidth = kUnitCellSide * kUnitSheetColumns;                             // 512
inline constexpr int kUnitSheetHeight = kUnitCellSide * kUnitSheetRows;                               // 2960
IndexedImage unitSheetImage(const RomImage& rom, std::span<const RomBlock> units);

// The colour numbers (0 to 15) of a picture read from `fileName`. An indexed
// picture gives its palette numbers, which must not exceed 15. In a colour
// picture each pixel must be transparent (colour number 0) or opaque and,
// after the 5-bit conversion, equal to one of `colours` (colour numbers 1 to
// 15; the lowest where two are equal). Refusals name the pixel and why.
Result<std::vector<std::uint8_t>> colourNumbersOf(const PngPicture& picture, std::span<const std::uint16_t, 15> colours,
                                                  std::string_view fileName);

// The commands' PNG forms; the command has asked its dialog already.
Status exportFacePngs(EditorState& state, Platform& platform, const ChosenFile& chosen);
// Reads and checks every face file before anything changes.
Status importFacePngs(EditorState& state, Platform& platform, const ChosenFile& chosen);
Status exportUnitSheet(EditorState& state, Platform& platform, const ChosenFile& chosen);
Status importUnitSheet(EditorState& state, Platform& platform, const ChosenFile& chosen);
Status exportFaceSheetPng(EditorState& state, Platform& platform, const ChosenFile& chosen);

}  // namespace zelm
