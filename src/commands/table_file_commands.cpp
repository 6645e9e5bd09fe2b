/*
 * Writes the state's character tables to a file chosen in a dialog; cancelling writes nothing and
 * counts as success.
 */
#include "commands/category_commands.h"

#include "commands/exchange_file.h"
#include "commands/file_dialogs.h"
#include "text/table_file.h"

namespace zelm {

Status exportCharTable(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(charTableSaveRequest());
    if (!chosen) return Status::success();
    return writeExchangeFile(platform, *chosen, charTableFileBytes(state.charTables));
}

}  // namespace zelm
