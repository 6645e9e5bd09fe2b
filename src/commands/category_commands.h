#pragma once
// The functions the buttons run: each asks for its files
// through the platform and turns the catalogue into exchange files or back.
// A cancelled dialog is a success that did nothing; a failure is returned for
// the front end to report, and what was done before it stays done.

#include "catalogue/editor_state.h"
#include "platform/platform.h"

namespace zelm {

// Category "ROM": the save dialog, the layout, then the image (or a patch of
// it) written to the chosen file; and the reload of a chosen image, which
// changes nothing when cancelled or refused.
Status saveRom(EditorState& state, Platform& platform);
Status reloadRom(EditorState& state, Platform& platform);

// Category "名前リスト".
Status exportNameList(EditorState& state, Platform& platform);
Status importNameList(EditorState& state, Platform& platform);

// Category "テキスト".
Status exportMessageTexts(EditorState& state, Platform& platform);
Status importMessageTexts(EditorState& state, Platform& platform);

// The face graphics category: the tile file, the fixed table file and one
// palette file per face; the import re-packs every face and palette.
Status exportFaceGraphics(EditorState& state, Platform& platform);
Status importFaceGraphics(EditorState& state, Platform& platform);

// The unit graphics category: the import puts the file's region straight into
// the image and re-packs every unit graphic block from its slot.
Status exportUnitGraphics(EditorState& state, Platform& platform);
Status importUnitGraphics(EditorState& state, Platform& platform);

// The only command of the face bitmap category.
Status exportFaceBitmap(EditorState& state, Platform& platform);

// Category "変更点書き込み": chooses a script, reads it whole and runs it; the
// commands before a failing one keep their changes.
Status runChangeScript(EditorState& state, Platform& platform);

// The character tables as a table file for other tools (slot 8 as loaded or
// as "文字追加" filled it); no category has a button for it.
Status exportCharTable(EditorState& state, Platform& platform);

// The only command of the event category. The chosen file itself is never
// written; it names the numbered files.
Status exportEvents(EditorState& state, Platform& platform);

}  // namespace zelm
