#pragma once
// The input of the loader targets: a demo image (shared or direct palettes)
// with patches laid over it. A patch names a part of the image the loader
// reads (a pointer table, an item's stream, a dictionary, or any offset at
// all) so that small inputs reach every table and stream.
//
//   u8 flags      bit 0: start from the direct-palette demo image;
//                 bit 1: also lay out a save of what loaded (whole image only)
//   patches to the end:
//     u8  area    PatchArea, modulo its count
//     u32 value   which entry or item, and how far into it
//     u8  length  then that many bytes

#include <array>
#include <utility>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "catalogue/catalogue_loader.h"
#include "base/char_tables.h"
#include "base/rom_block.h"
#include "base/save_layout.h"
#include "sample/sample_image.h"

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

// The records a patch can change the outcome of, as (category, item) pairs:
// the item whose table entry or stream it lands on and its neighbours, all
// items behind a face or palette number it rewrites, and a few chosen by its
// value for patches that may land anywhere (dictionaries, the marker).
inline std::vector<std::pair<LoadedCategory, int>> recordsReached(const Patch& patch, const RomImage& rom,
                                                                  const BlockCatalogue& items) {
    std::vector<std::pair<LoadedCategory, int>> reached;
    const std::uint32_t v = patch.value;
    const auto around = [&](LoadedCategory category, std::int64_t item) {
        const int count = recordCount(category);
        for (std::int64_t k = item - 1; k <= item + 1; ++k) {
            if (k >= 0 && k < count) reached.emplace_back(category, static_cast<int>(k));
        }
    };
    const auto entry = [&](std::int32_t stride, std::int32_t length) {
        return static_cast<std::int64_t>(v % static_cast<std::uint32_t>(length)) / stride;
    };
    const auto itemOf = [&](std::span<const RomBlock> blocks) { return static_cast<std::int64_t>((v & 0xFFFF) % blocks.size()); };
    switch (patch.area) {
        case PatchArea::NamePointers: around(LoadedCategory::Names, entry(2, 2 * kNameCount)); break;
        case PatchArea::FaceNumbers: around(LoadedCategory::Faces, entry(kFaceNumberStride, kFaceNumberStride * kFaceCount)); break;
        case PatchArea::FacePointers: {
            const std::int64_t first = entry(3, 3 * kFaceNumberCount);
            for (int j = 0; j < kFaceCount; ++j) {
                const std::int64_t number = rom[kFaceNumberBytes + kFaceNumberStride * j];
                if (number >= first && number <= first + 1 + static_cast<std::int64_t>(patch.bytes.size()) / 3) {
                    reached.emplace_back(LoadedCategory::Faces, j);
                }
            }
            break;
        }
        case PatchArea::UnitPointers: around(LoadedCategory::UnitGraphics, entry(3, 3 * kUnitCount)); break;
        case PatchArea::TextPointers: around(LoadedCategory::Messages, entry(3, 3 * kTextCount)); break;
        case PatchArea::DirectPalettes: {
            const std::int64_t at = v % static_cast<std::uint32_t>(2 + 2 * kPaletteCount);
            around(LoadedCategory::Palettes, at < 2 ? (v >> 16) % kPaletteCount : (at - 2) / 2);
            break;
        }
        case PatchArea::PaletteNumbers: around(LoadedCategory::Palettes, entry(1, kPaletteCount)); break;
        case PatchArea::SharedPalettes: {
            const std::int64_t first = entry(2, 2 * 256);
            for (int j = 0; j < kPaletteCount && reached.size() < 8; ++j) {
                const std::int64_t number = rom[kPaletteNumberBytes + j];
                if (number >= first && number <= first + 1 + static_cast<std::int64_t>(patch.bytes.size()) / 2) {
                    reached.emplace_back(LoadedCategory::Palettes, j);
                }
            }
            break;
        }
        case PatchArea::NameItem: around(LoadedCategory::Names, itemOf(items.nameBlocks)); break;
        case PatchArea::FaceItem: around(LoadedCategory::Faces, itemOf(items.faceBlocks())); break;
        case PatchArea::UnitItem: around(LoadedCategory::UnitGraphics, itemOf(items.unitBlocks())); break;
        case PatchArea::TextItem: around(LoadedCategory::Messages, itemOf(items.textBlocks())); break;
        case PatchArea::PaletteItem: around(LoadedCategory::Palettes, itemOf(items.paletteBlocks)); break;
        case PatchArea::Anywhere:
        case PatchArea::MovedBlockPointers:
        case PatchArea::Count: {
            const LoadedCategory category = kLoadedCategories[(v >> 24) % kLoadedCategories.size()];
            around(category, (v >> 8) % static_cast<std::uint32_t>(recordCount(category)));
            break;
        }
    }
    return reached;
}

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

// What the loader promises about record `item` of `category` as it loaded
// it from `rom`: its numbering, its sizes, and packed bytes that are the
// bytes the image holds where the record was read.
inline void checkLoadedRecord(const RomImage& rom, LoadedCategory category, int item, const RomBlock& block) {
    RomBlock place;
    require(locateRecord(rom, category, item, place).ok(), "a record loaded from outside the image");
    require(block.romOffset == place.romOffset && block.serial == place.serial && block.index == place.index,
            "a record's place or numbering is not where the loader looks");
    require(block.packed.size() <= 4096, "a record's codes over the limit");
    if (!block.packed.empty()) {
        require(RomImage::contains(block.romOffset, block.packedSize()) &&
                    std::equal(block.packed.begin(), block.packed.end(), rom.data() + block.romOffset),
                "a record's packed bytes are not the bytes read");
    }
    switch (category) {
        case LoadedCategory::Names: {
            require(block.serial == kFirstNameSerial + item && block.index == item, "name numbering");
            require(!block.unpacked.empty() && block.unpacked.back() == 0 && block.unpacked.size() <= 4096,
                    "name display text without its end or over the limit");
            const std::int64_t end = std::int64_t{block.romOffset} + block.packedSize();
            require(RomImage::contains(end) && rom[static_cast<std::int32_t>(end)] == 0, "a name without its zero");
            break;
        }
        case LoadedCategory::Faces:
            require(block.serial == kFirstFaceSerial + item && block.unpacked.size() == 768, "a face record");
            break;
        case LoadedCategory::UnitGraphics:
            require(block.serial == kFirstUnitSerial + item && block.unpacked.size() == 128, "a unit graphic record");
            break;
        case LoadedCategory::Messages:
            require(block.serial == kFirstTextSerial + item && block.unpacked.size() <= 4096, "a message record");
            require(block.packed.size() >= 2 && block.unpacked.size() == std::size_t{block.packed[0]} + 256u * block.packed[1],
                    "a message's size is not its header's");
            break;
        case LoadedCategory::Palettes: {
            require(block.serial == item && block.unpacked.size() == 30, "a palette record");
            const bool direct = paletteLayoutOf(rom) == PaletteLayout::Direct;
            require(block.index == (direct ? item : rom[kPaletteNumberBytes + item]), "palette numbering");
            break;
        }
    }
}

// A demo image, the character tables it starts with and its catalogue as
// loaded before any patch (to aim the patches), built once per process for
// each palette layout. Each run patches the image and puts every byte back,
// so the base stays as built.
struct LoadedDemo {
    CharTables tables;
    RomImage rom;
    BlockCatalogue items;
};

inline LoadedDemo& loadedDemo(bool directPalettes) {
    static LoadedDemo demos[2];
    static bool built[2] = {false, false};
    const int which = directPalettes ? 1 : 0;
    if (!built[which]) {
        LoadedDemo& demo = demos[which];
        initCharTables(demo.tables);
        demo.rom = buildSampleImage(1, directPalettes ? PaletteLayout::Direct : PaletteLayout::Shared);
        auto loaded = loadCatalogue(demo.rom, demo.tables);
        if (!loaded) fail("the demo image does not load");
        demo.items = std::move(*loaded);
        built[which] = true;
    }
    return demos[which];
}

}  // namespace zelm::fuzz
