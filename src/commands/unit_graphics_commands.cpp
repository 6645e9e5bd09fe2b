#include "commands/category_commands.h"

#include <algorithm>
#include <array>
#include <memory>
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
    // present bytes. The buffer is not cleared first: the file and that
    // fill write every byte of it.
    const auto units = state.catalogue.unitBlocks();
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kUnitGraphicsFileBytes);
    const std::span<std::uint8_t> image(buffer.get(), kUnitGraphicsFileBytes);
    const Result<std::size_t> read = readFileInto(platform, chosen->fullPath, chosen->name, image);
    if (!read) return read.status();
    fillUnitGraphicsFileImage(state.rom, units, image, *read);

    std::copy_n(image.begin(), kUncompressedRegionBytes, state.rom.bytes().begin() + kUncompressedRegionOffset);
    // Every block is packed side by side against the unchanging dictionary,
    // straight into its own record: 128 bytes always pack (to at most 144),
    // so no block waits for the others to learn whether it is taken. Should
    // one be refused all the same, it keeps both its forms, so they still
    // agree, and the first in slot order is reported.
    static_assert(flagGroupPackedBound(kUnitBytes, false) <= kWorkingLimit);
    const MatchIndex* index = flagGroupIndex(&state.matchIndex, state.rom, kUnitDictionaryBase, kUnitLengthBits);
    std::vector<CodecError> errors(kUnitCount, CodecError::None);
    forEachSideBySide(kUnitCount, [&](std::size_t slot) {
        const std::span<const std::uint8_t> unpacked = image.subspan(unitSlotOffset(static_cast<int>(slot)), kUnitBytes);
        std::array<std::uint8_t, flagGroupPackedBound(kUnitBytes, false)> packed;
        std::int32_t length = 0;
        errors[slot] = packFlagGroupBytes(state.rom, unpacked, kUnitDictionaryBase, kUnitLengthBits, false, index,
                                          packed, length);
        if (errors[slot] != CodecError::None) return;
        RomBlock& record = units[static_cast<std::size_t>(unitBlockForSlot(static_cast<int>(slot)))];
        record.unpacked.assign(unpacked.begin(), unpacked.end());
        record.packed.assign(packed.begin(), packed.begin() + length);
    });
    for (int slot = 0; slot < kUnitCount; ++slot) {
        if (const CodecError error = errors[static_cast<std::size_t>(slot)]; error != CodecError::None) {
            return Failure{repackFailureMessage(MessageId::WhatUnitGraphic, unitBlockForSlot(slot), error)};
        }
    }
    return Status::success();
}

}  // namespace zelm
