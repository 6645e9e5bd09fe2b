#pragma once
// The PNG form of the face, face bitmap and unit graphics commands, run when
// the chosen file's name ends in ".png". The command has asked its dialog;
// these return what failed for it to report.

#include "base/status.h"
#include "catalogue/editor_state.h"
#include "platform/platform.h"

namespace zelm {

// True when the chosen file names a PNG file (".png" in any letter case).
bool isPngChoice(const ChosenFile& chosen);

// NAME00.png to NAME9C.png, one per face; the chosen file names the set.
Status exportFacePngs(EditorState& state, Platform& platform, const ChosenFile& chosen);
// Reads and checks every face picture, and packs every changed record, before
// anything changes.
Status importFacePngs(EditorState& state, Platform& platform, const ChosenFile& chosen);
Status exportUnitSheet(EditorState& state, Platform& platform, const ChosenFile& chosen);
Status importUnitSheet(EditorState& state, Platform& platform, const ChosenFile& chosen);
Status exportFaceSheetPng(EditorState& state, Platform& platform, const ChosenFile& chosen);

}  // namespace zelm
