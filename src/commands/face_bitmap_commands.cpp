#include "commands/operations.h"

#include "commands/png_commands.h"
#include "graphics/face_bitmap.h"
#include "graphics/png_graphics.h"

namespace zelm {

Status exportFaceBitmap(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (isPngPath(path)) return exportFaceSheetPng(state, files, path);
    const auto file = faceBitmapFile(state.catalogue.faceBlocks(), state.catalogue.paletteBlocks);
    return writeWholeFile(files, path, file);
}

}  // namespace zelm
