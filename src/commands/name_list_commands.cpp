#include "commands/category_commands.h"

#include "base/messages.h"
#include "commands/exchange_file.h"
#include "commands/file_dialogs.h"
#include "text/name_list.h"

namespace zelm {

Status exportNameList(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(nameListSaveRequest());
    if (!chosen) return Status::success();
    const auto bytes = nameListInEncoding(state.charTables, nameListBytes(state.catalogue.nameBlocks),
                                          textEncodingForFilter(chosen->filterIndex));
    return writeExchangeFile(platform, *chosen, bytes);
}

Status importNameList(EditorState& state, Platform& platform) {
    const auto chosen = platform.openFileDialog(nameListOpenRequest());
    if (!chosen) return Status::success();
    const auto data = readExchangeText(platform, *chosen, state.charTables);
    if (!data) {
        return data.status();
    }
    const ImportOutcome outcome = importNameListBytes(state.charTables, state.catalogue.nameBlocks, data->cp932);
    if (!outcome.status) return locatedFailure(chosen->name, data->cp932, outcome.status.failure(), data->fromUtf8);
    return Status::success();
}

}  // namespace zelm
