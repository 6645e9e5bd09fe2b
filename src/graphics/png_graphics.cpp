#include "graphics/png_graphics.h"

#include <algorithm>

#include "base/messages.h"
#include "graphics/palette_file.h"
#include "graphics/tile.h"
#include "graphics/unit_graphics.h"

namespace zelm {
namespace {

constexpr int kColourNumbers = 16;

// The 256 entries of a palette file as a PNG palette; entry 0 has no stored
// colour and is transparent.
IndexedImage pictureWithPalette(int width, int height, std::vector<std::uint8_t> pixels,
                                const PaletteFileImage& palette) {
    IndexedImage image{width, height, std::move(pixels), {}, {0}};
    for (int k = 0; k < kPaletteFileEntries; ++k) image.palette.push_back(paletteFileEntry(palette, k));
    return image;
}

Message pixelMessage(std::string_view fileName, int x, int y, const Message& why) {
    return Message(MessageId::PngPixelRefused, fileNameText(fileName), x, y, why);
}

// Colours 1 to 15 of a palette record as the import compares them.
std::array<std::uint16_t, kColoursPerPalette> recordColours(const RomBlock& palette) {
    std::array<std::uint16_t, kColoursPerPalette> colours{};
    for (int k = 0; k < kColoursPerPalette; ++k) colours[static_cast<std::size_t>(k)] = snesColourAt(palette.unpacked, k);
    return colours;
}

// The top left pixel of unit graphic k's cell on the sheet.
int unitCellAt(int k) {
    return kUnitCellSide * (k / kUnitSheetColumns) * kUnitSheetWidth + kUnitCellSide * (k % kUnitSheetColumns);
}

}  // namespace

std::string facePngSuffix(int face) {
    std::string suffix = facePaletteSuffix(face);
    suffix.replace(suffix.size() - 4, 4, ".png");
    return suffix;
}

IndexedImage facePngImage(const RomImage& rom, std::span<const RomBlock> faces, std::span<const RomBlock> palettes,
                          int face) {
    std::span<const std::uint8_t> bytes;
    if (face >= 0 && static_cast<std::size_t>(face) < faces.size()) bytes = faces[static_cast<std::size_t>(face)].unpacked;
    return pictureWithPalette(kFaceWidth, kFaceHeight, picturePixels(bytes, kFaceTilesWide, kFaceTilesHigh),
                              facePaletteFileImage(rom, palettes, face));
}

Result<std::vector<std::uint8_t>> colourNumbersOf(const PngPicture& picture, std::span<const std::uint16_t, 15> colours,
                                                  std::string_view fileName) {
    if (const auto* indexed = std::get_if<IndexedImage>(&picture)) {
        for (std::size_t at = 0; at < indexed->pixels.size(); ++at) {
            const int number = indexed->pixels[at];
            if (number >= kColourNumbers) {
                return Failure{pixelMessage(fileName, static_cast<int>(at % static_cast<std::size_t>(indexed->width)),
                                            static_cast<int>(at / static_cast<std::size_t>(indexed->width)),
                                            Message(MessageId::PngNumberAbove15, number))};
            }
        }
        return indexed->pixels;
    }
    const auto& image = std::get<ColourImage>(picture);
    std::vector<std::uint8_t> numbers(image.pixels.size(), 0);
    for (std::size_t at = 0; at < image.pixels.size(); ++at) {
        const Rgba pixel = image.pixels[at];
        const int x = static_cast<int>(at % static_cast<std::size_t>(image.width));
        const int y = static_cast<int>(at / static_cast<std::size_t>(image.width));
        if (pixel.alpha == 0) continue;  // transparent: colour number 0
        if (pixel.alpha != 255) {
            return Failure{pixelMessage(fileName, x, y, Message(MessageId::PngPartlyTransparent, pixel.alpha))};
        }
        const std::uint16_t wanted = snesColourFromRgb(pixel.rgb);
        // Bit 15 of a stored colour is no part of it.
        const auto found = std::find_if(colours.begin(), colours.end(),
                                        [&](std::uint16_t colour) { return (colour & 0x7FFF) == wanted; });
        if (found == colours.end()) {
            return Failure{pixelMessage(fileName, x, y,
                                        Message(MessageId::PngColourNotInPalette, pixel.rgb.red, pixel.rgb.green,
                                                    pixel.rgb.blue))};
        }
        numbers[at] = static_cast<std::uint8_t>(1 + (found - colours.begin()));
    }
    return numbers;
}

Result<FaceFromPicture> faceFromPicture(const RomImage& rom, std::span<const RomBlock> palettes,
                                        const PngPicture& picture, int face, std::string_view fileName) {
    const auto first = recordColours(palettes[static_cast<std::size_t>(kPalettesPerFace * face)]);
    auto numbers = colourNumbersOf(picture, first, fileName);
    if (!numbers) return numbers.failure();
    FaceFromPicture result{pictureTiles(*numbers, kFaceTilesWide, kFaceTilesHigh), std::nullopt};
    if (const auto* indexed = std::get_if<IndexedImage>(&picture)) {
        PaletteFileImage file = facePaletteFileImage(rom, palettes, face);
        const int entries = std::min<int>(static_cast<int>(indexed->palette.size()), kPaletteFileEntries);
        for (int k = 0; k < entries; ++k) setPaletteFileEntry(file, k, indexed->palette[static_cast<std::size_t>(k)]);
        result.palettes = palettesFromFile(file);
    }
    return result;
}

IndexedImage unitSheetImage(const RomImage& rom, std::span<const RomBlock> units) {
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(kUnitSheetWidth * kUnitSheetHeight), 0);
    const int count = std::min<int>(static_cast<int>(units.size()), kUnitCount);
    for (int k = 0; k < count; ++k) {
        const auto pixels = picturePixels(units[static_cast<std::size_t>(k)].unpacked, kUnitTilesWide, kUnitTilesWide);
        for (int y = 0; y < kUnitCellSide; ++y) {
            std::copy_n(pixels.begin() + y * kUnitCellSide, kUnitCellSide,
                        sheet.begin() + unitCellAt(k) + y * kUnitSheetWidth);
        }
    }
    return pictureWithPalette(kUnitSheetWidth, kUnitSheetHeight, std::move(sheet), unitPaletteFileImage(rom));
}

Result<std::vector<std::vector<std::uint8_t>>> unitGraphicsFromSheet(const RomImage& rom, const PngPicture& picture,
                                                                     std::string_view fileName) {
    std::array<std::uint16_t, 15> colours{};
    for (int k = 0; k < 15; ++k) colours[static_cast<std::size_t>(k)] = sharedColour(rom, k + 1);
    auto numbers = colourNumbersOf(picture, colours, fileName);
    if (!numbers) return numbers.failure();
    std::vector<std::vector<std::uint8_t>> graphics;
    graphics.reserve(kUnitCount);
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(kUnitCellSide * kUnitCellSide));
    for (int k = 0; k < kUnitCount; ++k) {
        for (int y = 0; y < kUnitCellSide; ++y) {
            std::copy_n(numbers->begin() + unitCellAt(k) + y * kUnitSheetWidth, kUnitCellSide,
                        cell.begin() + y * kUnitCellSide);
        }
        graphics.push_back(pictureTiles(cell, kUnitTilesWide, kUnitTilesWide));
    }
    return graphics;
}

}  // namespace zelm
