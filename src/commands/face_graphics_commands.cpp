/*
 * Moves faces and their palettes between the catalogue and a set of files: one tile file, a fixed
 * table and a palette file per face. A path that isPngPath accepts is handed to the PNG commands
 * instead. An import runs in strict stages: read and measure the files, pack all items in parallel
 * into one buffer, collect the differing records, commit them together. Until the commit, the
 * pictures and colours are views into local buffers, which therefore have to stay alive and keep
 * their size.
 */
#include "commands/operations.h"

#include <algorithm>
#include <string>
#include <string_view>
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

// The packed forms of `contents`, packed side by side against the unchanging
// dictionary, or the first item the codec refuses. Nothing changes here: the
// caller replaces the records once every item of the command has packed.
struct PackedItems {
    std::vector<std::uint8_t> bytes;
    // Offset of each item's room in bytes, plus a closing entry, so room i runs from starts[i] to
    // starts[i + 1].
    std::vector<std::size_t> starts;
    // Bytes of each room really used; what follows them up to the next start is slack.
    std::vector<std::int32_t> lengths;
};

Result<PackedItems> packAll(EditorState& state, const std::vector<std::span<const std::uint8_t>>& contents,
                            std::int32_t dictionaryBase, MessageId what) {
    // Taken once, before the threads start, because this call may work on the shared cache, while
    // the packing itself only reads the index.
    const MatchIndex* index = runRefIndex(&state.matchIndex, state.rom, dictionaryBase);
    PackedItems packed;
    packed.starts.assign(contents.size() + 1, 0);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // The cap limits the room reserved and keeps the cast in range; the codec is still handed
        // the uncut item.
        const auto size = static_cast<std::int32_t>(std::min<std::size_t>(contents[i].size(), kWorkingLimit));
        // Rooms are sized for the worst case, so no item has to wait for the length of the one
        // before. Items of 200 and 100 bytes need 202 and 101, giving starts 0, 202, 303.
        packed.starts[i + 1] = packed.starts[i] + static_cast<std::size_t>(runRefPackedBound(size));
    }
    // Full size before any thread runs: growing the buffer later would move it under the spans
    // handed out.
    packed.bytes.resize(packed.starts.back());
    packed.lengths.assign(contents.size(), 0);
    std::vector<CodecError> errors(contents.size(), CodecError::None);
    // Each call writes only its own room, error and length, so the threads need no lock.
    forEachSideBySide(contents.size(), [&](std::size_t i) {
        const std::span<std::uint8_t> room(packed.bytes.data() + packed.starts[i], packed.starts[i + 1] - packed.starts[i]);
        errors[i] = packRunRefBytes(state.rom, contents[i], dictionaryBase, index, room, packed.lengths[i]);
    });
    // Looked through in item order once all are done, so the failure reported is the
    // lowest-numbered one, however the threads were scheduled.
    for (std::size_t i = 0; i < contents.size(); ++i) {
        if (errors[i] != CodecError::None) return Failure{repackFailureMessage(what, static_cast<int>(i), errors[i])};
    }
    return packed;
}

// Adds to `changes` that records[i] takes the unpacked bytes contents[i] and
// their packed form, where that differs from what it holds.
void replaceRecords(StateChanges& changes, std::span<RomBlock> records,
                    const std::vector<std::span<const std::uint8_t>>& contents, const PackedItems& packed) {
    // Items and records pair by position, so records must hold at least as many entries as
    // contents.
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // Starts from a copy so that the fields other than the two buffers keep their values.
        RomBlock replacement = records[i];
        replacement.unpacked.assign(contents[i].begin(), contents[i].end());
        replacement.packed.assign(packed.bytes.begin() + static_cast<std::ptrdiff_t>(packed.starts[i]),
                                  packed.bytes.begin() + static_cast<std::ptrdiff_t>(packed.starts[i] + packed.lengths[i]));
        if (!(replacement == records[i])) changes.replaceRecord(records[i], std::move(replacement));
    }
}

// The companion files of the face graphics file, after its title.
std::vector<std::string> faceCompanionSuffixes() {
    // The export below has to write exactly these companions, or the clash check would miss a
    // file.
    std::vector<std::string> suffixes{".dat"};
    for (int i = 0; i < kFaceCount; ++i) suffixes.push_back(facePaletteSuffix(i));
    return suffixes;
}

}  // namespace

OperationResult exportFaceGraphics(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (isPngPath(path)) return exportFacePngs(state, files, path);

    const std::vector<std::string> companions = faceCompanionSuffixes();
    // These views point into companions, which must outlive them.
    const std::vector<std::string_view> suffixes(companions.begin(), companions.end());
    if (Status clash = refuseNameClash(path, suffixes); !clash) return clash.failure();
    const auto faces = state.catalogue.faceBlocks();
    const auto& palettes = state.catalogue.paletteBlocks;
    const std::vector<PaletteFileImage> paletteFiles = facePaletteFileImages(state.rom, palettes);

    const auto graphics = faceGraphicsFileImage(faces);
    std::vector<WholeFile> outputs = {{path, graphics}, {companionFile(path, ".dat"), kFixedTableFile}};
    for (int i = 0; i < kFaceCount; ++i) {
        outputs.push_back({companionFile(path, facePaletteSuffix(i)), paletteFiles[static_cast<std::size_t>(i)]});
    }
    return wroteFiles(writeWholeFiles(files, outputs), outputs);
}

OperationResult importFaceGraphics(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (isPngPath(path)) return importFacePngs(state, files, path);
    // Every file is read and checked, and every face and palette packed,
    // before any record changes: a missing or damaged file changes nothing.
    const auto tiles = readFileOfSize(files, path, nameForMessages(path), kFaceGraphicsFileBytes);
    if (!tiles) return tiles.failure();
    std::vector<std::span<const std::uint8_t>> pictures;
    pictures.reserve(kFaceCount);
    for (int i = 0; i < kFaceCount; ++i) {
        // The length check above is what keeps this slice inside the file, as subspan does no
        // checking of its own.
        pictures.push_back(std::span<const std::uint8_t>(*tiles).subspan(static_cast<std::size_t>(faceFileOffset(i)), kFaceBytes));
    }

    constexpr std::size_t kFileColourBytes = static_cast<std::size_t>(kPalettesPerFace * kPaletteBytes);
    // Sized once for all faces, since colours keeps views into it that a reallocation would leave
    // dangling.
    std::vector<std::uint8_t> colourBytes(kFaceCount * kFileColourBytes);
    std::vector<std::span<const std::uint8_t>> colours;
    colours.reserve(static_cast<std::size_t>(kPalettesPerFace * kFaceCount));
    for (int i = 0; i < kFaceCount; ++i) {
        const auto palettePath = companionFile(path, facePaletteSuffix(i));
        const auto file = readFileOfSize(files, palettePath, utf8FromPath(palettePath.filename()), kPaletteFileBytes);
        if (!file) return file.failure();
        PaletteFileImage image{};
        std::copy(file->begin(), file->end(), image.begin());
        const std::span<std::uint8_t> ofFile =
            std::span(colourBytes).subspan(static_cast<std::size_t>(i) * kFileColourBytes, kFileColourBytes);
        palettesFromFile(image, ofFile);
        for (std::size_t r = 0; r < static_cast<std::size_t>(kPalettesPerFace); ++r) {
            // Palettes line up face by face: palette r of face i lands at i * kPalettesPerFace +
            // r, the order in which the palette records are replaced.
            colours.push_back(ofFile.subspan(r * kPaletteBytes, kPaletteBytes));
        }
    }

    const auto packedFaces = packAll(state, pictures, kFaceDictionaryBase, MessageId::WhatFaceGraphic);
    if (!packedFaces) return packedFaces.failure();
    // Palettes are packed against their own dictionary base, so this call fetches a separate
    // index.
    const auto packedPalettes = packAll(state, colours, kPaletteDictionaryBase, MessageId::WhatPalette);
    if (!packedPalettes) return packedPalettes.failure();
    // Every file read and every item packed: the faces and palettes change together.
    StateChanges changes;
    // Only the first kFaceCount face records take part; any after them stay as they are.
    replaceRecords(changes, state.catalogue.faceBlocks().first(kFaceCount), pictures, *packedFaces);
    replaceRecords(changes, std::span(state.catalogue.paletteBlocks).first(colours.size()), colours, *packedPalettes);
    return commitOutcome(state, std::move(changes));
}

}  // namespace zelm
