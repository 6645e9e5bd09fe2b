// The whole catalogue loader on demo images with arbitrary patches over
// their tables and streams. A load either fails with a message or gives
// records that hold what the loader promises. When the input asks, a loaded
// catalogue then goes through the writer's measure and layout, which must
// agree, and a refused layout must leave the image as it was. Each run loads
// the whole image; load_catalogue tries the same inputs record by record,
// far faster.

#include <algorithm>

#include "loader_case.h"
#include "catalogue/editor_state.h"
#include "catalogue/rom_writer.h"

namespace {

using namespace zelm;
using fuzz::require;

void checkRecords(const RomImage& rom, const BlockCatalogue& catalogue) {
    require(catalogue.nameBlocks.size() == kNameCount && catalogue.paletteBlocks.size() == kPaletteCount &&
                catalogue.catalogueRun2.size() == kRun2Count,
            "a category lost records");
    for (const LoadedCategory category : kLoadedCategories) {
        const auto records = recordsOf(catalogue, category);
        for (int item = 0; item < recordCount(category); ++item) {
            fuzz::checkLoadedRecord(rom, category, item, records[static_cast<std::size_t>(item)]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::LoaderCase::parse({data, size});
    fuzz::LoadedDemo& base = fuzz::loadedDemo(input.directPalettes);
    const CharTables& tables = base.tables;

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
    static RomImage before;
    before = state.rom;
    const Status laidOut = layOutSavedImage(state);
    require(laidOut.ok() == !fill.refusal.has_value(), "the measure and the save disagree about a refusal");
    if (!laidOut) require(state.rom == before, "a refused save changed the image");
    return 0;
}
