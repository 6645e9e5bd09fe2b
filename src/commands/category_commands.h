#pragma once
// The commands of the export and import categories: each asks for its files
// through the platform, turns the catalogue into exchange files or back, and
// reports a failure through the platform's message box.

#include "catalogue/editor_state.h"
#include "platform/platform.h"

namespace zelm {

// Category "名前リスト".
void exportNameList(EditorState& state, Platform& platform);
void importNameList(EditorState& state, Platform& platform);

// Category "テキスト".
void exportMessageTexts(EditorState& state, Platform& platform);
void importMessageTexts(EditorState& state, Platform& platform);

// The face graphics category: the tile file, the fixed table file and one
// palette file per face; the import re-packs every face and palette.
void exportFaceGraphics(EditorState& state, Platform& platform);
void importFaceGraphics(EditorState& state, Platform& platform);

// The unit graphics category: the import puts the file's region straight into
// the image and re-packs every unit graphic block from its slot.
void exportUnitGraphics(EditorState& state, Platform& platform);
void importUnitGraphics(EditorState& state, Platform& platform);

// The only command of the face bitmap category.
void exportFaceBitmap(EditorState& state, Platform& platform);

// The only command of the event category. The chosen file itself is never
// written; it names the numbered files.
void exportEvents(EditorState& state, Platform& platform);

}  // namespace zelm
