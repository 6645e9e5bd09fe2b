// The save of the demo catalogue: the layout alone, its header checksum, the
// fill report, and the whole command with the 4 MB image written to memory
// and to a file.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "front/dispatch.h"
#include "commands/operations.h"
#include "support/scripted_platform.h"
#include "catalogue/catalogue_loader.h"
#include "base/char_tables.h"
#include "catalogue/header_checksum.h"
#include "catalogue/rom_writer.h"
#include "sample/sample_image.h"

namespace zelm {
namespace {

// The demo image as the program loads it; null when it does not load.
const EditorState* demoState() {
    // Built on the first call and kept for the life of the process, so the benchmarks of this file
    // share one build and one load. A failed load is kept too: later calls get the same null
    // without a second try.
    static const std::unique_ptr<EditorState> state = [] {
        auto loaded = std::make_unique<EditorState>();
        loaded->rom = buildSampleImage(1, PaletteLayout::Shared);
        initCharTables(loaded->charTables);
        auto catalogue = loadCatalogue(loaded->rom, loaded->charTables);
        // The empty pointer is spelled with its type because both returns of the lambda must
        // deduce the same one; a bare nullptr would not compile.
        if (!catalogue) return std::unique_ptr<EditorState>{};
        loaded->catalogue = std::move(*catalogue);
        return loaded;
    }();
    return state.get();
}

// A copy of the demo state for one benchmark, or null after reporting why not.
std::unique_ptr<EditorState> demoCopy(benchmark::State& run) {
    if (!demoState()) {
        run.SkipWithError("the demo image does not load");
        return nullptr;
    }
    // The shared state is const, while a save works on a state it may change. Copying keeps such
    // changes out of the other benchmarks.
    return std::make_unique<EditorState>(*demoState());
}

void BM_LayOutSavedImage(benchmark::State& run) {
    auto state = demoCopy(run);
    if (!state) return;
    for (auto _ : run) {
        if (!layOutSavedImage(*state)) {
            // SkipWithError only marks the run as failed and does not leave the loop, hence the
            // break.
            run.SkipWithError("the demo catalogue was refused");
            break;
        }
        benchmark::DoNotOptimize(state->rom.data());
    }
}
BENCHMARK(BM_LayOutSavedImage)->Unit(benchmark::kMillisecond);

void BM_HeaderChecksum(benchmark::State& run) {
    auto state = demoCopy(run);
    if (!state) return;
    for (auto _ : run) benchmark::DoNotOptimize(headerChecksumOf(state->rom.bytes()));
    // Counts the whole image once per iteration. The product has to be 64-bit: 1000 iterations
    // over 4 MB already exceed what 32 bits hold.
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * RomImage::size());
}
BENCHMARK(BM_HeaderChecksum)->Unit(benchmark::kMicrosecond);

void BM_MeasureFill(benchmark::State& run) {
    auto state = demoCopy(run);
    if (!state) return;
    for (auto _ : run) {
        FillReport report = measureFill(*state);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_MeasureFill)->Unit(benchmark::kMillisecond);

void BM_SaveRomToMemory(benchmark::State& run) {
    auto state = demoCopy(run);
    if (!state) return;
    ScriptedPlatform platform;
    // Set before the loop, so that no iteration includes the cost of the disk.
    platform.setMemoryOnly(true);
    for (auto _ : run) {
        platform.answer("/bench/saved.smc");
        reportStatus(platform, commandFor(Operation::SaveRom)(*state, platform));
    }
    // Looked at once, after the timed loop, so the check costs the measurement nothing.
    if (!platform.messages().empty()) run.SkipWithError("the save reported a message");
}
BENCHMARK(BM_SaveRomToMemory)->Unit(benchmark::kMillisecond);

void BM_SaveRomToDisk(benchmark::State& run) {
    auto state = demoCopy(run);
    if (!state) return;
    // The process id keeps two benchmark runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("zelm-writer-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ScriptedPlatform platform;
    for (auto _ : run) {
        // The name stays the same, so once a save has written the file, the next iteration meets
        // an existing one.
        platform.answer(folder / "saved.smc");
        reportStatus(platform, commandFor(Operation::SaveRom)(*state, platform));
    }
    if (!platform.messages().empty()) run.SkipWithError("the save reported a message");
    std::error_code ignored;
    // With the error code passed in, a failed clean-up does not throw and the timings still count.
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_SaveRomToDisk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelm
