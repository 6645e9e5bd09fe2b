#include "commands/category_commands.h"

#include <utility>
#include <vector>

#include "base/messages.h"
#include "codec/dictionaries.h"
#include "codec/run_ref.h"
#include "graphics/face_graphics.h"
#include "graphics/repack_failure.h"

namespace zelm {
namespace {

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

Status exportFaceGraphics(EditorState& state, Platform& platform) {
    FileDialogRequest request = faceFileRequest();
    request.askBeforeOverwrite = true;
    const auto chosen = platform.saveFileDialog(request);
    if (!chosen) return Status::success();

    const auto faces = state.catalogue.faceBlocks();
    const auto& palettes = state.catalogue.paletteBlocks;
    std::vector<PaletteFileImage> paletteFiles;
    paletteFiles.reserve(kFaceCount);
    for (int i = 0; i < kFaceCount; ++i) paletteFiles.push_back(facePaletteFileImage(state.rom, palettes, i));

    if (Status written = writeWholeFile(platform, chosen->fullPath, faceGraphicsFileImage(faces)); !written) return written;
    if (Status written = writeWholeFile(platform, companionFile(*chosen, ".dat"), kFixedTableFile); !written) return written;
    for (int i = 0; i < kFaceCount; ++i) {
        const auto& bytes = paletteFiles[static_cast<std::size_t>(i)];
        const auto path = companionFile(*chosen, facePaletteSuffix(i));
        if (Status written = writeWholeFile(platform, path, bytes); !written) return written;
    }
    return Status::success();
}

Status importFaceGraphics(EditorState& state, Platform& platform) {
    FileDialogRequest request = faceFileRequest();
    request.mustExist = true;
    const auto chosen = platform.openFileDialog(request);
    if (!chosen) return Status::success();
    auto file = platform.openForReading(chosen->fullPath);
    if (!file) {
        return Failure{fileErrorMessage(file.error(), chosen->name)};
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
            return Failure{repackFailureMessage("顔グラフィック", i, error)};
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
            return Failure{fileErrorMessage(paletteFile.error(), path.filename().string())};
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
                return Failure{repackFailureMessage("パレット", j, error)};
            }
        }
    }
    return Status::success();
}

}  // namespace zelm
