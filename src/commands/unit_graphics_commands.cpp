#include "commands/operations.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "base/messages.h"
#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "catalogue/state_changes.h"
#include "codec/side_by_side.h"
#include "commands/command_files.h"
#include "platform/native_files.h"
#include "commands/png_commands.h"
#include "graphics/png_graphics.h"
#include "graphics/repack_failure.h"
#include "graphics/unit_graphics.h"

namespace zelm {

Status exportUnitGraphics(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (isPngPath(path)) return exportUnitSheet(state, files, path);
    const PaletteFileImage palette = unitPaletteFileImage(state.rom);
    const auto image = unitGraphicsFileImage(state.rom, state.catalogue.unitBlocks());
    if (Status written = writeWholeFile(files, path, image); !written) return written;
    if (Status written = writeWholeFile(files, companionFile(path, ".dat"), kFixedTableFile); !written) return written;
    return writeWholeFile(files, companionFile(path, ".pal"), palette);
}

Status importUnitGraphics(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (isPngPath(path)) return importUnitSheet(state, files, path);
    auto opened = openFileToRead(files, path, nameForMessages(path));
    if (!opened) return opened.status();
    BinaryFile& file = **opened;
    // The file's bytes go where they belong in a draft of each: the region,
    // and each slot into the record of its block, as 128 bytes. What a short
    // file lacks keeps the present bytes (and zeros where a record held
    // fewer).
    const auto units = state.catalogue.unitBlocks();
    const auto present = state.rom.bytes().subspan(kUncompressedRegionOffset, kUncompressedRegionBytes);
    std::vector<std::uint8_t> region(present.begin(), present.end());
    std::vector<RomBlock> drafts(units.begin(), units.end());
    bool whole = file.read(region) == static_cast<std::size_t>(kUncompressedRegionBytes);
    constexpr int kSlotsPerRead = 64;
    std::array<std::uint8_t, kSlotsPerRead * kUnitBytes> slots;
    for (int first = 0; first < kUnitCount; first += kSlotsPerRead) {
        const int count = std::min(kSlotsPerRead, kUnitCount - first);
        const std::size_t got = whole ? file.read(std::span(slots).first(static_cast<std::size_t>(count) * kUnitBytes)) : 0;
        whole = got == static_cast<std::size_t>(count) * kUnitBytes;
        for (int k = 0; k < count; ++k) {
            RomBlock& record = drafts[static_cast<std::size_t>(unitBlockForSlot(first + k))];
            record.unpacked.resize(kUnitBytes);
            const std::size_t at = static_cast<std::size_t>(k) * kUnitBytes;
            if (at < got) std::memcpy(record.unpacked.data(), slots.data() + at, std::min<std::size_t>(kUnitBytes, got - at));
        }
    }
    file.close();

    // Every block is packed side by side against the unchanging dictionary,
    // which the region does not reach: 128 bytes always pack (to at most 144),
    // so none can be refused; should one be refused even so, the first in
    // block order is reported and nothing changes.
    static_assert(flagGroupPackedBound(kUnitBytes, false) <= kWorkingLimit);
    const MatchIndex* index = flagGroupIndex(&state.matchIndex, state.rom, kUnitDictionaryBase, kUnitLengthBits);
    std::vector<CodecError> errors(kUnitCount, CodecError::None);
    forEachSideBySide(kUnitCount, [&](std::size_t block) {
        errors[block] = packFlagGroupWithIndex(state.rom, drafts[block], kUnitDictionaryBase, kUnitBytes,
                                               kUnitLengthBits, false, index);
    });
    for (int block = 0; block < kUnitCount; ++block) {
        if (const CodecError error = errors[static_cast<std::size_t>(block)]; error != CodecError::None) {
            return Failure{repackFailureMessage(MessageId::WhatUnitGraphic, block, error)};
        }
    }
    StateChanges changes;
    if (!std::equal(region.begin(), region.end(), present.begin())) changes.writeImage(kUncompressedRegionOffset, std::move(region));
    changes.replaceRecords(units, std::move(drafts));
    commitChanges(state, std::move(changes));
    return Status::success();
}

}  // namespace zelm
