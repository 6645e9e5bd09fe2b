// The face graphics import on the demo's exported tile and palette files
// with arbitrary patches, lengths and a missing file. It reports at most one
// message, refuses a missing file or one of another size changing nothing,
// leaves every face and palette consistent, and what it imported
// saves and loads back whole, or the save is refused.

#include "front/dispatch.h"
#include "commands/operations.h"
#include "file_set_case.h"
#include "graphics/face_graphics.h"
#include "support/scripted_platform.h"
#include "state_checks.h"

using namespace zelm;
using fuzz::require;

namespace {

const std::filesystem::path kFolder = "/fuzz";

const EditorState& plainBase() {
    static const EditorState base = fuzz::withPlainRecords(fuzz::commandState(), fuzz::Kind::Face);
    return base;
}

// The tile file and the 157 palette files that an export of the demo writes.
const std::vector<std::vector<std::uint8_t>>& exportedFiles() {
    static const std::vector<std::vector<std::uint8_t>> files = [] {
        const EditorState& base = plainBase();
        std::vector<std::vector<std::uint8_t>> made;
        made.push_back(faceGraphicsFileImage(base.catalogue.faceBlocks()));
        for (int i = 0; i < kFaceCount; ++i) {
            const PaletteFileImage image = facePaletteFileImage(base.rom, base.catalogue.paletteBlocks, i);
            made.emplace_back(image.begin(), image.end());
        }
        return made;
    }();
    return files;
}

// Where the platform serves them: the tile file, then the palette files.
const std::vector<std::filesystem::path>& filePaths() {
    static const std::vector<std::filesystem::path> paths = [] {
        const ChosenFile chosen = chosenFileFromPath(kFolder / "faces.fig");
        std::vector<std::filesystem::path> made{chosen.fullPath};
        for (int i = 0; i < kFaceCount; ++i) made.push_back(companionFile(chosen.fullPath, facePaletteSuffix(i)));
        return made;
    }();
    return paths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const EditorState& base = plainBase();
    static fuzz::RunState run(base);
    EditorState& state = run.fresh();
    const auto input = fuzz::FileSetCase::parse({data, size});
    static std::vector<std::shared_ptr<std::vector<std::uint8_t>>> files;
    std::vector<bool> present;
    input.apply(exportedFiles(), files, present);

    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    const std::vector<std::filesystem::path>& paths = filePaths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (present[i]) platform.putFile(paths[i], files[i]);
    }
    platform.answer(paths[0]);
    {
        // The face import changes no byte of the image: it may not even write there.
        const fuzz::GuardedImage guard(state.rom, base.rom, {});
        reportStatus(platform, commandFor(Operation::ImportFaceGraphics)(state, platform));
    }
    require(platform.messages().size() <= 1, "an import reported more than once");
    // Files of their exported sizes, all there, import; anything else is refused.
    bool whole = true;
    for (std::size_t i = 0; i < paths.size(); ++i) whole &= present[i] && files[i]->size() == exportedFiles()[i].size();
    require(whole == platform.messages().empty(), "an import failed without a missing or resized file, or the reverse");
    if (!whole) require(run.changedNothing(), "a refused import changed something");
    run.imageChangedOnlyIn({});
    if (input.unchanged()) require(run.changedNothing(), "an import of the files as exported changed something");
    fuzz::checkChangedRecords(run);
    if (input.saveAndReload) fuzz::checkSaveAndReload(run);
    return 0;
}
