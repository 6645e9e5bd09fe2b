#include "commands/category_commands.h"

#include "text/exchange_file.h"
#include "text/name_list.h"

namespace zelm {

void exportNameList(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(nameListSaveRequest());
    if (!chosen) return;
    const auto bytes = nameListInEncoding(state.charTables, nameListBytes(state.catalogue.nameBlocks),
                                          textEncodingForFilter(chosen->filterIndex));
    if (Status written = writeExchangeFile(platform, *chosen, bytes); !written) {
        platform.messageBox(written.message());
    }
}

void importNameList(EditorState& state, Platform& platform) {
    const auto chosen = platform.openFileDialog(nameListOpenRequest());
    if (!chosen) return;
    const auto data = readExchangeText(platform, *chosen, state.charTables);
    if (!data) {
        platform.messageBox(data.message());
        return;
    }
    const ImportOutcome outcome = importNameListBytes(state.charTables, state.catalogue.nameBlocks, data->cp932);
    if (!outcome.status) platform.messageBox(outcome.status.message());
}

}  // namespace zelm
