#include "graphics/png_graphics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/run_ref.h"
#include "graphics/face_bitmap.h"
#include "graphics/face_graphics.h"
#include "graphics/palette_file.h"
#include "graphics/repack_failure.h"
#include "graphics/tile.h"
#include "graphics/unit_graphics.h"
#include "platform/messages.h"
#include "text/cp932.h"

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

std::string pixelMessage(std::string_view fileName, int x, int y, const std::string& why) {
    return messageText(MessageId::PngPixelRefused, fileNameText(fileName).c_str(), x, y, why.c_str());
}

// Colours 1 to 15 of a palette record as the import compares them.
std::array<std::uint16_t, kColoursPerPalette> recordColours(const RomBlock& palette) {
    std::array<std::uint16_t, kColoursPerPalette> colours{};
    for (int k = 0; k < kColoursPerPalette; ++k) colours[static_cast<std::size_t>(k)] = snesColourAt(palette.unpacked, k);
    return colours;
}

// The file name of face `face`'s picture: the title, two upper-case
// hexadecimal digits (the numbering of the palette files) and ".png".
std::filesystem::path facePngPath(const ChosenFile& set, int face) {
    std::string suffix = facePaletteSuffix(face);
    suffix.replace(suffix.size() - 4, 4, ".png");
    return companionFile(set, suffix);
}

Status writeWholeFile(Platform& platform, const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (platform.writeFileAtomically(path, bytes)) return Status::success();
    return Failure{cannotWriteMessage(path.filename().string())};
}

bool fileExists(Platform& platform, const std::filesystem::path& path) { return platform.openForReading(path) != nullptr; }

// The face pictures are NAME00.png to NAME9C.png; the batch names NAME.png,
// an open dialog one of the pictures themselves. Either way the set is named
// by the title whose first picture exists.
ChosenFile facePictureSet(Platform& platform, const ChosenFile& chosen) {
    if (fileExists(platform, facePngPath(chosen, 0))) return chosen;
    const std::string& title = chosen.title;
    if (title.size() > 2 && std::isxdigit(static_cast<unsigned char>(title[title.size() - 1])) &&
        std::isxdigit(static_cast<unsigned char>(title[title.size() - 2]))) {
        ChosenFile set = chosen;
        set.title = title.substr(0, title.size() - 2);
        if (fileExists(platform, facePngPath(set, 0))) return set;
    }
    return chosen;
}

Result<PngPicture> readPicture(Platform& platform, const std::filesystem::path& path, int width, int height) {
    const std::string name = path.filename().string();
    const auto bytes = readWholeFile(platform, path);
    if (!bytes) return Failure{cannotReadMessage(name)};
    return readPng(*bytes, name, width, height);
}

// `block` with `bytes` unpacked and packed anew, or the codec's refusal.
Result<RomBlock> repackedRunRef(EditorState& state, const RomBlock& block, std::vector<std::uint8_t> bytes,
                                std::int32_t dictionaryBase, const char* whatUtf8, int item) {
    RomBlock candidate = block;
    candidate.unpacked = std::move(bytes);
    candidate.packed.clear();
    const CodecError error =
        packRunRef(state.rom, candidate, dictionaryBase, candidate.unpackedSize(), &state.matchIndex);
    if (error != CodecError::None) return Failure{repackFailureMessage(whatUtf8, item, error)};
    return candidate;
}

// What one face picture gives: the face's bytes, and its eight palettes when
// the picture carries a palette.
struct FaceFromPicture {
    std::vector<std::uint8_t> tiles;
    std::optional<std::array<std::vector<std::uint8_t>, kPalettesPerFace>> palettes;
};

Result<FaceFromPicture> faceFromPicture(const EditorState& state, const PngPicture& picture, int face,
                                        std::string_view fileName) {
    const auto& palettes = state.catalogue.paletteBlocks;
    const auto first = recordColours(palettes[static_cast<std::size_t>(kPalettesPerFace * face)]);
    auto numbers = colourNumbersOf(picture, first, fileName);
    if (!numbers) return numbers.failure();
    FaceFromPicture result{pictureTiles(*numbers, kFaceTilesWide, kFaceTilesHigh), std::nullopt};
    if (const auto* indexed = std::get_if<IndexedImage>(&picture)) {
        // Entries the file's palette lacks keep the present colours.
        PaletteFileImage file = facePaletteFileImage(state.rom, palettes, face);
        const int entries = std::min<int>(static_cast<int>(indexed->palette.size()), kPaletteFileEntries);
        for (int k = 0; k < entries; ++k) setPaletteFileEntry(file, k, indexed->palette[static_cast<std::size_t>(k)]);
        result.palettes = palettesFromFile(file);
    }
    return result;
}

}  // namespace

bool isPngChoice(const ChosenFile& chosen) {
    std::string extension = chosen.fullPath.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

IndexedImage facePngImage(const RomImage& rom, std::span<const RomBlock> faces, std::span<const RomBlock> palettes,
                          int face) {
    std::span<const std::uint8_t> bytes;
    if (face >= 0 && static_cast<std::size_t>(face) < faces.size()) bytes = faces[static_cast<std::size_t>(face)].unpacked;
    return pictureWithPalette(kFaceWidth, kFaceHeight, picturePixels(bytes, kFaceTilesWide, kFaceTilesHigh),
                              facePaletteFileImage(rom, palettes, face));
}

IndexedImage unitSheetImage(const RomImage& rom, std::span<const RomBlock> units) {
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(kUnitSheetWidth * kUnitSheetHeight), 0);
    const int count = std::min<int>(static_cast<int>(units.size()), kUnitCount);
    for (int k = 0; k < count; ++k) {
        const auto pixels = picturePixels(units[static_cast<std::size_t>(k)].unpacked, kUnitTilesWide, kUnitTilesWide);
        const int left = kUnitCellSide * (k % kUnitSheetColumns);
        const int top = kUnitCellSide * (k / kUnitSheetColumns);
        for (int y = 0; y < kUnitCellSide; ++y) {
            std::copy_n(pixels.begin() + y * kUnitCellSide, kUnitCellSide,
                        sheet.begin() + (top + y) * kUnitSheetWidth + left);
        }
    }
    return pictureWithPalette(kUnitSheetWidth, kUnitSheetHeight, std::move(sheet), unitPaletteFileImage(rom));
}

Result<std::vector<std::uint8_t>> colourNumbersOf(const PngPicture& picture, std::span<const std::uint16_t, 15> colours,
                                                  std::string_view fileName) {
    if (const auto* indexed = std::get_if<IndexedImage>(&picture)) {
        for (std::size_t at = 0; at < indexed->pixels.size(); ++at) {
            const int number = indexed->pixels[at];
            if (number >= kColourNumbers) {
                return Failure{pixelMessage(fileName, static_cast<int>(at % static_cast<std::size_t>(indexed->width)),
                                            static_cast<int>(at / static_cast<std::size_t>(indexed->width)),
                                            messageText(MessageId::PngNumberAbove15, number))};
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
            return Failure{pixelMessage(fileName, x, y, messageText(MessageId::PngPartlyTransparent, pixel.alpha))};
        }
        const std::uint16_t wanted = snesColourFromRgb(pixel.rgb);
        // Bit 15 of a stored colour is no part of it.
        const auto found = std::find_if(colours.begin(), colours.end(),
                                        [&](std::uint16_t colour) { return (colour & 0x7FFF) == wanted; });
        if (found == colours.end()) {
            return Failure{pixelMessage(fileName, x, y,
                                        messageText(MessageId::PngColourNotInPalette, pixel.rgb.red, pixel.rgb.green,
                                                    pixel.rgb.blue))};
        }
        numbers[at] = static_cast<std::uint8_t>(1 + (found - colours.begin()));
    }
    return numbers;
}

Status exportFacePngs(EditorState& state, Platform& platform, const ChosenFile& chosen) {
    const auto faces = state.catalogue.faceBlocks();
    for (int i = 0; i < kFaceCount; ++i) {
        const auto file = indexedPngFile(facePngImage(state.rom, faces, state.catalogue.paletteBlocks, i));
        if (Status written = writeWholeFile(platform, facePngPath(chosen, i), file); !written) return written;
    }
    return Status::success();
}

Status importFacePngs(EditorState& state, Platform& platform, const ChosenFile& chosen) {
    const ChosenFile set = facePictureSet(platform, chosen);
    std::vector<FaceFromPicture> read;
    read.reserve(kFaceCount);
    for (int i = 0; i < kFaceCount; ++i) {
        const auto path = facePngPath(set, i);
        auto picture = readPicture(platform, path, kFaceWidth, kFaceHeight);
        if (!picture) return picture.status();
        auto face = faceFromPicture(state, *picture, i, path.filename().string());
        if (!face) return face.status();
        read.push_back(std::move(*face));
    }

    // Every changed record is packed before any is replaced, so a refusal of
    // the codec leaves the catalogue as it was. Unchanged records keep their
    // packed bytes.
    const auto faces = state.catalogue.faceBlocks();
    auto& palettes = state.catalogue.paletteBlocks;
    std::vector<std::pair<RomBlock*, RomBlock>> replacements;
    for (int i = 0; i < kFaceCount; ++i) {
        FaceFromPicture& from = read[static_cast<std::size_t>(i)];
        RomBlock& face = faces[static_cast<std::size_t>(i)];
        if (from.tiles != face.unpacked) {
            auto packed = repackedRunRef(state, face, std::move(from.tiles), kFaceDictionaryBase, "顔グラフィック", i);
            if (!packed) return packed.status();
            replacements.emplace_back(&face, std::move(*packed));
        }
        if (!from.palettes) continue;
        for (int r = 0; r < kPalettesPerFace; ++r) {
            const int j = kPalettesPerFace * i + r;
            RomBlock& palette = palettes[static_cast<std::size_t>(j)];
            auto& colours = (*from.palettes)[static_cast<std::size_t>(r)];
            // A record longer than its 15 colours keeps what follows them, and
            // a colour that comes back equal keeps its bit 15.
            std::vector<std::uint8_t> bytes = palette.unpacked;
            if (bytes.size() < colours.size()) bytes.resize(colours.size(), 0);
            for (int k = 0; k < kColoursPerPalette; ++k) {
                const std::uint16_t colour = snesColourAt(colours, k);
                if ((snesColourAt(bytes, k) & 0x7FFF) != colour) putSnesColour(bytes, k, colour);
            }
            if (bytes == palette.unpacked) continue;
            auto packed = repackedRunRef(state, palette, std::move(bytes), kPaletteDictionaryBase, "パレット", j);
            if (!packed) return packed.status();
            replacements.emplace_back(&palette, std::move(*packed));
        }
    }
    for (auto& [record, replacement] : replacements) *record = std::move(replacement);
    return Status::success();
}

Status exportUnitSheet(EditorState& state, Platform& platform, const ChosenFile& chosen) {
    const auto file = indexedPngFile(unitSheetImage(state.rom, state.catalogue.unitBlocks()));
    return writeWholeFile(platform, chosen.fullPath, file);
}

Status importUnitSheet(EditorState& state, Platform& platform, const ChosenFile& chosen) {
    auto picture = readPicture(platform, chosen.fullPath, kUnitSheetWidth, kUnitSheetHeight);
    if (!picture) return picture.status();
    std::array<std::uint16_t, 15> colours{};
    for (int k = 0; k < 15; ++k) colours[static_cast<std::size_t>(k)] = sharedColour(state.rom, k + 1);
    auto numbers = colourNumbersOf(*picture, colours, chosen.name);
    if (!numbers) return numbers.status();

    const auto units = state.catalogue.unitBlocks();
    std::vector<std::pair<std::size_t, RomBlock>> replacements;
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(kUnitCellSide * kUnitCellSide));
    for (int k = 0; k < kUnitCount; ++k) {
        const int left = kUnitCellSide * (k % kUnitSheetColumns);
        const int top = kUnitCellSide * (k / kUnitSheetColumns);
        for (int y = 0; y < kUnitCellSide; ++y) {
            std::copy_n(numbers->begin() + (top + y) * kUnitSheetWidth + left, kUnitCellSide,
                        cell.begin() + y * kUnitCellSide);
        }
        std::vector<std::uint8_t> tiles = pictureTiles(cell, kUnitTilesWide, kUnitTilesWide);
        const RomBlock& unit = units[static_cast<std::size_t>(k)];
        if (tiles == unit.unpacked) continue;
        RomBlock candidate = unit;
        candidate.unpacked = std::move(tiles);
        candidate.packed.clear();
        const CodecError error = packFlagGroup(state.rom, candidate, kUnitDictionaryBase, kUnitBytes, kUnitLengthBits,
                                               false, &state.matchIndex);
        if (error != CodecError::None) return Failure{repackFailureMessage("ユニットグラフィック", k, error)};
        replacements.emplace_back(static_cast<std::size_t>(k), std::move(candidate));
    }
    for (auto& [k, replacement] : replacements) units[k] = std::move(replacement);
    return Status::success();
}

Status exportFaceSheetPng(EditorState& state, Platform& platform, const ChosenFile& chosen) {
    const auto sheet = faceSheetPixels(state.catalogue.faceBlocks(), state.catalogue.paletteBlocks);
    const auto file = rgbPngFile(kFaceBitmapWidth, kFaceBitmapHeight, sheet);
    return writeWholeFile(platform, chosen.fullPath, file);
}

}  // namespace zelm
