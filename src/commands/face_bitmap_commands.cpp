#include "commands/category_commands.h"

#include "commands/png_commands.h"
#include "graphics/face_bitmap.h"
#include "graphics/png_graphics.h"

namespace zelm {

void exportFaceBitmap(EditorState& state, Platform& platform) {
    FileDialogRequest request = fileDialogRequest("bmp", "顔グラbmp(*.bmp)|*.bmp|PNG(*.png)|*.png|全て(*.*)|*.*||");
    request.askBeforeOverwrite = true;
    const auto chosen = platform.saveFileDialog(request);
    if (!chosen) return;
    if (isPngChoice(*chosen)) {
        if (Status exported = exportFaceSheetPng(state, platform, *chosen); !exported) platform.messageBox(exported.message());
        return;
    }
    const auto file = faceBitmapFile(state.catalogue.faceBlocks(), state.catalogue.paletteBlocks);
    writeFileReported(platform, chosen->fullPath, file);
}

}  // namespace zelm
