/*
 * Turns face and unit graphics into indexed pictures with a 256-entry palette, and edited pictures
 * back into tile data. On export, tiles become pixels numbered 0 to 15 and the palette file's
 * colours go beside them. On import, colourNumbersOf reduces an indexed or true-colour picture to
 * the same numbers, and the face and unit functions then cut these into tiles. The import rebuilds
 * what the export wrote and compares the picture with it, so the ROM, graphics and palettes passed
 * in must be those the edit started from. The first pixel or palette entry that cannot be read
 * ends the import with a message.
 */
#include "graphics/png_graphics.h"

#include <algorithm>
#include <optional>

#include "base/messages.h"
#include "graphics/palette_file.h"
#include "graphics/tile.h"
#include "graphics/unit_graphics.h"

namespace zelm {
namespace {

// Number 0 is the transparent one. Numbers 1 to 15 have colours, and as arrays of fifteen colours
// hold no slot for 0, number n is found at index n - 1 throughout.
constexpr int kColourNumbers = 16;

// The 256 entries of a palette file as a PNG palette; entry 0 has no stored
// colour and is transparent.
IndexedImage pictureWithPalette(int width, int height, std::vector<std::uint8_t> pixels,
                                const PaletteFileImage& palette) {
    // The alpha list holds a single 0, for entry 0. Entries past the end of that list count as
    // opaque, so the other 255 need no value.
    IndexedImage image{width, height, std::move(pixels), {}, {0}};
    for (int k = 0; k < kPaletteFileEntries; ++k) image.palette.push_back(paletteFileEntry(palette, k));
    return image;
}

Message pixelMessage(std::string_view fileName, int x, int y, const Message& why) {
    return Message(MessageId::PngPixelRefused, fileNameText(fileName), x, y, why);
}

// Colours 1 to 15 of a palette record as the import compares them.
std::array<std::uint16_t, kColoursPerPalette> recordColours(const RomBlock& palette) {
    // Slot k receives number k + 1. Bit 15 is not removed here; ByColour masks it when it
    // compares.
    std::array<std::uint16_t, kColoursPerPalette> colours{};
    for (int k = 0; k < kColoursPerPalette; ++k) colours[static_cast<std::size_t>(k)] = snesColourAt(palette.unpacked, k);
    return colours;
}

// The top left pixel of unit graphic k's cell on the sheet.
int unitCellAt(int k) {
    // The division picks the row and the remainder the column. With C columns, cell C + 2 lies in
    // row 1, column 2, so its offset is one cell height of full sheet rows plus two cell widths.
    return kUnitCellSide * (k / kUnitSheetColumns) * kUnitSheetWidth + kUnitCellSide * (k % kUnitSheetColumns);
}

}  // namespace

// The name follows the palette file's, with the last four characters exchanged for the new
// extension, so the suffix must end in an extension of exactly that length.
std::string facePngSuffix(int face) {
    std::string suffix = facePaletteSuffix(face);
    suffix.replace(suffix.size() - 4, 4, ".png");
    return suffix;
}

IndexedImage facePngImage(const RomImage& rom, std::span<const RomBlock> faces, std::span<const RomBlock> palettes,
                          int face) {
    // A face number outside the list leaves this span empty instead of indexing past the end.
    std::span<const std::uint8_t> bytes;
    if (face >= 0 && static_cast<std::size_t>(face) < faces.size()) bytes = faces[static_cast<std::size_t>(face)].unpacked;
    return pictureWithPalette(kFaceWidth, kFaceHeight, picturePixels(bytes, kFaceTilesWide, kFaceTilesHigh),
                              facePaletteFileImage(rom, palettes, face));
}

namespace {

// The 15-bit colour that a picture's colour stands for after the 5-bit
// conversion; bit 15 of a stored colour is no part of it.
std::uint16_t comparedColour(std::uint16_t colour) { return colour & 0x7FFF; }

// Reads opaque pixels by colour against the 15 colours of numbers 1 to 15.
class ByColour {
public:
    // Only a span is kept, so the caller's colour array must outlive the reader. The flag changes
    // nothing but the message given when a colour is not found.
    ByColour(std::span<const std::uint16_t, 15> colours, bool reorderedPalette)
        : colours_(colours), reorderedPalette_(reorderedPalette) {}

    // The number of an opaque pixel of colour `rgb` whose number is now `present`.
    Result<std::uint8_t> number(Rgb rgb, int present) const {
        const std::uint16_t wanted = snesColourFromRgb(rgb);
        // The present number wins when its colour still matches, which keeps untouched pixels
        // stable in a palette with duplicates. If 3 and 7 are the same white, a white pixel that
        // was 7 stays 7. The range test also keeps a present number of 0 from indexing slot -1.
        if (present >= 1 && present <= kColoursPerPalette &&
            comparedColour(colours_[static_cast<std::size_t>(present - 1)]) == wanted) {
            return static_cast<std::uint8_t>(present);
        }
        // Zero can mean "none found yet" because the search starts at number 1.
        int first = 0;
        for (int n = 1; n <= kColoursPerPalette; ++n) {
            if (comparedColour(colours_[static_cast<std::size_t>(n - 1)]) != wanted) continue;
            // A second match is refused, since choosing one would be a guess. With white at 3 and
            // 7, a pixel that was 5 and is now painted white fails here, and the message names 3
            // and 7.
            if (first != 0) {
                return Failure{Message(MessageId::PngColourAmbiguous, rgb.red, rgb.green, rgb.blue, first, n)};
            }
            first = n;
        }
        if (first != 0) return static_cast<std::uint8_t>(first);
        const MessageId why = reorderedPalette_ ? MessageId::PngColourNotInReordered : MessageId::PngColourNotInPalette;
        return Failure{Message(why, rgb.red, rgb.green, rgb.blue)};
    }

private:
    std::span<const std::uint16_t, 15> colours_;
    bool reorderedPalette_;
};

// The colour number of a pixel read by colour, from its colour and alpha.
Result<std::uint8_t> numberOfColour(const ByColour& reader, Rgb rgb, std::uint8_t alpha, int present) {
    // A fully transparent pixel becomes 0 whatever colour it carries, so its colour is never
    // looked up.
    if (alpha == 0) return std::uint8_t{0};
    if (alpha != 255) return Failure{Message(MessageId::PngPartlyTransparent, alpha)};
    return reader.number(rgb, present);
}

// The first entry of a whole palette that the import does not take and that
// differs from what the export wrote there.
std::optional<int> changedEntryNotTaken(const IndexedImage& image, const PaletteFileImage& exported,
                                        bool (*takesEntry)(int entry)) {
    // The palette must have all 256 entries, which callers check first. Both sides are compared
    // after the 5-bit conversion, so a difference in the low bits that the conversion drops does
    // not count as a change.
    for (int k = 0; k < kPaletteFileEntries; ++k) {
        if (takesEntry(k)) continue;
        const Rgb found = image.palette[static_cast<std::size_t>(k)];
        if (snesColourFromRgb(found) != snesColourFromRgb(paletteFileEntry(exported, k))) return k;
    }
    return std::nullopt;
}

bool hasWholePalette(const IndexedImage& image) {
    return image.palette.size() == static_cast<std::size_t>(kPaletteFileEntries);
}

}  // namespace

bool keepsExportedLayout(const IndexedImage& image, const PaletteFileImage& exported, bool (*takesEntry)(int entry)) {
    // The size test must come first: the comparison indexes all 256 entries.
    return hasWholePalette(image) && !changedEntryNotTaken(image, exported, takesEntry);
}

// Gives one number from 0 to 15 per pixel, row by row. An indexed picture with a whole palette is
// read by number where the number is below 16; other pictures are read by colour, against the
// colours passed in.
Result<std::vector<std::uint8_t>> colourNumbersOf(const PngPicture& picture, const PictureColours& colours,
                                                  std::string_view fileName) {
    std::vector<std::uint8_t> numbers;
    // Turns the running index back into a position for the message: in a picture 64 wide, index
    // 130 is x 2, y 2.
    const auto refused = [&](std::size_t at, int width, const Failure& why) {
        return Failure{pixelMessage(fileName, static_cast<int>(at % static_cast<std::size_t>(width)),
                                    static_cast<int>(at / static_cast<std::size_t>(width)), why.message)};
    };
    // Pixels beyond the known graphic count as 0, which makes the reader search by colour alone.
    const auto presentAt = [&](std::size_t at) { return at < colours.present.size() ? colours.present[at] : 0; };
    if (const auto* indexed = std::get_if<IndexedImage>(&picture)) {
        numbers.assign(indexed->pixels.size(), 0);
        if (hasWholePalette(*indexed)) {
            // A whole palette is a palette edit or a reordering: which cannot
            // be told unless the entries the import ignores are as exported.
            if (const auto entry = changedEntryNotTaken(*indexed, colours.exported, colours.takesEntry)) {
                const Rgb found = indexed->palette[static_cast<std::size_t>(*entry)];
                const Rgb wrote = paletteFileEntry(colours.exported, *entry);
                return Failure{Message(MessageId::PngPaletteEntryChanged, fileNameText(fileName), *entry,
                                           found.red, found.green, found.blue, wrote.red, wrote.green, wrote.blue)};
            }
            // Numbers 1 to 15 have the colours the picture gives them now.
            std::array<std::uint16_t, kColoursPerPalette> given{};
            for (int n = 1; n <= kColoursPerPalette; ++n) {
                given[static_cast<std::size_t>(n - 1)] = snesColourFromRgb(indexed->palette[static_cast<std::size_t>(n)]);
            }
            // The colours come from the picture itself, so a pixel using a higher entry is matched
            // against the edited colours and not the ones in the ROM.
            const ByColour reader(given, false);
            for (std::size_t at = 0; at < indexed->pixels.size(); ++at) {
                const int entry = indexed->pixels[at];
                // Low numbers are taken as they are, so recolouring an entry or giving two entries
                // the same colour does not disturb them. Higher entries go by colour: a pixel of
                // entry 20 whose colour equals that of entry 4 alone among 1 to 15 becomes 4.
                if (entry < kColourNumbers) {
                    numbers[at] = static_cast<std::uint8_t>(entry);
                    continue;
                }
                auto number = reader.number(indexed->palette[static_cast<std::size_t>(entry)], presentAt(at));
                if (!number) return refused(at, indexed->width, number.failure());
                numbers[at] = *number;
            }
            return numbers;
        }
        // Another palette: each entry stands for the colour it holds.
        const ByColour reader(colours.colours, true);
        for (std::size_t at = 0; at < indexed->pixels.size(); ++at) {
            const std::size_t entry = indexed->pixels[at];
            // A pixel can name an entry that a short palette lacks, so this has to be tested
            // before the palette is read.
            if (entry >= indexed->palette.size()) {
                return refused(at, indexed->width, Failure{Message(MessageId::PngNumberAbove15, static_cast<int>(entry))});
            }
            // The alpha list may be shorter than the palette; entries without a value are opaque.
            const std::uint8_t alpha = entry < indexed->alpha.size() ? indexed->alpha[entry] : std::uint8_t{255};
            auto number = numberOfColour(reader, indexed->palette[entry], alpha, presentAt(at));
            if (!number) return refused(at, indexed->width, number.failure());
            numbers[at] = *number;
        }
        return numbers;
    }
    const auto& image = std::get<ColourImage>(picture);
    numbers.assign(image.pixels.size(), 0);
    const ByColour reader(colours.colours, false);
    for (std::size_t at = 0; at < image.pixels.size(); ++at) {
        const Rgba pixel = image.pixels[at];
        auto number = numberOfColour(reader, pixel.rgb, pixel.alpha, presentAt(at));
        if (!number) return refused(at, image.width, number.failure());
        numbers[at] = *number;
    }
    return numbers;
}

namespace {

// The entries of a face palette file that the import takes: colours 1 to 15
// of the eight sub-palettes.
bool faceImportTakes(int entry) { return entry < kPalettesPerFace * 16 && entry % 16 != 0; }

// The unit palette is written for viewing: the import takes none of it.
bool unitImportTakesNone(int) { return false; }

}  // namespace

// The face number must be valid for both lists, as it is used here as an index unchecked. Tiles
// are returned for each picture that can be read, palettes only for one that still has the
// exported palette layout.
Result<FaceFromPicture> faceFromPicture(const RomImage& rom, std::span<const RomBlock> faces,
                                        std::span<const RomBlock> palettes, const PngPicture& picture, int face,
                                        std::string_view fileName) {
    // Pixels read by colour are matched against the face's first palette only. With eight palettes
    // per face, those of face 3 start at record 24.
    const auto first = recordColours(palettes[static_cast<std::size_t>(kPalettesPerFace * face)]);
    const auto present = picturePixels(faces[static_cast<std::size_t>(face)].unpacked, kFaceTilesWide, kFaceTilesHigh);
    const PaletteFileImage exported = facePaletteFileImage(rom, palettes, face);
    auto numbers = colourNumbersOf(picture, PictureColours{first, present, exported, faceImportTakes}, fileName);
    if (!numbers) return numbers.failure();
    FaceFromPicture result{pictureTiles(*numbers, kFaceTilesWide, kFaceTilesHigh), std::nullopt};
    const auto* indexed = std::get_if<IndexedImage>(&picture);
    // A whole palette with a changed untaken entry has already been refused above, so this holds
    // for every indexed picture with 256 entries that gets here. Smaller palettes and true-colour
    // pictures leave the palettes unset.
    if (indexed && keepsExportedLayout(*indexed, exported, faceImportTakes)) {
        PaletteFileImage file = exported;
        // All entries are copied, even those the import does not take; the test above has shown
        // these to equal the exported ones after conversion.
        for (int k = 0; k < kPaletteFileEntries; ++k) setPaletteFileEntry(file, k, indexed->palette[static_cast<std::size_t>(k)]);
        result.palettes = palettesFromFile(file);
    }
    return result;
}

IndexedImage unitSheetImage(const RomImage& rom, std::span<const RomBlock> units) {
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(kUnitSheetWidth * kUnitSheetHeight), 0);
    // Graphics beyond the sheet's count are left out. With fewer, the remaining cells keep the 0
    // the sheet was filled with and appear transparent.
    const int count = std::min<int>(static_cast<int>(units.size()), kUnitCount);
    for (int k = 0; k < count; ++k) {
        drawPicture(units[static_cast<std::size_t>(k)].unpacked, kUnitTilesWide, kUnitTilesWide,
                    sheet.data() + unitCellAt(k), kUnitSheetWidth);
    }
    return pictureWithPalette(kUnitSheetWidth, kUnitSheetHeight, std::move(sheet), unitPaletteFileImage(rom));
}

// Reads the pixels alone: since no palette entry is taken, a whole palette must come back
// unchanged in all 256 entries. The picture must have the sheet's dimensions, because the numbers
// are indexed with the sheet's constants below.
Result<std::vector<std::vector<std::uint8_t>>> unitGraphicsFromSheet(const RomImage& rom,
                                                                     std::span<const RomBlock> units,
                                                                     const PngPicture& picture,
                                                                     std::string_view fileName) {
    std::array<std::uint16_t, 15> colours{};
    for (int k = 0; k < 15; ++k) colours[static_cast<std::size_t>(k)] = sharedColour(rom, k + 1);
    // The current sheet is drawn again to supply each pixel's present number, which settles
    // colours that occur twice.
    const IndexedImage sheet = unitSheetImage(rom, units);
    const PaletteFileImage exported = unitPaletteFileImage(rom);
    auto numbers = colourNumbersOf(picture, PictureColours{colours, sheet.pixels, exported, unitImportTakesNone}, fileName);
    if (!numbers) return numbers.failure();
    // A drawing in a cell that holds no graphic would be lost.
    for (int k = kUnitCount; k < kUnitSheetColumns * kUnitSheetRows; ++k) {
        for (int y = 0; y < kUnitCellSide; ++y) {
            for (int x = 0; x < kUnitCellSide; ++x) {
                if ((*numbers)[static_cast<std::size_t>(unitCellAt(k) + y * kUnitSheetWidth + x)] == 0) continue;
                return Failure{pixelMessage(fileName, kUnitCellSide * (k % kUnitSheetColumns) + x,
                                            kUnitCellSide * (k / kUnitSheetColumns) + y,
                                            Message(MessageId::PngUnusedCellDrawn, k))};
            }
        }
    }
    std::vector<std::vector<std::uint8_t>> graphics;
    graphics.reserve(kUnitCount);
    // One buffer serves all cells. Each round overwrites every row, so nothing of the previous
    // graphic remains.
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(kUnitCellSide * kUnitCellSide));
    for (int k = 0; k < kUnitCount; ++k) {
        for (int y = 0; y < kUnitCellSide; ++y) {
            // The source advances by a full sheet row and the target by a cell row, which packs
            // the cell's pixels without gaps for pictureTiles.
            std::copy_n(numbers->begin() + unitCellAt(k) + y * kUnitSheetWidth, kUnitCellSide,
                        cell.begin() + y * kUnitCellSide);
        }
        graphics.push_back(pictureTiles(cell, kUnitTilesWide, kUnitTilesWide));
    }
    return graphics;
}

}  // namespace zelm
