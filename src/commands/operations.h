#pragma once
// The operations of the program, each with everything it needs as its
// parameters: the state it reads or changes, the files it reads and writes
// through, the paths the user chose and the options of the form to write.
// None of them asks anything: the front ends ask (a dialog, the command line)
// and call these with the answers. Each returns its outcome (what it changed
// and wrote, commands/outcome.h) or its failure, for the front end to report.

#include <filesystem>

#include "catalogue/editor_state.h"
#include "catalogue/rom_writer.h"
#include "commands/outcome.h"
#include "platform/file_access.h"
#include "text/text_encoding.h"

namespace zelm {

// Category "ROM": the layout, then the image (or a patch of it) written to
// `path`; and the reload of an image, which changes nothing when refused.
OperationResult saveRom(EditorState& state, FileAccess& files, const std::filesystem::path& path, SaveForm form);
OperationResult reloadRom(EditorState& state, FileAccess& files, const std::filesystem::path& path);

// Category "名前リスト".
OperationResult exportNameList(EditorState& state, FileAccess& files, const std::filesystem::path& path,
                               TextEncoding encoding);
OperationResult importNameList(EditorState& state, FileAccess& files, const std::filesystem::path& path);

// Category "テキスト".
OperationResult exportMessageTexts(EditorState& state, FileAccess& files, const std::filesystem::path& path,
                                   TextEncoding encoding);
OperationResult importMessageTexts(EditorState& state, FileAccess& files, const std::filesystem::path& path);

// The face graphics category: the tile file, the fixed table file and one
// palette file per face, or (a path ending in ".png") one picture per face;
// the import re-packs every face and palette.
OperationResult exportFaceGraphics(EditorState& state, FileAccess& files, const std::filesystem::path& path);
OperationResult importFaceGraphics(EditorState& state, FileAccess& files, const std::filesystem::path& path);

// The unit graphics category: the tile file with its table and palette files,
// or (".png") one sheet of every unit graphic.
OperationResult exportUnitGraphics(EditorState& state, FileAccess& files, const std::filesystem::path& path);
OperationResult importUnitGraphics(EditorState& state, FileAccess& files, const std::filesystem::path& path);

// The only command of the face bitmap category (".png" writes the PNG form).
OperationResult exportFaceBitmap(EditorState& state, FileAccess& files, const std::filesystem::path& path);

// Category "変更点書き込み": reads the script at `path` whole and runs it;
// relative names in it are taken from its folder.
OperationResult runChangeScript(EditorState& state, FileAccess& files, const std::filesystem::path& path);

// The character tables as a table file for other tools (slot 8 as loaded or
// as "文字追加" filled it); no category has a button for it.
OperationResult exportCharTable(EditorState& state, FileAccess& files, const std::filesystem::path& path);

// The only command of the event category. `path` itself is never written; it
// names the numbered files.
OperationResult exportEvents(EditorState& state, FileAccess& files, const std::filesystem::path& path);

}  // namespace zelm
