// What a user waits for in the data viewer on the demo image: the viewer
// opening (every tab filled, the window shown and drawn once), as a view and
// as the workbench `zelm view` opens, and the image's load before it; the
// message list answering a search over its 5,607 messages (the filter and the
// redraw of the list); an edit checked as it is typed and applied, with the
// room it leaves. Runs without a display (the offscreen platform) unless one
// is chosen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/data_viewer.h"
#include "app/dialog_units.h"
#include "catalogue/catalogue_loader.h"
#include "catalogue/rom_file.h"
#include "sample/sample_command.h"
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

// The viewer as `zelm view IMAGE` opens it: the image read from its file and
// loaded, then the workbench built, shown and drawn once; each part alone;
// and the workbench beside an original (`--original`), here the same image.
class DemoImageFile {
public:
    DemoImageFile()
        : path_(std::filesystem::temp_directory_path() / ("zelm-viewer-bench-" + std::to_string(getpid()) + ".smc")) {
        FileAccess files;
        written_ = static_cast<bool>(writeSampleImage(files, path_, 1, PaletteLayout::Shared));
    }
    ~DemoImageFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    DemoImageFile(const DemoImageFile&) = delete;
    DemoImageFile& operator=(const DemoImageFile&) = delete;
    bool written() const { return written_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool written_ = false;
};

enum class OpeningPart { Load, Window, Both, BesideOriginal };

void openFromFile(benchmark::State& state, OpeningPart part) {
    const DemoImageFile image;
    if (!image.written()) {
        state.SkipWithError("cannot write the demo image");
        return;
    }
    FileAccess files;
    EditorState loaded;
    if (!openRom(loaded, files, image.path())) {
        state.SkipWithError("the demo image does not load");
        return;
    }
    for (auto _ : state) {
        EditorState opened;
        if (part != OpeningPart::Window && !openRom(opened, files, image.path())) {
            state.SkipWithError("the demo image does not load");
            return;
        }
        if (part == OpeningPart::Load) {
            benchmark::DoNotOptimize(opened.catalogue);
            continue;
        }
        std::unique_ptr<EditorState> original;
        if (part == OpeningPart::BesideOriginal) {
            state.PauseTiming();
            original = std::make_unique<EditorState>(loaded);
            state.ResumeTiming();
        }
        DataViewer viewer(part == OpeningPart::Both ? opened : loaded);
        if (original) viewer.setOriginal(std::move(original));
        viewer.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(viewer.grab());
    }
}
BENCHMARK_CAPTURE(openFromFile, load, OpeningPart::Load)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openFromFile, workbench, OpeningPart::Window)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openFromFile, load_and_workbench, OpeningPart::Both)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openFromFile, workbench_beside_original, OpeningPart::BesideOriginal)->Unit(benchmark::kMillisecond);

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

// The workbench: one character typed into a message's box, with the check of
// the text, its fault or its room, and the bars redrawn; and a find over
// every name and message with its list of matches.
void typeIntoMessage(benchmark::State& state) {
    EditorState editor = demoState();
    DataViewer viewer(editor);
    viewer.selectEntry({EntryKind::Message, 0x12A});
    viewer.show();
    QApplication::processEvents();
    QPlainTextEdit* box = viewer.editing(EntryKind::Message).editor;
    const QString text = box->toPlainText();
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        box->setPlainText(longer ? text + QStringLiteral("\u3042") : text);
        QApplication::processEvents();
        benchmark::DoNotOptimize(viewer.grab());
    }
}
BENCHMARK(typeIntoMessage)->Unit(benchmark::kMillisecond);

// One character typed and the edit applied (as moving on to the next entry
// does): the check, the state's change, the row, the progress and the bars
// redrawn. A name's edit also changes the messages that show it.
void applyEdit(benchmark::State& state, EntryKind kind, int number) {
    EditorState editor = demoState();
    DataViewer viewer(editor);
    viewer.selectEntry({kind, number});
    viewer.show();
    QApplication::processEvents();
    QPlainTextEdit* box = viewer.editing(kind).editor;
    const QString text = box->toPlainText();
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        box->setPlainText(longer ? text + QStringLiteral("\u3042") : text);
        if (!viewer.applyEdit(kind)) {
            state.SkipWithError("the edit is refused");
            return;
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(viewer.grab());
    }
}
BENCHMARK_CAPTURE(applyEdit, message, EntryKind::Message, 0x12A)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(applyEdit, name, EntryKind::Name, 5)->Unit(benchmark::kMillisecond);

void findEverywhere(benchmark::State& state) {
    EditorState editor = demoState();
    DataViewer viewer(editor);
    viewer.show();
    viewer.findField()->setText(QStringLiteral("\u3074"));  // ぴ
    QApplication::processEvents();
    for (auto _ : state) {
        viewer.findAll();
        QApplication::processEvents();
        benchmark::DoNotOptimize(viewer.grab());
    }
}
BENCHMARK(findEverywhere)->Unit(benchmark::kMillisecond);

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
