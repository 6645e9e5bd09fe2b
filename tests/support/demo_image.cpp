/*
 * Builds the sample image, its character tables and its catalogue once per seed and layout, and
 * serves later requests from that cache. demoSample and demoImage hand out references into the
 * shared entry, while loadedDemoState fills a fresh EditorState from it for a test to change.
 */
#include "support/demo_image.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

#include "catalogue/catalogue_loader.h"
#include "base/cp932.h"

namespace zelm::test {
namespace {

using Key = std::pair<std::uint64_t, PaletteLayout>;

struct LoadedDemo {
    SampleImage sample;
    CharTables tables;
    BlockCatalogue catalogue;
};

// Tests run one at a time within a process, so a plain cache does.
const LoadedDemo& loadedDemo(std::uint64_t seed, PaletteLayout layout) {
    // Nothing here removes an entry, so the references handed out stay valid as more seeds are
    // added.
    static std::map<Key, std::unique_ptr<LoadedDemo>> cache;
    std::unique_ptr<LoadedDemo>& entry = cache[Key{seed, layout}];
    if (!entry) {
        entry = std::make_unique<LoadedDemo>();
        entry->sample = generateSampleImage(seed, layout);
        initCharTables(entry->tables);
        Result<BlockCatalogue> catalogue = loadCatalogue(entry->sample.rom, entry->tables);
        // A failed load fails the running test but lets it go on with a default catalogue. The
        // entry stays cached, so later requests do not report it again.
        if (!catalogue) ADD_FAILURE() << "the demo image does not load: " << catalogue.message();
        else entry->catalogue = std::move(*catalogue);
    }
    return *entry;
}

}  // namespace

const SampleImage& demoSample(std::uint64_t seed, PaletteLayout layout) { return loadedDemo(seed, layout).sample; }

const RomImage& demoImage(std::uint64_t seed, PaletteLayout layout) { return loadedDemo(seed, layout).sample.rom; }

EditorState loadedDemoState(std::uint64_t seed, PaletteLayout layout) {
    const LoadedDemo& demo = loadedDemo(seed, layout);
    EditorState state;
    state.rom = demo.sample.rom;
    state.charTables = demo.tables;
    state.catalogue = demo.catalogue;
    state.loadedImage.assign(state.rom.bytes().begin(), state.rom.bytes().end());
    state.glyphSheetLoaded = false;
    return state;
}

}  // namespace zelm::test
