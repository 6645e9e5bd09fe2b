#include "graphics/face_graphics.h"

#include <algorithm>

#include "platform/messages.h"
#include "text/cp932.h"

namespace zelm {
namespace {

// The upper half of every face palette file holds the shared colours.
constexpr int kFirstSharedEntry = 128;

FileDialogRequest faceFileRequest() {
    FileDialogRequest request;
    request.defaultExtension = "fig";
    request.initialName = "*.fig";
    request.filter = cp932FromUtf8("顔グラフィック(*.fig)|*.fig|全て(*.*)|*.*||");
    return request;
}

// Writes one whole file; on failure reports it with the file's name.
bool writeReported(Platform& platform, const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (platform.writeFileAtomically(path, bytes)) return true;
    platform.messageBox(cannotWriteMessage(path.filename().string()));
    return false;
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

    if (!platform.writeFileAtomically(chosen->fullPath, faceGraphicsFileImage(faces))) {
        platform.messageBox(cannotWriteMessage(chosen->name));
        return;
    }
    if (!writeReported(platform, companionFile(*chosen, ".dat"), kFixedTableFile)) return;
    for (int i = 0; i < kFaceCount; ++i) {
        const auto& bytes = paletteFiles[static_cast<std::size_t>(i)];
        if (!writeReported(platform, companionFile(*chosen, facePaletteSuffix(i)), bytes)) return;
    }
}

}  // namespace zelm
