#include "graphics/unit_graphics.h"

#include <algorithm>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "graphics/repack_failure.h"
#include "platform/messages.h"
#include "text/cp932.h"

namespace zelm {
namespace {

FileDialogRequest unitFileRequest() {
    return fileDialogRequest("fig", "ユニットグラフィック等(*.fig)|*.fig|全て(*.*)|*.*||");
}



}  // namespace

std::vector<std::uint8_t> unitGraphicsFileImage(const RomImage& rom, std::span<const RomBlock> units) {
    std::vector<std::uint8_t> image(kUnitGraphicsFileBytes, 0);
    const auto region = rom.bytes().subspan(kUncompressedRegionOffset, kUncompressedRegionBytes);
    std::copy(region.begin(), region.end(), image.begin());
    const int count = std::min<int>(static_cast<int>(units.size()), kUnitCount);
    for (int slot = 0; slot < kUnitCount; ++slot) {
        const int block = unitBlockForSlot(slot);
        if (block >= count) continue;
        const auto& bytes = units[static_cast<std::size_t>(block)].unpacked;
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), kUnitBytes), image.begin() + unitSlotOffset(slot));
    }
    return image;
}

PaletteFileImage unitPaletteFileImage(const RomImage& rom) {
    PaletteFileImage image{};
    putSharedColours(image, rom, 0, kUnitPaletteColourCount);
    return image;
}

void exportUnitGraphics(EditorState& state, Platform& platform) {
    FileDialogRequest request = unitFileRequest();
    request.askBeforeOverwrite = true;
    const auto chosen = platform.saveFileDialog(request);
    if (!chosen) return;
    const PaletteFileImage palette = unitPaletteFileImage(state.rom);
    if (!writeFileReported(platform, chosen->fullPath, unitGraphicsFileImage(state.rom, state.catalogue.unitBlocks()))) return;
    if (!writeFileReported(platform, companionFile(*chosen, ".dat"), kFixedTableFile)) return;
    writeFileReported(platform, companionFile(*chosen, ".pal"), palette);
}

}  // namespace zelm

namespace zelm {

void importUnitGraphics(EditorState& state, Platform& platform) {
    FileDialogRequest request = unitFileRequest();
    request.mustExist = true;
    const auto chosen = platform.openFileDialog(request);
    if (!chosen) return;
    auto file = platform.openForReading(chosen->fullPath);
    if (!file) {
        platform.messageBox(fileErrorMessage(file.error(), chosen->name));
        return;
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
            platform.messageBox(repackFailureMessage("ユニットグラフィック", block, error));
            return;
        }
        units[static_cast<std::size_t>(block)] = std::move(candidate);
    }
}

}  // namespace zelm
