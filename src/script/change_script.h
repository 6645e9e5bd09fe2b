#pragma once
// The change script, a CP932 or UTF-8 text of ";;" commands,
// each followed by a keyword and a section that its handler reads.

#include <filesystem>
#include <span>

#include "platform/file_access.h"
#include "catalogue/editor_state.h"
#include "catalogue/state_changes.h"
#include "base/status.h"
#include "script/script_run.h"

namespace zelm {

// Runs script data already read, CP932 or UTF-8 (text/text_encoding.h tells
// them apart). Relative file names are taken from `folder`.
// Ends at "終了" or at the end of the data. Every fault of the script is
// found in one run (those that rest on an earlier fault left out) and any
// fault leaves `state` as it was: a script changes all it says or nothing.
// The failure lists the faults in script order, each with its place in the
// script and the script's line as its entry; given the script's file name,
// their messages are located ("changes.txt:3:5: ..."). Returns the parts of
// the state it changed.
Result<ChangedParts> runScript(EditorState& state, FileAccess& files, ScriptBytes script,
                               const std::filesystem::path& folder, std::string_view fileName = {});

// The handler of a keyword token (its CP932 bytes), or null for "終了" and
// for any token that is not a keyword.
using CommandHandler = SectionEnd (*)(ScriptRun&, std::size_t);
CommandHandler handlerFor(std::string_view keyword);
bool isEndKeyword(std::string_view keyword);

}  // namespace zelm
