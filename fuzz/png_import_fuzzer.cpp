// The PNG forms of the face and unit graphics imports: the input is one PNG
// file, taken as one face's picture beside the demo's exported others, or as
// the unit sheet. The import reports at most one message; a refused file
// changes nothing, an accepted one leaves every record consistent, and what
// it imported saves and loads back whole, or the save is refused.
//
//   u8  flags   bit 0: also save and load the result back; bit 1: the unit sheet
//   u8  face    which face's picture, modulo 157
//   the PNG file to the end

#include "front/dispatch.h"
#include "commands/operations.h"
#include "fuzz_support.h"
#include "graphics/face_graphics.h"
#include "graphics/png_graphics.h"
#include "graphics/unit_graphics.h"
#include "support/scripted_platform.h"
#include "state_checks.h"

using namespace zelm;
using fuzz::require;

namespace {

const std::filesystem::path kFolder = "/fuzz";

const std::vector<std::vector<std::uint8_t>>& exportedFaces() {
    static const std::vector<std::vector<std::uint8_t>> files = [] {
        const EditorState& base = fuzz::commandState();
        std::vector<std::vector<std::uint8_t>> made;
        for (int i = 0; i < kFaceCount; ++i) {
            made.push_back(indexedPngFile(facePngImage(base.rom, base.catalogue.faceBlocks(), base.catalogue.paletteBlocks, i)));
        }
        return made;
    }();
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const EditorState& base = fuzz::commandState();
    static fuzz::RunState run(base);
    EditorState& state = run.fresh();
    const bool saveAndReload = (data[0] & 1) != 0;
    const bool unitSheet = (data[0] & 2) != 0;
    const int face = data[1] % kFaceCount;
    const std::vector<std::uint8_t> file(data + 2, data + size);

    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    if (unitSheet) {
        platform.putFile(kFolder / "units.png", file);
        platform.answer(kFolder / "units.png");
        reportStatus(platform, commandFor(Operation::ImportUnitGraphics)(state, platform));
    } else {
        const ChosenFile chosen = chosenFileFromPath(kFolder / "faces.png");
        for (int i = 0; i < kFaceCount; ++i) {
            platform.putFile(companionFile(chosen.fullPath, facePngSuffix(i)), i == face ? file : exportedFaces()[static_cast<std::size_t>(i)]);
        }
        platform.answer(chosen.fullPath);
        reportStatus(platform, commandFor(Operation::ImportFaceGraphics)(state, platform));
    }
    require(platform.messages().size() <= 1, "an import reported more than once");
    require(fuzz::sameBytes(state.rom.bytes(), base.rom.bytes()), "a PNG import changed the image");
    run.imageChangedOnlyIn({});
    if (!platform.messages().empty()) {
        require(state.catalogue == base.catalogue, "a refused PNG changed the catalogue");
        return 0;
    }
    fuzz::checkChangedRecords(run);
    if (saveAndReload) fuzz::checkSaveAndReload(run);
    return 0;
}
