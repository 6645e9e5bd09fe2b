#pragma once
// The change script's command handlers. Each starts at `position`, the byte
// right after its command's ";;", scans its section and returns the position
// of the ";;" that closes it (see SectionEnd). An entry that cannot be carried
// out changes nothing; its faults are noted in the run, and the scan goes on
// with the next entry.

#include <cstddef>

#include "script/script_run.h"

namespace zelm {

// "文字追加": "@@" glyph file, "@@" character list file.
SectionEnd addCharacters(ScriptRun& run, std::size_t position);
// "単語リスト": name list lines "[Fa bb] text", each name by its number.
SectionEnd importWordList(ScriptRun& run, std::size_t position);
// "テキスト": message entries "##No.hh ll" ... "//", each message by its number.
SectionEnd importTexts(ScriptRun& run, std::size_t position);
// "Sクラスキャラグラ": "@@" tile sheet, "@@" palette file, "#" and five numbers.
SectionEnd importSClassGraphics(ScriptRun& run, std::size_t position);
// "アイテムグラ": "@@" tile sheet, "#" and three numbers.
SectionEnd importItemGraphics(ScriptRun& run, std::size_t position);
// "IPSパッチ": "@@" patch file, any number of them.
SectionEnd applyIpsPatch(ScriptRun& run, std::size_t position);

}  // namespace zelm
