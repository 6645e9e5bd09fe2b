#include "commands/operations.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "codec/dictionaries.h"
#include "codec/run_ref.h"
#include "catalogue/state_changes.h"
#include "codec/side_by_side.h"
#include "commands/command_files.h"
#include "commands/png_commands.h"
#include "graphics/face_graphics.h"
#include "graphics/png_graphics.h"
#include "graphics/repack_failure.h"
#include "platform/file_path.h"
#include "platform/native_files.h"

namespace zelm {
namespace {

struct Refusal {
    int item;
    CodecError error;
};

// Adds to `changes` that records[i] takes the unpacked bytes contents[i] and
// their packed form, all packed side by side against the unchanging
// dictionary; the first that the codec refuses is returned instead, and the
// changes are then not to be committed. The contents are views of the files
// read.
std::optional<Refusal> replaceAndPack(EditorState& state, StateChanges& changes, std::span<RomBlock> records,
                                      const std::vector<std::span<const std::uint8_t>>& contents,
                                      std::int32_t dictionaryBase) {
    const MatchIndex* index = runRefIndex(&state.matchIndex, state.rom, dictionaryBase);
    // Each item is packed into its own part of one buffer; the records keep
    // their buffers where the bytes fit.
    std::vector<std::size_t> starts(contents.size() + 1, 0);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const auto size = static_cast<std::int32_t>(std::min<std::size_t>(contents[i].size(), kWorkingLimit));
        starts[i + 1] = starts[i] + static_cast<std::size_t>(runRefPackedBound(size));
    }
    std::vector<std::uint8_t> packed(starts.back());
    std::vector<std::int32_t> lengths(contents.size(), 0);
    std::vector<CodecError> errors(contents.size(), CodecError::None);
    forEachSideBySide(contents.size(), [&](std::size_t i) {
        const std::span<std::uint8_t> room(packed.data() + starts[i], starts[i + 1] - starts[i]);
        errors[i] = packRunRefBytes(state.rom, contents[i], dictionaryBase, index, room, lengths[i]);
    });
    for (std::size_t i = 0; i < contents.size(); ++i) {
        if (errors[i] != CodecError::None) return Refusal{static_cast<int>(i), errors[i]};
    }
    for (std::size_t i = 0; i < contents.size(); ++i) {
        RomBlock replacement = records[i];
        replacement.unpacked.assign(contents[i].begin(), contents[i].end());
        replacement.packed.assign(packed.begin() + static_cast<std::ptrdiff_t>(starts[i]),
                                  packed.begin() + static_cast<std::ptrdiff_t>(starts[i] + lengths[i]));
        if (!(replacement == records[i])) changes.replaceRecord(records[i], std::move(replacement));
    }
    return std::nullopt;
}

// The bytes of `file` from `from` on, which a short file did not give, as
// the export would write them now.
void keepPresentBytes(std::span<std::uint8_t> file, std::span<const std::uint8_t> exported, std::size_t from) {
    std::copy(exported.begin() + static_cast<std::ptrdiff_t>(from), exported.end(),
              file.begin() + static_cast<std::ptrdiff_t>(from));
}

}  // namespace

Status exportFaceGraphics(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (isPngPath(path)) return exportFacePngs(state, files, path);

    const auto faces = state.catalogue.faceBlocks();
    const auto& palettes = state.catalogue.paletteBlocks;
    const std::vector<PaletteFileImage> paletteFiles = facePaletteFileImages(state.rom, palettes);

    if (Status written = writeWholeFile(files, path, faceGraphicsFileImage(faces)); !written) return written;
    if (Status written = writeWholeFile(files, companionFile(path, ".dat"), kFixedTableFile); !written) return written;
    for (int i = 0; i < kFaceCount; ++i) {
        const auto& bytes = paletteFiles[static_cast<std::size_t>(i)];
        const auto palettePath = companionFile(path, facePaletteSuffix(i));
        if (Status written = writeWholeFile(files, palettePath, bytes); !written) return written;
    }
    return Status::success();
}

Status importFaceGraphics(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (isPngPath(path)) return importFacePngs(state, files, path);
    // What the file lacks at its end keeps the faces' present bytes; only a
    // short file needs them.
    const auto faces = state.catalogue.faceBlocks();
    std::vector<std::uint8_t> tiles(kFaceGraphicsFileBytes);
    const Result<std::size_t> tilesRead = readFileInto(files, path, nameForMessages(path), tiles);
    if (!tilesRead) return tilesRead.status();
    if (*tilesRead < tiles.size()) keepPresentBytes(tiles, faceGraphicsFileImage(faces), *tilesRead);
    std::vector<std::span<const std::uint8_t>> pictures;
    pictures.reserve(kFaceCount);
    for (int i = 0; i < kFaceCount; ++i) {
        pictures.push_back(std::span<const std::uint8_t>(tiles).subspan(static_cast<std::size_t>(faceFileOffset(i)), kFaceBytes));
    }
    StateChanges changes;
    if (const auto refusal = replaceAndPack(state, changes, faces.first(kFaceCount), pictures, kFaceDictionaryBase)) {
        return Failure{repackFailureMessage(MessageId::WhatFaceGraphic, refusal->item, refusal->error)};
    }

    auto& palettes = state.catalogue.paletteBlocks;
    // A short file leaves the entries it lacks at the palettes' present colours.
    std::vector<PaletteFileImage> paletteFiles(kFaceCount);
    for (int i = 0; i < kFaceCount; ++i) {
        const auto palettePath = companionFile(path, facePaletteSuffix(i));
        PaletteFileImage& image = paletteFiles[static_cast<std::size_t>(i)];
        const Result<std::size_t> read = readFileInto(files, palettePath, utf8FromPath(palettePath.filename()), image);
        if (!read) return read.status();
        if (*read < image.size()) keepPresentBytes(image, facePaletteFileImage(state.rom, palettes, i), *read);
    }
    constexpr std::size_t kFileColourBytes = static_cast<std::size_t>(kPalettesPerFace * kPaletteBytes);
    std::vector<std::uint8_t> colourBytes(kFaceCount * kFileColourBytes);
    std::vector<std::span<const std::uint8_t>> colours;
    colours.reserve(static_cast<std::size_t>(kPalettesPerFace * kFaceCount));
    for (std::size_t i = 0; i < static_cast<std::size_t>(kFaceCount); ++i) {
        const std::span<std::uint8_t> ofFile = std::span(colourBytes).subspan(i * kFileColourBytes, kFileColourBytes);
        palettesFromFile(paletteFiles[i], ofFile);
        for (std::size_t r = 0; r < static_cast<std::size_t>(kPalettesPerFace); ++r) {
            colours.push_back(ofFile.subspan(r * kPaletteBytes, kPaletteBytes));
        }
    }
    const auto facePalettes = std::span(palettes).first(colours.size());
    if (const auto refusal = replaceAndPack(state, changes, facePalettes, colours, kPaletteDictionaryBase)) {
        return Failure{repackFailureMessage(MessageId::WhatPalette, refusal->item, refusal->error)};
    }
    // Every file read and every item packed: the faces and palettes change together.
    commitChanges(state, std::move(changes));
    return Status::success();
}

}  // namespace zelm
