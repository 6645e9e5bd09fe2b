#include "graphics/face_graphics.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "codec/dictionaries.h"
#include "codec/run_ref.h"
#include "codec/side_by_side.h"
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


struct Refusal {
    int item;
    CodecError error;
};

// Gives records[i] the unpacked bytes contents[i] and their packed form, all
// packed side by side against the unchanging dictionary and taken in order up
// to the first that the codec refuses; that one and the rest stay untouched,
// so a record's two forms always agree.
std::optional<Refusal> replaceAndPack(EditorState& state, std::span<RomBlock> records,
                                      std::vector<std::vector<std::uint8_t>> contents, std::int32_t dictionaryBase) {
    const MatchIndex* index = runRefIndex(&state.matchIndex, state.rom, dictionaryBase);
    std::vector<RomBlock> candidates(contents.size());
    std::vector<CodecError> errors(contents.size(), CodecError::None);
    forEachSideBySide(contents.size(), [&](std::size_t i) {
        RomBlock& candidate = candidates[i];
        candidate = records[i];
        candidate.unpacked = std::move(contents[i]);
        candidate.packed.clear();
        errors[i] = packRunRefWithIndex(state.rom, candidate, dictionaryBase, candidate.unpackedSize(), index);
    });
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (errors[i] != CodecError::None) return Refusal{static_cast<int>(i), errors[i]};
        records[i] = std::move(candidates[i]);
    }
    return std::nullopt;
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
        platform.messageBox(cannotReadMessage(chosen->name));
        return;
    }
    // What the file lacks at its end keeps the faces' present bytes.
    const auto faces = state.catalogue.faceBlocks();
    std::vector<std::uint8_t> tiles = faceGraphicsFileImage(faces);
    file->read(tiles);
    file->close();
    std::vector<std::vector<std::uint8_t>> pictures;
    pictures.reserve(kFaceCount);
    for (int i = 0; i < kFaceCount; ++i) {
        const auto start = tiles.begin() + faceFileOffset(i);
        pictures.emplace_back(start, start + kFaceBytes);
    }
    if (const auto refusal = replaceAndPack(state, faces.first(kFaceCount), std::move(pictures), kFaceDictionaryBase)) {
        platform.messageBox(repackFailureMessage("顔グラフィック", refusal->item, refusal->error));
        return;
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
            platform.messageBox(cannotReadMessage(path.filename().string()));
            return;
        }
        // A short file leaves the entries it lacks at the palettes' present colours.
        PaletteFileImage image = facePaletteFileImage(state.rom, palettes, i);
        paletteFile->read(image);
        paletteFile->close();
        paletteFiles.push_back(image);
    }
    std::vector<std::vector<std::uint8_t>> colours;
    colours.reserve(static_cast<std::size_t>(kPalettesPerFace * kFaceCount));
    for (int i = 0; i < kFaceCount; ++i) {
        for (auto& palette : palettesFromFile(paletteFiles[static_cast<std::size_t>(i)])) colours.push_back(std::move(palette));
    }
    const auto facePalettes = std::span(palettes).first(colours.size());
    if (const auto refusal = replaceAndPack(state, facePalettes, std::move(colours), kPaletteDictionaryBase)) {
        platform.messageBox(repackFailureMessage("パレット", refusal->item, refusal->error));
        return;
    }
}

}  // namespace zelm
