#pragma once
// The face and unit graphics as PNG pictures, the second form of their
// exchange files beside the tile files: one 32 x 48 indexed picture per face
// with its palette file's 256 entries, and one sheet of every unit graphic.
// Pictures read back are checked here; the commands choose the form by the
// chosen file's extension (see commands/png_commands.h).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/game_layout.h"
#include "base/rom_block.h"
#include "base/rom_image.h"
#include "base/status.h"
#include "graphics/face_graphics.h"
#include "graphics/png_image.h"

namespace zelm {

// What follows the title in face `face`'s picture name: two upper-case
// hexadecimal digits, the numbering of the palette files, and ".png".
std::string facePngSuffix(int face);

// Face `face` as its PNG file holds it: colour numbers 0 to 15, the 256
// entries of its palette file, entry 0 transparent.
IndexedImage facePngImage(const RomImage& rom, std::span<const RomBlock> faces, std::span<const RomBlock> palettes,
                          int face);

// How a picture's pixels become colour numbers (0 to 15). An indexed picture
// with all 256 entries must keep the exported palette's layout: every entry
// the import does not take as it was exported (colours of the entries it
// takes may change); its pixels are read by index. A picture with a shorter
// palette, or in truecolour or grey, is read by colour, as image editors
// that re-save a picture reorder and shorten its palette: a transparent pixel
// is colour number 0, an opaque one the number whose colour in `colours` it
// has after the 5-bit conversion, where two numbers share that colour the one
// the pixel has now (`present`). Another colour, a colour of two numbers
// neither of which the pixel has now, partial transparency, or a 256-entry
// palette of another layout is refused, naming the pixel or the entry and
// what to do. Kept-layout pixels above 15 are read by colour the same way,
// against the colours the picture gives numbers 1 to 15.
struct PictureColours {
    std::span<const std::uint16_t, 15> colours;  // of colour numbers 1 to 15
    std::span<const std::uint8_t> present;       // the colour number of every pixel now
    const PaletteFileImage& exported;            // the palette the export writes
    bool (*takesEntry)(int entry);               // entries whose colour the import takes
};
Result<std::vector<std::uint8_t>> colourNumbersOf(const PngPicture& picture, const PictureColours& colours,
                                                  std::string_view fileName);

// Whether `image` is read by index: it keeps the exported palette's layout
// (see above).
bool keepsExportedLayout(const IndexedImage& image, const PaletteFileImage& exported, bool (*takesEntry)(int entry));

// What one face picture gives: the face's bytes, and its eight palettes when
// the picture is indexed and keeps the exported layout.
struct FaceFromPicture {
    std::vector<std::uint8_t> tiles;
    std::optional<std::array<std::vector<std::uint8_t>, kPalettesPerFace>> palettes;
};
Result<FaceFromPicture> faceFromPicture(const RomImage& rom, std::span<const RomBlock> faces,
                                        std::span<const RomBlock> palettes, const PngPicture& picture, int face,
                                        std::string_view fileName);

// The unit sheet: every unit graphic, a picture of 2 x 2 tiles (top left, top
// right, bottom left, bottom right), in cells of 16 x 16 pixels, 32 a row in
// block order; cells after the last graphic stay colour 0. Its palette is the
// unit palette, entry 0 transparent.
inline constexpr int kUnitCellSide = 16;
inline constexpr int kUnitTilesWide = 2;
inline constexpr int kUnitSheetColumns = 32;
inline constexpr int kUnitSheetRows = (kUnitCount + kUnitSheetColumns - 1) / kUnitSheetColumns;  // 185
inline constexpr int kUnitSheetWidth = kUnitCellSide * kUnitSheetColumns;                         // 512
inline constexpr int kUnitSheetHeight = kUnitCellSide * kUnitSheetRows;                           // 2960
IndexedImage unitSheetImage(const RomImage& rom, std::span<const RomBlock> units);

// The 5900 unit graphics (128 bytes each) that a sheet read from `fileName`
// holds, read against colours 1 to 15 of the unit palette (whose colours the
// import never takes). The cells after the last graphic must stay colour 0.
Result<std::vector<std::vector<std::uint8_t>>> unitGraphicsFromSheet(const RomImage& rom,
                                                                     std::span<const RomBlock> units,
                                                                     const PngPicture& picture,
                                                                     std::string_view fileName);

}  // namespace zelm
