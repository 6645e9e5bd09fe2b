#include "commands/category_commands.h"

#include <cstdint>
#include <vector>

#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"

namespace zelm {

Status saveRom(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(romSaveRequest());
    if (!chosen) return Status::success();
    if (Status laidOut = layOutSavedImage(state); !laidOut) return laidOut;
    const std::vector<std::uint8_t> bytes = savedFileBytes(state, saveFormFor(*chosen));
    return writeWholeFile(platform, chosen->fullPath, bytes);
}

Status reloadRom(EditorState& state, Platform& platform) {
    auto chosen = chooseRomFile(platform);
    if (!chosen) return Status::success();
    return reloadRomFile(state, platform, chosen->fullPath);
}

}  // namespace zelm
