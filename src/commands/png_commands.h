#pragma once
// The PNG form of the face, face bitmap and unit graphics commands, run when
// the chosen file's name ends in ".png". These return their outcome or what
// failed, for the front end to report.

#include "base/status.h"
#include "catalogue/editor_state.h"
#include "commands/outcome.h"
#include "platform/file_access.h"

#include <filesystem>

namespace zelm {

// True when `path` names a PNG file (".png" in any letter case).
bool isPngPath(const std::filesystem::path& path);

// NAME00.png to NAME9C.png, one per face; `path` (NAME.png) names the set.
OperationResult exportFacePngs(EditorState& state, FileAccess& files, const std::filesystem::path& path);
// Reads and checks every face picture, and packs every changed record, before
// anything changes. `path` is NAME.png or one of the pictures themselves.
OperationResult importFacePngs(EditorState& state, FileAccess& files, const std::filesystem::path& path);
OperationResult exportUnitSheet(EditorState& state, FileAccess& files, const std::filesystem::path& path);
OperationResult importUnitSheet(EditorState& state, FileAccess& files, const std::filesystem::path& path);
OperationResult exportFaceSheetPng(EditorState& state, FileAccess& files, const std::filesystem::path& path);

}  // namespace zelm
