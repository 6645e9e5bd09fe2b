/*
 * Converts face and palette records between their form in the image and the exchange files, wholly
 * in memory. On the way out, tiles are copied into fixed page positions, and each palette file is
 * composed of a face's own lower half and a shared upper half. On the way back, palettesFromFile
 * reads just the lower half and skips colour number zero of each palette, so edits to the other
 * entries have no effect.
 */
#include "graphics/face_graphics.h"

#include <algorithm>

#include "codec/dictionaries.h"
#include "codec/run_ref.h"
#include "graphics/repack_failure.h"
#include "base/messages.h"
#include "base/cp932.h"

namespace zelm {
namespace {

// The upper half of every face palette file holds the shared colours.
constexpr int kFirstSharedEntry = 128;

}  // namespace

std::string facePaletteSuffix(int face) { return formatText("%X%X.pal", face / 16, face % 16); }

std::vector<std::uint8_t> faceGraphicsFileImage(std::span<const RomBlock> faces) {
    std::vector<std::uint8_t> image(kFaceGraphicsFileBytes, 0);
    for (std::size_t i = 0; i < faces.size() && i < static_cast<std::size_t>(kFaceCount); ++i) {
        const auto& bytes = faces[i].unpacked;
        // A short record leaves the rest of its slot zero, and a long one is cut so that it cannot
        // run into the next face.
        const auto count = std::min<std::size_t>(bytes.size(), kFaceBytes);
        // Face 9 is the second face of page 1, so it starts at 8192 + kFaceBytes.
        std::copy_n(bytes.begin(), count, image.begin() + faceFileOffset(static_cast<int>(i)));
    }
    return image;
}

namespace {

// Entries 0 to 127 of face `face`'s palette file: per palette its colour
// number zero, then its fifteen colours.
void putFacePalettes(PaletteFileImage& image, std::span<const RomBlock> palettes, int face) {
    for (int r = 0; r < kPalettesPerFace; ++r) {
        setPaletteFileEntry(image, 16 * r, kColourNumberZeroRgb);
        const auto j = static_cast<std::size_t>(kPalettesPerFace * face + r);
        // A missing record leaves its fifteen entries as they were, though its colour number zero
        // has been set already.
        if (j >= palettes.size()) continue;
        for (int k = 0; k < kColoursPerPalette; ++k) {
            const std::uint16_t colour = snesColourAt(palettes[j].unpacked, static_cast<std::size_t>(k));
            // Colour 0 of palette 2 goes to entry 33; the highest entry reached is 16 * 7 + 1 + 14
            // = 127, just below the shared half.
            setPaletteFileEntry(image, 16 * r + 1 + k, rgbFromSnesColour(colour));
        }
    }
}

}  // namespace

PaletteFileImage facePaletteFileImage(const RomImage& rom, std::span<const RomBlock> palettes, int face) {
    PaletteFileImage image{};
    putFacePalettes(image, palettes, face);
    putSharedColours(image, rom, kFirstSharedEntry, kSharedFaceColourCount);
    return image;
}

std::vector<PaletteFileImage> facePaletteFileImages(const RomImage& rom, std::span<const RomBlock> palettes) {
    // The shared colours are the same in every file: read once.
    PaletteFileImage shared{};
    putSharedColours(shared, rom, kFirstSharedEntry, kSharedFaceColourCount);
    std::vector<PaletteFileImage> images(kFaceCount, shared);
    // Each image starts as a copy of `shared`, and putFacePalettes stays within entries 0 to 127,
    // so the upper half survives.
    for (int face = 0; face < kFaceCount; ++face) putFacePalettes(images[static_cast<std::size_t>(face)], palettes, face);
    return images;
}

// `palettes` must hold at least 240 bytes, since a subspan of 30 bytes is taken for each of the
// eight palettes.
void palettesFromFile(const PaletteFileImage& image, std::span<std::uint8_t> palettes) {
    for (int r = 0; r < kPalettesPerFace; ++r) {
        const auto bytes = palettes.subspan(static_cast<std::size_t>(r) * kPaletteBytes, kPaletteBytes);
        for (int k = 0; k < kColoursPerPalette; ++k) {
            putSnesColour(bytes, static_cast<std::size_t>(k), snesColourFromRgb(paletteFileEntry(image, 16 * r + 1 + k)));
        }
    }
}

std::array<std::vector<std::uint8_t>, kPalettesPerFace> palettesFromFile(const PaletteFileImage& image) {
    std::array<std::uint8_t, kPalettesPerFace * kPaletteBytes> all{};
    // Calls the two-argument overload, which fills the flat buffer; the loop below then cuts it
    // into eight separate vectors.
    palettesFromFile(image, all);
    std::array<std::vector<std::uint8_t>, kPalettesPerFace> palettes;
    for (std::size_t r = 0; r < palettes.size(); ++r) {
        const auto start = all.begin() + static_cast<std::ptrdiff_t>(r * kPaletteBytes);
        palettes[r].assign(start, start + kPaletteBytes);
    }
    return palettes;
}

}  // namespace zelm
