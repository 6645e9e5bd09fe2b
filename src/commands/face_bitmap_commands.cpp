/*
 * The chosen path picks the format: one that isPngPath accepts goes to the sheet export, any other
 * gets a bitmap built in memory first.
 */
#include "commands/operations.h"

#include "commands/png_commands.h"
#include "graphics/face_bitmap.h"
#include "graphics/png_graphics.h"

namespace zelm {

OperationResult exportFaceBitmap(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (isPngPath(path)) return exportFaceSheetPng(state, files, path);
    const auto file = faceBitmapFile(state.catalogue.faceBlocks(), state.catalogue.paletteBlocks);
    return wroteFiles(writeWholeFile(files, path, file), {path});
}

}  // namespace zelm
