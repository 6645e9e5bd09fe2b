// The catalogue loader, record by record, on demo images with arbitrary
// patches over their tables and streams: every record a patch can reach
// (see recordsReached) is loaded as the whole load would load it, and either
// fails with a message or holds what the loader promises. The demo images are
// built and loaded once; each run patches one of them and puts every byte
// back. load_image runs the same inputs through the whole load and the save.

#include "loader_case.h"

namespace {

using namespace zelm;
using fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::LoaderCase::parse({data, size});
    fuzz::LoadedDemo& base = fuzz::loadedDemo(input.directPalettes);
    const CharTables& tables = base.tables;

    fuzz::ImagePatcher patcher(base.rom);
    for (const fuzz::Patch& patch : input.patches) patcher.write(fuzz::patchOffset(patch, base.items), patch.bytes);

    std::vector<std::pair<LoadedCategory, int>> records;
    for (const fuzz::Patch& patch : input.patches) {
        const auto reached = fuzz::recordsReached(patch, base.rom, base.items);
        records.insert(records.end(), reached.begin(), reached.end());
    }
    // An image without patches: the first record of every category.
    if (input.patches.empty()) {
        for (const LoadedCategory category : kLoadedCategories) records.emplace_back(category, 0);
    }
    for (const auto& [category, item] : records) {
        {
            RomBlock block;
            const Status loaded = loadRecord(base.rom, tables, category, item, block);
            if (!loaded) {
                require(!loaded.message().empty(), "a failed load without a message");
                continue;
            }
            fuzz::checkLoadedRecord(base.rom, category, item, block);
        }
    }
    return 0;
}
