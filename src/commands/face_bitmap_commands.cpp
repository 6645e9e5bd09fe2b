/*
 * Exports the faces with their palettes to one chosen file, either as a PNG sheet or as the bitmap
 * that faceBitmapFile builds.
 */
#include "commands/category_commands.h"

#include "commands/file_dialogs.h"
#include "commands/png_commands.h"
#include "graphics/face_bitmap.h"
#include "graphics/png_graphics.h"

namespace zelm {

Status exportFaceBitmap(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(faceBitmapSaveRequest());
    if (!chosen) return Status::success();
    // Decided before the bitmap is built, which a PNG choice does not need.
    if (isPngChoice(*chosen)) return exportFaceSheetPng(state, platform, *chosen);
    const auto file = faceBitmapFile(state.catalogue.faceBlocks(), state.catalogue.paletteBlocks);
    return writeWholeFile(platform, chosen->fullPath, file);
}

}  // namespace zelm
