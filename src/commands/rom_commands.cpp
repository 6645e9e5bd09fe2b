/*
 * Saves the state as an image or another save form, and loads an image into the state. A save lays
 * out the image first and then writes it.
 */
#include "commands/operations.h"

#include <cstdint>
#include <vector>

#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"

namespace zelm {

OperationResult saveRom(EditorState& state, FileAccess& files, const std::filesystem::path& path, SaveForm form) {
    // The layout works on the state itself, and a refusal returns before the file is touched.
    if (Status laidOut = layOutSavedImage(state); !laidOut) return laidOut.failure();
    // An image is written as it stands, without a copy of its 4 MB.
    const Status written = form == SaveForm::Image ? writeWholeFile(files, path, state.rom.bytes())
                                                   : writeWholeFile(files, path, savedFileBytes(state, form));
    OperationResult outcome = wroteFiles(written, {path});
    // Set only after a write that succeeded; it tells the front end that nothing is left unsaved.
    if (outcome) outcome->saved = true;
    return outcome;
}

OperationResult reloadRom(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (Status reloaded = reloadRomFile(state, files, path); !reloaded) return reloaded.failure();
    Outcome outcome;
    outcome.changed = ChangedParts::all();
    outcome.reloaded = path;
    return outcome;
}

}  // namespace zelm
