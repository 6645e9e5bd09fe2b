// Editing in the viewer: the check of one message as it is typed with the
// room a save would leave, and a find over every message.

#include <benchmark/benchmark.h>

#include <memory>

#include "base/char_tables.h"
#include "catalogue/catalogue_loader.h"
#include "commands/catalogue_listing.h"
#include "commands/text_edits.h"
#include "sample/sample_image.h"

namespace zelm {
namespace {

// Builds and loads a new state on every call, so each benchmark owns its own; callers do this
// before their timed loop. Null means that the catalogue did not load.
std::unique_ptr<EditorState> demoState() {
    auto loaded = std::make_unique<EditorState>();
    loaded->rom = buildSampleImage(1, PaletteLayout::Shared);
    // The tables must be filled before loadCatalogue, which is given them.
    initCharTables(loaded->charTables);
    auto catalogue = loadCatalogue(loaded->rom, loaded->charTables);
    if (!catalogue) return nullptr;
    loaded->catalogue = std::move(*catalogue);
    return loaded;
}

void BM_PreviewMessageEdit(benchmark::State& run) {
    auto state = demoState();
    if (!state) {
        run.SkipWithError("the demo image does not load");
        return;
    }
    const EntryRef entry{EntryKind::Message, 0x12A};
    // The message's present text with 15 characters and a line break added, put together once so
    // that the loop times the preview alone.
    const std::string text = editableText(*state, entry) + "、そしてつぎのぎょう\nもうひとつ";
    for (auto _ : run) {
        EditPreview preview = previewText(*state, entry, text);
        benchmark::DoNotOptimize(preview);
    }
}
BENCHMARK(BM_PreviewMessageEdit)->Unit(benchmark::kMillisecond);

void BM_FindInEveryMessage(benchmark::State& run) {
    auto state = demoState();
    if (!state) {
        run.SkipWithError("the demo image does not load");
        return;
    }
    // Listed once outside the loop: the time is that of the search, without making the list.
    const std::vector<ListedEntry> messages = listMessages(*state);
    for (auto _ : run) {
        // Half-width katakana, where the voicing mark is a character of its own: three characters.
        auto matches = findInEntries(EntryKind::Message, messages, "ﾀﾞﾝ");
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_FindInEveryMessage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelm
