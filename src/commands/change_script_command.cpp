/*
 * Lets the user pick a change script, reads the file whole and hands its bytes, folder and name to
 * runScript; a cancelled dialog or an unreadable file leaves the state untouched.
 */
#include "commands/category_commands.h"

#include "base/messages.h"
#include "commands/file_dialogs.h"
#include "script/change_script.h"

namespace zelm {

Status runChangeScript(EditorState& state, Platform& platform) {
    auto chosen = platform.openFileDialog(changeScriptOpenRequest());
    if (!chosen) return Status::success();
    auto script = readWholeFile(platform, chosen->fullPath);
    if (!script) return Failure{fileErrorMessage(script.error(), chosen->name)};
    return runScript(state, platform, *script, chosen->fullPath.parent_path(), chosen->name);
}

}  // namespace zelm
