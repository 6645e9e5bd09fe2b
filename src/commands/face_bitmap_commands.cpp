#include "commands/category_commands.h"

#include "graphics/face_bitmap.h"

namespace zelm {

Status exportFaceBitmap(EditorState& state, Platform& platform) {
    FileDialogRequest request = fileDialogRequest("bmp", "顔グラbmp(*.bmp)|*.bmp|全て(*.*)|*.*||");
    request.askBeforeOverwrite = true;
    const auto chosen = platform.saveFileDialog(request);
    if (!chosen) return Status::success();
    const auto file = faceBitmapFile(state.catalogue.faceBlocks(), state.catalogue.paletteBlocks);
    return writeWholeFile(platform, chosen->fullPath, file);
}

}  // namespace zelm
