#include "graphics/face_graphics.h"

#include <algorithm>

#include "codec/dictionaries.h"
#include "codec/run_ref.h"
#include "graphics/repack_failure.h"
#include "platform/messages.h"
#include "text/cp932.h"

namespace zelm {
namespace {

// The upper half of every face palette file holds the shared colours.
constexpr int kFirstSharedEntry = 128;

FileDialogRequest faceFileRequest() {
    return fileDialogRequest("fig", "顔グラフィック(*.fig)|*.fig|全て(*.*)|*.*||");
}


// Gives `block` the unpacked bytes `bytes` and their packed form, or leaves it
// untouched when the codec refuses them, so a record's two forms always agree.
CodecError replaceAndPack(EditorState& state, RomBlock& block, std::vector<std::uint8_t> bytes,
                          std::int32_t dictionaryBase) {
    RomBlock candidate = block;
    candidate.unpacked = std::move(bytes);
    candidate.packed.clear();
    const CodecError error =
        packRunRef(state.rom, candidate, dictionaryBase, candidate.unpackedSize(), &state.matchIndex);
    if (error == CodecError::None) block = std::move(candidate);
    return error;
}

}  // namespace

std::string facePaletteSuffix(int face) { return formatText("%X%X.pal", face / 16, face % 16); }

std::vector<std::uint8_t> faceGraphicsFileImage(std::span<const RomBlock> faces) {
    std::vector<std::uint8_t> image(kFaceGraphicsFileBytes, 0);
    for (std::size_t i = 0; i < faces.size() && i < static_cast<std::size_t>(kFaceCount); ++i) {
        const auto& bytes = faces[i].unpacked;
        const auto count = std::min<std::size_t>(bytes.size(), kFaceBytes);
        std::copy_n(bytes.begin(), count, image.begin() + faceFileOffset(static_cast<int>(i)));
    }
    return image;
}

PaletteFileImage facePaletteFileImage(const RomImage& rom, std::span<const RomBlock> palettes, int face) {
    PaletteFileImage image{};
    for (int r = 0; r < kPalettesPerFace; ++r) {
        setPaletteFileEntry(image, 16 * r, kColourNumberZeroRgb);
        const auto j = static_cast<std::size_t>(kPalettesPerFace * face + r);
        if (j >= palettes.size()) continue;
        for (int k = 0; k < kColoursPerPalette; ++k) {
            const std::uint16_t colour = snesColourAt(palettes[j].unpacked, static_cast<std::size_t>(k));
            setPaletteFileEntry(image, 16 * r + 1 + k, rgbFromSnesColour(colour));
        }
    }
    putSharedColours(image, rom, kFirstSharedEntry, kSharedFaceColourCount);
    return image;
}

void exportFaceGraphics(EditorState& state, Platform& platform) {
    FileDialogRequest request = faceFileRequest();
    request.askBeforeOverwrite = true;
    const auto chosen = platform.saveFileDialog(request);
    if (!chosen) return;

    const auto faces = state.catalogue.faceBlocks();
    const auto& palettes = state.catalogue.paletteBlocks;
    std::vector<PaletteFileImage> paletteFiles;
    paletteFiles.reserve(kFaceCount);
    for (int i = 0; i < kFaceCount; ++i) paletteFiles.push_back(facePaletteFileImage(state.rom, palettes, i));

    if (!writeFileReported(platform, chosen->fullPath, faceGraphicsFileImage(faces))) return;
    if (!writeFileReported(platform, companionFile(*chosen, ".dat"), kFixedTableFile)) return;
    for (int i = 0; i < kFaceCount; ++i) {
        const auto& bytes = paletteFiles[static_cast<std::size_t>(i)];
        if (!writeFileReported(platform, companionFile(*chosen, facePaletteSuffix(i)), bytes)) return;
    }
}

}  // namespace zelm

namespace zelm {

std::array<std::vector<std::uint8_t>, kPalettesPerFace> palettesFromFile(const PaletteFileImage& image) {
    std::array<std::vector<std::uint8_t>, kPalettesPerFace> palettes;
    for (int r = 0; r < kPalettesPerFace; ++r) {
        auto& bytes = palettes[static_cast<std::size_t>(r)];
        bytes.assign(kPaletteBytes, 0);
        for (int k = 0; k < kColoursPerPalette; ++k) {
            putSnesColour(bytes, static_cast<std::size_t>(k), snesColourFromRgb(paletteFileEntry(image, 16 * r + 1 + k)));
        }
    }
    return palettes;
}

void importFaceGraphics(EditorState& state, Platform& platform) {
    FileDialogRequest request = faceFileRequest();
    request.mustExist = true;
    const auto chosen = platform.openFileDialog(request);
    if (!chosen) return;
    auto file = platform.openForReading(chosen->fullPath);
    if (!file) {
        platform.messageBox(fileErrorMessage(file.error(), chosen->name));
        return;
    }
    // What the file lacks at its end keeps the faces' present bytes.
    const auto faces = state.catalogue.faceBlocks();
    std::vector<std::uint8_t> tiles = faceGraphicsFileImage(faces);
    file->read(tiles);
    file->close();
    for (int i = 0; i < kFaceCount; ++i) {
        const auto start = tiles.begin() + faceFileOffset(i);
        const CodecError error = replaceAndPack(state, faces[static_cast<std::size_t>(i)],
                                                std::vector<std::uint8_t>(start, start + kFaceBytes), kFaceDictionaryBase);
        if (error != CodecError::None) {
            platform.messageBox(repackFailureMessage("顔グラフィック", i, error));
            return;
        }
    }

    // Every palette file is read before any palette changes: a missing one
    // leaves all palettes as they were.
    auto& palettes = state.catalogue.paletteBlocks;
    std::vector<PaletteFileImage> paletteFiles;
    paletteFiles.reserve(kFaceCount);
    for (int i = 0; i < kFaceCount; ++i) {
        const auto path = companionFile(*chosen, facePaletteSuffix(i));
        auto paletteFile = platform.openForReading(path);
        if (!paletteFile) {
            platform.messageBox(fileErrorMessage(paletteFile.error(), path.filename().string()));
            return;
        }
        // A short file leaves the entries it lacks at the palettes' present colours.
        PaletteFileImage image = facePaletteFileImage(state.rom, palettes, i);
        paletteFile->read(image);
        paletteFile->close();
        paletteFiles.push_back(image);
    }
    for (int i = 0; i < kFaceCount; ++i) {
        auto colours = palettesFromFile(paletteFiles[static_cast<std::size_t>(i)]);
        for (int r = 0; r < kPalettesPerFace; ++r) {
            const int j = kPalettesPerFace * i + r;
            const CodecError error = replaceAndPack(state, palettes[static_cast<std::size_t>(j)],
                                                    std::move(colours[static_cast<std::size_t>(r)]), kPaletteDictionaryBase);
            if (error != CodecError::None) {
                platform.messageBox(repackFailureMessage("パレット", j, error));
                return;
            }
        }
    }
}

}  // namespace zelm
