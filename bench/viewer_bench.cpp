// What a user waits for in the data viewer on the demo image: the viewer
// opening (every tab filled, the window shown and drawn once) and the message
// list answering a search over its 5,607 messages (the filter and the redraw
// of the list). Runs without a display (the offscreen platform) unless one is
// chosen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

#include <memory>

#include "app/data_viewer.h"
#include "app/dialog_units.h"
#include "catalogue/catalogue_loader.h"
#include "sample/sample_image.h"

namespace zelm {
namespace {

const EditorState& demoState() {
    static const std::unique_ptr<EditorState> state = [] {
        auto loaded = std::make_unique<EditorState>();
        loaded->rom = buildSampleImage(1, PaletteLayout::Shared);
        initCharTables(loaded->charTables);
        Result<BlockCatalogue> catalogue = loadCatalogue(loaded->rom, loaded->charTables);
        if (catalogue) loaded->catalogue = std::move(*catalogue);
        return loaded;
    }();
    return *state;
}

void openViewer(benchmark::State& state) {
    const EditorState& editor = demoState();
    for (auto _ : state) {
        DataViewer viewer(editor);
        viewer.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(viewer.grab());
    }
}
BENCHMARK(openViewer)->Unit(benchmark::kMillisecond);

// Each round types the query into an empty search field and clears it again:
// two answers, the filtered list and the whole list.
void searchMessages(benchmark::State& state, const char* query) {
    DataViewer viewer(demoState());
    viewer.tabs()->setCurrentIndex(DataViewer::MessagesTab);
    viewer.show();
    QApplication::processEvents();
    const QString typed = QString::fromUtf8(query);
    for (auto _ : state) {
        viewer.messageSearch()->setText(typed);
        QApplication::processEvents();
        benchmark::DoNotOptimize(viewer.grab());
        viewer.messageSearch()->clear();
        QApplication::processEvents();
        benchmark::DoNotOptimize(viewer.grab());
    }
    state.SetLabel("two answers a round");
}
BENCHMARK_CAPTURE(searchMessages, text, "ぴ")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchMessages, number, "1a3")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelm

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setFont(zelm::dialogFont());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
