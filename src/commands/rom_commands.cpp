/*
 * Saves the image to a chosen file, or loads another in its place. Saving lays out the image in
 * the state first and then writes it in the form that the chosen file calls for.
 */
#include "commands/category_commands.h"

#include <cstdint>
#include <vector>

#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"
#include "commands/file_dialogs.h"

namespace zelm {

Status saveRom(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(romSaveRequest());
    if (!chosen) return Status::success();
    // Done after the dialog, so cancelling changes nothing, and before writing, so a refused
    // layout leaves an existing file alone.
    if (Status laidOut = layOutSavedImage(state); !laidOut) return laidOut;
    const SaveForm form = saveFormFor(*chosen);
    // An image is written as it stands, without a copy of its 4 MB.
    if (form == SaveForm::Image) return writeWholeFile(platform, chosen->fullPath, state.rom.bytes());
    return writeWholeFile(platform, chosen->fullPath, savedFileBytes(state, form));
}

Status reloadRom(EditorState& state, Platform& platform) {
    auto chosen = chooseRomFile(platform);
    if (!chosen) return Status::success();
    return reloadRomFile(state, platform, chosen->fullPath);
}

}  // namespace zelm
