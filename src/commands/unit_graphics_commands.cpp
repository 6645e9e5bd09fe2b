#include "commands/category_commands.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/side_by_side.h"
#include "commands/command_files.h"
#include "commands/file_dialogs.h"
#include "commands/png_commands.h"
#include "graphics/png_graphics.h"
#include "graphics/repack_failure.h"
#include "graphics/unit_graphics.h"

namespace zelm {

Status exportUnitGraphics(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(unitGraphicsSaveRequest());
    if (!chosen) return Status::success();
    if (isPngChoice(*chosen)) return exportUnitSheet(state, platform, *chosen);
    const PaletteFileImage palette = unitPaletteFileImage(state.rom);
    const auto image = unitGraphicsFileImage(state.rom, state.catalogue.unitBlocks());
    if (Status written = writeWholeFile(platform, chosen->fullPath, image); !written) return written;
    if (Status written = writeWholeFile(platform, companionFile(*chosen, ".dat"), kFixedTableFile); !written) return written;
    return writeWholeFile(platform, companionFile(*chosen, ".pal"), palette);
}

Status importUnitGraphics(EditorState& state, Platform& platform) {
    const auto chosen = platform.openFileDialog(unitGraphicsOpenRequest());
    if (!chosen) return Status::success();
    if (isPngChoice(*chosen)) return importUnitSheet(state, platform, *chosen);
    // What the file lacks at its end keeps the region's and the blocks'
    // present bytes.
    const auto units = state.catalogue.unitBlocks();
    std::vector<std::uint8_t> image(kUnitGraphicsFileBytes);
    const Result<std::size_t> read = readFileInto(platform, chosen->fullPath, chosen->name, image);
    if (!read) return read.status();
    fillUnitGraphicsFileImage(state.rom, units, image, *read);

    std::copy_n(image.begin(), kUncompressedRegionBytes, state.rom.bytes().begin() + kUncompressedRegionOffset);
    // Every slot is packed side by side against the unchanging dictionary,
    // each into its own part of one buffer, then taken in slot order up to the
    // first refusal; the records keep their buffers where the bytes fit.
    const MatchIndex* index = flagGroupIndex(&state.matchIndex, state.rom, kUnitDictionaryBase, kUnitLengthBits);
    constexpr std::int32_t kRoom = flagGroupPackedBound(kUnitBytes, false);
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(kUnitCount) * kRoom);
    std::vector<std::int32_t> lengths(kUnitCount, 0);
    std::vector<CodecError> errors(kUnitCount, CodecError::None);
    forEachSideBySide(kUnitCount, [&](std::size_t slot) {
        const std::span<const std::uint8_t> unpacked(image.data() + unitSlotOffset(static_cast<int>(slot)), kUnitBytes);
        const std::span<std::uint8_t> room(packed.data() + slot * kRoom, kRoom);
        errors[slot] = packFlagGroupBytes(state.rom, unpacked, kUnitDictionaryBase, kUnitLengthBits, false, index,
                                          room, lengths[slot]);
    });
    for (int slot = 0; slot < kUnitCount; ++slot) {
        const int block = unitBlockForSlot(slot);
        const auto k = static_cast<std::size_t>(slot);
        if (const CodecError error = errors[k]; error != CodecError::None) {
            // The record keeps both its forms, so they still agree.
            return Failure{repackFailureMessage(MessageId::WhatUnitGraphic, block, error)};
        }
        RomBlock& record = units[static_cast<std::size_t>(block)];
        const auto start = image.begin() + unitSlotOffset(slot);
        record.unpacked.assign(start, start + kUnitBytes);
        record.packed.assign(packed.begin() + static_cast<std::ptrdiff_t>(k * kRoom),
                             packed.begin() + static_cast<std::ptrdiff_t>(k * kRoom + lengths[k]));
    }
    return Status::success();
}

}  // namespace zelm
