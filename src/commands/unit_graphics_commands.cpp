/*
 * Writes the unit graphics to files and reads them back, as a PNG sheet when the path asks for one
 * and otherwise as one tile file of fixed size. The export builds its three files in memory and
 * hands them over as one list. The import reads the file, packs every block, and then gathers the
 * region write and the changed records in one StateChanges, which commitOutcome receives as the
 * last step; each earlier return leaves the image and the records as they were.
 */
#include "commands/operations.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <span>
#include <vector>

#include "base/messages.h"
#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/side_by_side.h"
#include "commands/command_files.h"
#include "catalogue/state_changes.h"
#include "platform/native_files.h"
#include "commands/png_commands.h"
#include "graphics/png_graphics.h"
#include "graphics/repack_failure.h"
#include "graphics/unit_graphics.h"

namespace zelm {

OperationResult exportUnitGraphics(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (isPngPath(path)) return exportUnitSheet(state, files, path);
    constexpr std::string_view kCompanions[] = {".dat", ".pal"};
    // The companions take their names from the chosen path, so a clash is refused before any bytes
    // are built or written.
    if (Status clash = refuseNameClash(path, kCompanions); !clash) return clash.failure();
    const PaletteFileImage palette = unitPaletteFileImage(state.rom);
    const auto image = unitGraphicsFileImage(state.rom, state.catalogue.unitBlocks());
    const std::vector<WholeFile> outputs = {{path, image},
                                          {companionFile(path, ".dat"), kFixedTableFile},
                                          {companionFile(path, ".pal"), palette}};
    return wroteFiles(writeWholeFiles(files, outputs), outputs);
}

OperationResult importUnitGraphics(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (isPngPath(path)) return importUnitSheet(state, files, path);
    // slotBytes and the region write below slice the file without a length test of their own, so
    // they depend on this size check.
    const auto file = readFileOfSize(files, path, nameForMessages(path), kUnitGraphicsFileBytes);
    if (!file) return file.failure();

    // Every block is packed side by side against the unchanging dictionary
    // (which lies outside the region the file replaces) into one buffer
    // before the image or any record changes: 128 bytes always pack (to at
    // most 144), so none can be refused; should one be refused even so, the
    // first in block order is reported and nothing changes.
    constexpr std::size_t kBound = static_cast<std::size_t>(flagGroupPackedBound(kUnitBytes, false));
    static_assert(kBound <= kWorkingLimit);
    // The dictionary's window must end before the region or start after it. If the two overlapped,
    // blocks packed against the old bytes would refer to bytes that the import then replaces.
    static_assert(kUnitDictionaryBase >= kUncompressedRegionOffset + kUncompressedRegionBytes ||
                  kUnitDictionaryBase + kWorkingLimit <= kUncompressedRegionOffset);
    // Fetched once, before the blocks are spread out, because it works through state.matchIndex;
    // the packing calls share the resulting const pointer.
    const MatchIndex* index = flagGroupIndex(&state.matchIndex, state.rom, kUnitDictionaryBase, kUnitLengthBits);
    // The slot rule is its own inverse: block b lies in slot unitBlockForSlot(b).
    const auto slotBytes = [&](int block) {
        const auto at = static_cast<std::size_t>(unitSlotOffset(unitBlockForSlot(block)));
        return std::span<const std::uint8_t>(*file).subspan(at, kUnitBytes);
    };
    // Each block has a window of kBound bytes to itself, so the packing calls write side by side
    // without a lock. With a bound of 144, block 3 owns bytes 432 to 575, of which lengths[3] are
    // used.
    std::vector<std::uint8_t> packed(kUnitCount * kBound);
    std::vector<std::int32_t> lengths(kUnitCount, 0);
    std::vector<CodecError> errors(kUnitCount, CodecError::None);
    forEachSideBySide(kUnitCount, [&](std::size_t block) {
        errors[block] = packFlagGroupBytes(state.rom, slotBytes(static_cast<int>(block)), kUnitDictionaryBase,
                                           kUnitLengthBits, false, index, std::span(packed).subspan(block * kBound, kBound),
                                           lengths[block]);
    });
    for (int block = 0; block < kUnitCount; ++block) {
        if (const CodecError error = errors[static_cast<std::size_t>(block)]; error != CodecError::None) {
            return Failure{repackFailureMessage(MessageId::WhatUnitGraphic, block, error)};
        }
    }

    StateChanges changes;
    changes.writeImage(kUncompressedRegionOffset, {file->begin(), file->begin() + kUncompressedRegionBytes});
    const auto units = state.catalogue.unitBlocks();
    for (int block = 0; block < kUnitCount; ++block) {
        RomBlock& record = units[static_cast<std::size_t>(block)];
        const auto bytes = slotBytes(block);
        const auto start = packed.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(block) * kBound);
        const auto end = start + lengths[static_cast<std::size_t>(block)];
        // Both forms must match for a record to be skipped. Equal tiles whose stored stream was
        // packed differently still lead to a replacement, so the record ends up with the stream
        // packed here.
        if (std::equal(bytes.begin(), bytes.end(), record.unpacked.begin(), record.unpacked.end()) &&
            std::equal(start, end, record.packed.begin(), record.packed.end())) {
            continue;
        }
        // Starting from a copy keeps the fields not assigned below, such as romOffset and index.
        RomBlock replacement = record;
        replacement.unpacked.assign(bytes.begin(), bytes.end());
        replacement.packed.assign(start, end);
        changes.replaceRecord(record, std::move(replacement));
    }
    return commitOutcome(state, std::move(changes));
}

}  // namespace zelm
