#include "commands/operations.h"

#include <cstdint>
#include <vector>

#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"

namespace zelm {

Status saveRom(EditorState& state, FileAccess& files, const std::filesystem::path& path, SaveForm form) {
    if (Status laidOut = layOutSavedImage(state); !laidOut) return laidOut;
    // An image is written as it stands, without a copy of its 4 MB.
    if (form == SaveForm::Image) return writeWholeFile(files, path, state.rom.bytes());
    return writeWholeFile(files, path, savedFileBytes(state, form));
}

Status reloadRom(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    return reloadRomFile(state, files, path);
}

}  // namespace zelm
