// The exchange files without the process around them: the message file made
// and read in Shift-JIS and in UTF-8 (the difference is the conversion), and
// the unit sheet as PNG beside the deflate of its rows alone at the library's
// default level, which is what the PNG file's bytes are made with.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <thread>
#include <vector>

#include "base/char_tables.h"
#include "catalogue/catalogue_loader.h"
#include "catalogue/editor_state.h"
#include "graphics/parallel_deflate.h"
#include "graphics/png_graphics.h"
#include "graphics/png_image.h"
#include "sample/sample_image.h"
#include "text/message_file.h"
#include "text/text_encoding.h"

namespace zelm {
namespace {

std::unique_ptr<EditorState> demoState() {
    auto loaded = std::make_unique<EditorState>();
    loaded->rom = buildSampleImage(1, PaletteLayout::Shared);
    initCharTables(loaded->charTables);
    auto catalogue = loadCatalogue(loaded->rom, loaded->charTables);
    if (!catalogue) return nullptr;
    loaded->catalogue = std::move(*catalogue);
    return loaded;
}

void exportMessages(benchmark::State& run, TextEncoding encoding) {
    auto state = demoState();
    if (!state) {
        run.SkipWithError("the demo image does not load");
        return;
    }
    for (auto _ : run) {
        const auto file = messageFileBytes(state->charTables, state->catalogue.textBlocks(), state->catalogue.nameBlocks);
        if (!file) {
            run.SkipWithError("the messages do not show");
            return;
        }
        auto encoded = messageFileInEncoding(state->charTables, *file, encoding);
        benchmark::DoNotOptimize(encoded);
    }
}

void BM_ExportMessagesShiftJis(benchmark::State& run) { exportMessages(run, TextEncoding::Cp932); }
BENCHMARK(BM_ExportMessagesShiftJis)->Unit(benchmark::kMillisecond);

void BM_ExportMessagesUtf8(benchmark::State& run) { exportMessages(run, TextEncoding::Utf8); }
BENCHMARK(BM_ExportMessagesUtf8)->Unit(benchmark::kMillisecond);

void readMessages(benchmark::State& run, TextEncoding encoding) {
    auto state = demoState();
    if (!state) {
        run.SkipWithError("the demo image does not load");
        return;
    }
    const auto cp932 = messageFileBytes(state->charTables, state->catalogue.textBlocks(), state->catalogue.nameBlocks);
    if (!cp932) {
        run.SkipWithError("the messages do not show");
        return;
    }
    const auto file = messageFileInEncoding(state->charTables, *cp932, encoding);
    for (auto _ : run) {
        auto text = exchangeTextOf(state->charTables, file);
        benchmark::DoNotOptimize(text);
    }
}

void BM_ReadMessagesShiftJis(benchmark::State& run) { readMessages(run, TextEncoding::Cp932); }
BENCHMARK(BM_ReadMessagesShiftJis)->Unit(benchmark::kMillisecond);

void BM_ReadMessagesUtf8(benchmark::State& run) { readMessages(run, TextEncoding::Utf8); }
BENCHMARK(BM_ReadMessagesUtf8)->Unit(benchmark::kMillisecond);

void BM_UnitSheetPng(benchmark::State& run) {
    auto state = demoState();
    if (!state) {
        run.SkipWithError("the demo image does not load");
        return;
    }
    for (auto _ : run) {
        auto file = indexedPngFile(unitSheetImage(state->rom, state->catalogue.unitBlocks()));
        benchmark::DoNotOptimize(file);
    }
}
BENCHMARK(BM_UnitSheetPng)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sheet alone, as the PNG export draws it before it is deflated.
void BM_UnitSheetImage(benchmark::State& run) {
    auto state = demoState();
    if (!state) {
        run.SkipWithError("the demo image does not load");
        return;
    }
    for (auto _ : run) {
        auto sheet = unitSheetImage(state->rom, state->catalogue.unitBlocks());
        benchmark::DoNotOptimize(sheet);
    }
}
BENCHMARK(BM_UnitSheetImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sheet's rows, each after its filter byte (0), as the PNG writer
// deflates them.
std::vector<std::uint8_t> unitSheetRows(const EditorState& state) {
    const IndexedImage sheet = unitSheetImage(state.rom, state.catalogue.unitBlocks());
    std::vector<std::uint8_t> rows;
    const auto width = static_cast<std::size_t>(sheet.width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(sheet.height); ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), sheet.pixels.begin() + static_cast<std::ptrdiff_t>(y * width),
                    sheet.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * width));
    }
    return rows;
}

// What the above would cost with the stream deflated in one call at the
// default level, as libpng deflates it.
void BM_UnitSheetDeflateAlone(benchmark::State& run) {
    auto state = demoState();
    if (!state) {
        run.SkipWithError("the demo image does not load");
        return;
    }
    const std::vector<Bytef> rows = unitSheetRows(*state);
    std::vector<Bytef> out(compressBound(static_cast<uLong>(rows.size())));
    for (auto _ : run) {
        uLongf size = static_cast<uLongf>(out.size());
        compress2(out.data(), &size, rows.data(), static_cast<uLong>(rows.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_UnitSheetDeflateAlone)->Unit(benchmark::kMillisecond);

// The same stream made on all processors, as the PNG writer makes it.
void BM_UnitSheetDeflateParallel(benchmark::State& run) {
    auto state = demoState();
    if (!state) {
        run.SkipWithError("the demo image does not load");
        return;
    }
    const std::vector<std::uint8_t> rows = unitSheetRows(*state);
    const unsigned threads = std::thread::hardware_concurrency();
    for (auto _ : run) {
        auto stream = parallelZlibStream(rows, threads);
        if (stream.route != DeflateRoute::Parallel) {
            run.SkipWithError("the sheet's stream was not made in pieces");
            return;
        }
        benchmark::DoNotOptimize(stream);
    }
}
BENCHMARK(BM_UnitSheetDeflateParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zelm
