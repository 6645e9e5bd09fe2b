#include "commands/category_commands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "graphics/repack_failure.h"
#include "graphics/unit_graphics.h"

namespace zelm {
namespace {

FileDialogRequest unitFileRequest() {
    return fileDialogRequest("fig", "ユニットグラフィック等(*.fig)|*.fig|全て(*.*)|*.*||");
}

}  // namespace

Status exportUnitGraphics(EditorState& state, Platform& platform) {
    FileDialogRequest request = unitFileRequest();
    request.askBeforeOverwrite = true;
    const auto chosen = platform.saveFileDialog(request);
    if (!chosen) return Status::success();
    const PaletteFileImage palette = unitPaletteFileImage(state.rom);
    const auto image = unitGraphicsFileImage(state.rom, state.catalogue.unitBlocks());
    if (Status written = writeWholeFile(platform, chosen->fullPath, image); !written) return written;
    if (Status written = writeWholeFile(platform, companionFile(*chosen, ".dat"), kFixedTableFile); !written) return written;
    return writeWholeFile(platform, companionFile(*chosen, ".pal"), palette);
}

Status importUnitGraphics(EditorState& state, Platform& platform) {
    FileDialogRequest request = unitFileRequest();
    request.mustExist = true;
    const auto chosen = platform.openFileDialog(request);
    if (!chosen) return Status::success();
    auto file = platform.openForReading(chosen->fullPath);
    if (!file) {
        return Failure{fileErrorMessage(file.error(), chosen->name)};
    }
    // What the file lacks at its end keeps the region's and the blocks'
    // present bytes.
    const auto units = state.catalogue.unitBlocks();
    std::vector<std::uint8_t> image = unitGraphicsFileImage(state.rom, units);
    file->read(image);
    file->close();

    std::copy_n(image.begin(), kUncompressedRegionBytes, state.rom.bytes().begin() + kUncompressedRegionOffset);
    for (int slot = 0; slot < kUnitCount; ++slot) {
        const int block = unitBlockForSlot(slot);
        RomBlock candidate = units[static_cast<std::size_t>(block)];
        const auto start = image.begin() + unitSlotOffset(slot);
        candidate.unpacked.assign(start, start + kUnitBytes);
        candidate.packed.clear();
        const CodecError error = packFlagGroup(state.rom, candidate, kUnitDictionaryBase, kUnitBytes, kUnitLengthBits,
                                               false, &state.matchIndex);
        if (error != CodecError::None) {
            // The record keeps both its forms, so they still agree.
            return Failure{repackFailureMessage("ユニットグラフィック", block, error)};
        }
        units[static_cast<std::size_t>(block)] = std::move(candidate);
    }
    return Status::success();
}

}  // namespace zelm
