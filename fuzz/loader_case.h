#pragma once
// The input of the loader target: a demo image (shared or direct palettes)
// with patches laid over it. A patch names a part of the image the loader
// reads (a pointer table, an item's stream, a dictionary, or any offset at
// all) so that small inputs reach every table and stream.
//
//   u8 flags      bit 0: start from the direct-palette demo image;
//                 bit 1: also lay out a save of what loaded
//   patches to the end:
//     u8  area    PatchArea, modulo its count
//     u32 value   which entry or item, and how far into it
//     u8  length  then that many bytes

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "catalogue/catalogue_loader.h"
#include "base/rom_block.h"
#include "base/save_layout.h"

namespace zelm::fuzz {

enum class PatchArea : std::uint8_t {
    Anywhere,
    NamePointers,
    FaceNumbers,
    FacePointers,
    UnitPointers,
    TextPointers,
    DirectPalettes,  // from the marker on
    PaletteNumbers,
    SharedPalettes,
    NameItem,
    FaceItem,
    UnitItem,
    TextItem,
    PaletteItem,
    MovedBlockPointers,
    Count,
};

struct Patch {
    PatchArea area = PatchArea::Anywhere;
    std::uint32_t value = 0;
    std::vector<std::uint8_t> bytes;
};

struct LoaderCase {
    bool directPalettes = false;
    bool layOutSave = false;
    std::vector<Patch> patches;

    static LoaderCase parse(std::span<const std::uint8_t> data) {
        InputReader in(data);
        LoaderCase c;
        const std::uint8_t flags = in.u8();
        c.directPalettes = (flags & 1) != 0;
        c.layOutSave = (flags & 2) != 0;
        while (!in.empty()) {
            Patch patch;
            patch.area = static_cast<PatchArea>(in.u8() % static_cast<unsigned>(PatchArea::Count));
            patch.value = in.u32();
            const auto bytes = in.take(in.u8());
            patch.bytes.assign(bytes.begin(), bytes.end());
            c.patches.push_back(std::move(patch));
        }
        return c;
    }

    std::vector<std::uint8_t> serialize() const {
        InputWriter out;
        out.u8(static_cast<std::uint8_t>((directPalettes ? 1 : 0) | (layOutSave ? 2 : 0)));
        for (const Patch& patch : patches) {
            out.u8(static_cast<std::uint8_t>(patch.area));
            out.u32(patch.value);
            out.u8(static_cast<std::uint8_t>(patch.bytes.size()));
            out.bytes(std::span(patch.bytes).first(std::min<std::size_t>(patch.bytes.size(), 255)));
        }
        return std::move(out.result());
    }
};

// Where a patch goes in an image whose catalogue (as first loaded) is `items`.
inline std::int64_t patchOffset(const Patch& patch, const BlockCatalogue& items) {
    const std::uint32_t v = patch.value;
    const auto table = [&](std::int32_t start, std::int32_t length) {
        return std::int64_t{start} + v % static_cast<std::uint32_t>(length);
    };
    const auto item = [&](std::span<const RomBlock> blocks) {
        const RomBlock& block = blocks[(v & 0xFFFF) % blocks.size()];
        return std::int64_t{block.romOffset} + (v >> 16) % 64;
    };
    switch (patch.area) {
        case PatchArea::Anywhere: return v % static_cast<std::uint32_t>(kRomSize);
        case PatchArea::NamePointers: return table(kNamePointerTable, 2 * kNameCount);
        case PatchArea::FaceNumbers: return table(kFaceNumberBytes, kFaceNumberStride * kFaceCount);
        case PatchArea::FacePointers: return table(kFacePointerTable, 3 * kFaceNumberCount);
        case PatchArea::UnitPointers: return table(kUnitPointerTable, 3 * kUnitCount);
        case PatchArea::TextPointers: return table(kTextPointerTable, 3 * kTextCount);
        case PatchArea::DirectPalettes: return table(kDirectPaletteMarkerOffset, 2 + 2 * kPaletteCount);
        case PatchArea::PaletteNumbers: return table(kPaletteNumberBytes, kPaletteCount);
        case PatchArea::SharedPalettes: return table(kSharedPaletteTable, 2 * 256);
        case PatchArea::NameItem: return item(items.nameBlocks);
        case PatchArea::FaceItem: return item(items.faceBlocks());
        case PatchArea::UnitItem: return item(items.unitBlocks());
        case PatchArea::TextItem: return item(items.textBlocks());
        case PatchArea::PaletteItem: return item(items.paletteBlocks);
        case PatchArea::MovedBlockPointers: return table(movedBlocks[2].pointerAt, movedBlocks[1].pointerAt + 3 - movedBlocks[2].pointerAt);
        case PatchArea::Count: break;
    }
    return 0;
}

}  // namespace zelm::fuzz
