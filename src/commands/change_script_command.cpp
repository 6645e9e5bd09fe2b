/*
 * Reads the chosen script whole before running it, so an unreadable file changes nothing, and
 * passes on the script's folder and its display name.
 */
#include "commands/operations.h"

#include "base/messages.h"
#include "platform/native_files.h"
#include "script/change_script.h"

namespace zelm {

OperationResult runChangeScript(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    const std::string name = nameForMessages(path);
    auto script = readWholeFile(files, path);
    if (!script) return withFileName(script.failure(), fileNameText(name));
    return changedState(runScript(state, files, *script, path.parent_path(), name));
}

}  // namespace zelm
