/*
 * Paints the faces onto one sheet of RGB pixels and serialises that sheet as an uncompressed
 * bitmap in memory. faceSheetPixels works top-down: for each face it looks up the colours of the
 * first palette, turns the tiles into colour numbers and fills one cell. faceBitmapFile puts the
 * header into a zero-filled buffer, then copies the same sheet with row order and channel order
 * reversed. Neither function reports a failure, and missing faces or palettes simply come out
 * dark.
 */
#include "graphics/face_bitmap.h"

#include <algorithm>
#include <array>

#include "graphics/face_graphics.h"
#include "graphics/palette_file.h"
#include "graphics/snes_colour.h"
#include "graphics/tile.h"
#include "base/messages.h"
#include "base/cp932.h"

namespace zelm {
namespace {

// Writes the low `width` bytes of `value`, lowest first: 0x1234 with width 2 becomes 34 12. The
// vector must already reach to at + width, as nothing is appended here.
void putLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int k = 0; k < width; ++k) bytes[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (8 * k));
}

// Sets just the fields that are not zero, so the buffer must arrive zero-filled; the gaps, such as
// the compression field at 30, then read as 0, meaning uncompressed.
void putHeader(std::vector<std::uint8_t>& file) {
    file[0] = 'B';
    file[1] = 'M';
    putLittleEndian(file, 2, kFaceBitmapFileBytes, 4);
    putLittleEndian(file, 10, kFaceBitmapHeaderBytes, 4);
    putLittleEndian(file, 14, 40, 4);  // information header size
    putLittleEndian(file, 18, kFaceBitmapWidth, 4);
    putLittleEndian(file, 22, kFaceBitmapHeight, 4);  // positive: bottom row first
    putLittleEndian(file, 26, 1, 2);                  // planes
    putLittleEndian(file, 28, 24, 2);                 // bits per pixel
    putLittleEndian(file, 34, kFaceBitmapRowBytes * kFaceBitmapHeight, 4);
}

// The 16 colours a face is drawn in: colour number n is colour n - 1 of the
// face's first palette record.
std::array<Rgb, 16> faceColours(std::span<const RomBlock> palettes, int face) {
    std::array<Rgb, 16> colours{};
    colours[0] = kColourNumberZeroRgb;
    const auto j = static_cast<std::size_t>(kPalettesPerFace * face);
    for (std::size_t n = 1; n < colours.size(); ++n) {
        // Palette records start at colour 1, hence n - 1. Face 3 uses record 24; if the list is
        // too short for it, colours 1 to 15 are all made from colour value 0.
        const std::uint16_t colour = j < palettes.size() ? snesColourAt(palettes[j].unpacked, n - 1) : 0;
        colours[n] = rgbFromSnesColour(colour);
    }
    return colours;
}

void drawFace(std::vector<Rgb>& sheet, std::span<const std::uint8_t> faceBytes, const std::array<Rgb, 16>& colours,
              int face) {
    // A short record draws as if padded with zero bytes.
    const std::vector<std::uint8_t> pixels = picturePixels(faceBytes, kFaceTilesWide, kFaceTilesHigh);
    // Cells run left to right, then down: face 17 falls in column 1 of row 1, so its top left
    // pixel is x 32, y 48.
    const int cellX = kFaceWidth * (face % kFaceBitmapColumns);
    const int cellY = kFaceHeight * (face / kFaceBitmapColumns);
    for (int y = 0; y < kFaceHeight; ++y) {
        for (int x = 0; x < kFaceWidth; ++x) {
            const auto at = static_cast<std::size_t>((cellY + y) * kFaceBitmapWidth + cellX + x);
            sheet[at] = colours[pixels[static_cast<std::size_t>(y * kFaceWidth + x)]];
        }
    }
}

}  // namespace

std::vector<Rgb> faceSheetPixels(std::span<const RomBlock> faces, std::span<const RomBlock> palettes) {
    std::vector<Rgb> sheet(static_cast<std::size_t>(kFaceBitmapWidth * kFaceBitmapHeight));  // empty cells stay black
    // The grid has 160 cells, but records beyond kFaceCount are not drawn even if the caller
    // passes more.
    const int count = std::min<int>(static_cast<int>(faces.size()), kFaceCount);
    for (int i = 0; i < count; ++i) drawFace(sheet, faces[static_cast<std::size_t>(i)].unpacked, faceColours(palettes, i), i);
    return sheet;
}

std::vector<std::uint8_t> faceBitmapFile(std::span<const RomBlock> faces, std::span<const RomBlock> palettes) {
    std::vector<std::uint8_t> file(kFaceBitmapFileBytes, 0);
    putHeader(file);
    const std::vector<Rgb> sheet = faceSheetPixels(faces, palettes);
    for (int y = 0; y < kFaceBitmapHeight; ++y) {
        // Rows are stored bottom-up, each pixel as blue, green, red.
        const std::size_t row =
            kFaceBitmapHeaderBytes + static_cast<std::size_t>(kFaceBitmapHeight - 1 - y) * kFaceBitmapRowBytes;
        for (int x = 0; x < kFaceBitmapWidth; ++x) {
            const Rgb rgb = sheet[static_cast<std::size_t>(y * kFaceBitmapWidth + x)];
            // The sheet's row 0 goes to the last row of the file, at 54 + 479 * 1536 = 735,798.
            // Rows of 1536 bytes are already a multiple of four, as the format demands.
            const std::size_t at = row + 3 * static_cast<std::size_t>(x);
            file[at] = rgb.blue;
            file[at + 1] = rgb.green;
            file[at + 2] = rgb.red;
        }
    }
    return file;
}

}  // namespace zelm
