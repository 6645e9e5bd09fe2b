// The catalogue loader on demo images with arbitrary patches over their
// tables and streams. A load either fails with a message or gives records
// that hold what the loader promises. When the input asks, a loaded catalogue
// then goes through the writer's measure and layout, which must agree, and a
// refused layout must leave the image as it was.

#include <algorithm>

#include "loader_case.h"
#include "catalogue/editor_state.h"
#include "catalogue/rom_writer.h"
#include "sample/sample_image.h"
#include "base/char_tables.h"

namespace {

using namespace zelm;
using fuzz::require;

struct Base {
    RomImage rom;
    BlockCatalogue items;  // as loaded before any patch, to aim the patches
};

Base& baseImage(bool directPalettes, const CharTables& tables) {
    static Base bases[2];
    static bool built[2] = {false, false};
    const int which = directPalettes ? 1 : 0;
    if (!built[which]) {
        bases[which].rom = buildSampleImage(1, directPalettes ? PaletteLayout::Direct : PaletteLayout::Shared);
        auto loaded = loadCatalogue(bases[which].rom, tables);
        if (!loaded) fuzz::fail("the demo image does not load");
        bases[which].items = std::move(*loaded);
        built[which] = true;
    }
    return bases[which];
}

void checkStoredBytes(const RomImage& rom, const RomBlock& block, const char* what) {
    if (block.packed.empty()) return;
    require(RomImage::contains(block.romOffset, block.packedSize()), what);
    require(std::equal(block.packed.begin(), block.packed.end(), rom.data() + block.romOffset), what);
}

void checkRecords(const RomImage& rom, const BlockCatalogue& catalogue) {
    require(catalogue.nameBlocks.size() == kNameCount && catalogue.paletteBlocks.size() == kPaletteCount &&
                catalogue.catalogueRun2.size() == kRun2Count,
            "a category lost records");
    for (int i = 0; i < kNameCount; ++i) {
        const RomBlock& name = catalogue.nameBlocks[static_cast<std::size_t>(i)];
        require(name.serial == kFirstNameSerial + i && name.index == i, "name numbering");
        require(!name.unpacked.empty() && name.unpacked.back() == 0 && name.unpacked.size() <= 4096,
                "name display text without its end or over the limit");
        require(name.packed.size() <= 4096, "name codes over the limit");
        checkStoredBytes(rom, name, "name codes are not the bytes read");
        const std::int64_t end = std::int64_t{name.romOffset} + name.packedSize();
        require(RomImage::contains(end) && rom[static_cast<std::int32_t>(end)] == 0, "a name without its zero");
    }
    const auto sized = [&](std::span<const RomBlock> blocks, std::int32_t firstSerial, std::size_t bytes,
                           const char* what) {
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            const RomBlock& block = blocks[k];
            require(block.serial == firstSerial + static_cast<std::int32_t>(k), what);
            require(bytes == 0 ? block.unpacked.size() <= 4096 : block.unpacked.size() == bytes, what);
            require(block.packed.size() <= 4096, what);
            checkStoredBytes(rom, block, what);
        }
    };
    sized(catalogue.faceBlocks(), kFirstFaceSerial, 768, "a face record");
    sized(catalogue.unitBlocks(), kFirstUnitSerial, 128, "a unit graphic record");
    sized(catalogue.textBlocks(), kFirstTextSerial, 0, "a message record");
    sized(catalogue.paletteBlocks, 0, 30, "a palette record");
    for (const RomBlock& text : catalogue.textBlocks()) {
        require(text.packed.size() >= 2 && text.unpacked.size() == std::size_t{text.packed[0]} + 256u * text.packed[1],
                "a message's size is not its header's");
    }
    const bool direct = paletteLayoutOf(rom) == PaletteLayout::Direct;
    for (int j = 0; j < kPaletteCount; ++j) {
        const RomBlock& palette = catalogue.paletteBlocks[static_cast<std::size_t>(j)];
        require(palette.index == (direct ? j : rom[kPaletteNumberBytes + j]), "palette numbering");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CharTables tables = [] {
        CharTables t;
        initCharTables(t);
        return t;
    }();
    const auto input = fuzz::LoaderCase::parse({data, size});
    Base& base = baseImage(input.directPalettes, tables);

    fuzz::ImagePatcher patcher(base.rom);
    for (const fuzz::Patch& patch : input.patches) patcher.write(fuzz::patchOffset(patch, base.items), patch.bytes);

    auto loaded = loadCatalogue(base.rom, tables);
    if (!loaded) {
        require(!loaded.message().empty(), "a failed load without a message");
        return 0;
    }
    checkRecords(base.rom, *loaded);
    if (!input.layOutSave) return 0;

    EditorState state;
    state.rom = base.rom;
    state.charTables = tables;
    state.catalogue = std::move(*loaded);
    const FillReport fill = measureFill(state);
    const RomImage before = state.rom;
    const Status laidOut = layOutSavedImage(state);
    require(laidOut.ok() == !fill.refusal.has_value(), "the measure and the save disagree about a refusal");
    if (!laidOut) require(state.rom == before, "a refused save changed the image");
    return 0;
}
