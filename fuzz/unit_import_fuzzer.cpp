// The unit graphics import on the demo's exported file with arbitrary
// patches and lengths, or without its file. It reports at most one message,
// leaves every unit graphic consistent, and what it imported saves and loads
// back whole, or the save is refused.

#include "front/dispatch.h"
#include "commands/operations.h"
#include "file_set_case.h"
#include "graphics/unit_graphics.h"
#include "support/scripted_platform.h"
#include "state_checks.h"

using namespace zelm;
using fuzz::require;

namespace {

const std::filesystem::path kFolder = "/fuzz";

const EditorState& plainBase() {
    static const EditorState base = fuzz::withPlainRecords(fuzz::commandState(), fuzz::Kind::Unit);
    return base;
}

const std::vector<std::vector<std::uint8_t>>& exportedFiles() {
    static const std::vector<std::vector<std::uint8_t>> files = [] {
        const EditorState& base = plainBase();
        return std::vector<std::vector<std::uint8_t>>{unitGraphicsFileImage(base.rom, base.catalogue.unitBlocks())};
    }();
    return files;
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
    const ChosenFile chosen = chosenFileFromPath(kFolder / "units.fig");
    if (present[0]) platform.putFile(chosen.fullPath, files[0]);
    platform.answer(chosen.fullPath);
    // The region of the file goes straight into the image; nothing else may change there.
    const RomArea region{kUncompressedRegionOffset, kUncompressedRegionOffset + kUncompressedRegionBytes};
    {
        const fuzz::GuardedImage guard(state.rom, base.rom, region);
        reportStatus(platform, commandFor(Operation::ImportUnitGraphics)(state, platform));
        require(guard.keptOutsideOpen(), "the unit import changed the image outside its region");
    }
    // A file of its exported size imports; a missing one or one of another size is refused.
    const bool whole = present[0] && files[0]->size() == exportedFiles()[0].size();
    require(platform.messages().size() == (whole ? 0u : 1u), "a missing or resized file not reported, or another message");
    run.imageChangedOnlyIn(region);
    if (!whole) require(run.changedNothing(), "a failed import changed something");
    require(state.catalogue.faceBlocks().size() == base.catalogue.faceBlocks().size(), "records lost");
    if (input.unchanged()) require(run.changedNothing(), "an import of the files as exported changed something");
    fuzz::checkChangedRecords(run);
    if (input.saveAndReload) fuzz::checkSaveAndReload(run);
    return 0;
}
