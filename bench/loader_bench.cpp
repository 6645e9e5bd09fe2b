// The whole catalogue load on the demo image: 15,430 items read through their
// pointer tables and decoded, as at start-up and at every reload. Also the
// build of the demo image itself, which every integration test waits for.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_access.h"
#include "catalogue/catalogue_loader.h"
#include "catalogue/rom_file.h"
#include "sample/sample_image.h"

namespace zelm {
namespace {

void loadWholeCatalogue(benchmark::State& state, PaletteLayout layout) {
    const RomImage rom = buildSampleImage(1, layout);
    CharTables tables;
    initCharTables(tables);
    for (auto _ : state) {
        Result<BlockCatalogue> catalogue = loadCatalogue(rom, tables);
        if (!catalogue) state.SkipWithError("the demo image does not load");
        benchmark::DoNotOptimize(catalogue);
    }
    state.SetItemsProcessed(state.iterations() * (kNameCount + kFaceCount + kUnitCount + kTextCount + kPaletteCount));
}
BENCHMARK_CAPTURE(loadWholeCatalogue, shared_palettes, PaletteLayout::Shared)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadWholeCatalogue, direct_palettes, PaletteLayout::Direct)->Unit(benchmark::kMillisecond);

// Start-up as the program does it: read the file, fill the tables, load.
void openRomFromFile(benchmark::State& state) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zelm-loader-bench.smc";
    {
        const RomImage rom = buildSampleImage(1, PaletteLayout::Shared);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(rom.data()), rom.size());
    }
    FileAccess files;
    for (auto _ : state) {
        EditorState editor;
        if (!openRom(editor, files, path)) state.SkipWithError("the demo image does not open");
        benchmark::DoNotOptimize(editor);
    }
    std::filesystem::remove(path);
}
BENCHMARK(openRomFromFile)->Unit(benchmark::kMillisecond);

void buildDemoImage(benchmark::State& state) {
    for (auto _ : state) {
        RomImage rom = buildSampleImage(1, PaletteLayout::Shared);
        benchmark::DoNotOptimize(rom);
    }
}
BENCHMARK(buildDemoImage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelm
