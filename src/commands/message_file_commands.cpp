#include "commands/category_commands.h"

#include "text/exchange_file.h"
#include "text/message_file.h"

namespace zelm {

void exportMessageTexts(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(messageFileSaveRequest());
    if (!chosen) return;
    // The whole file is made first, so a text that cannot be shown leaves
    // any existing file as it was.
    const auto bytes = messageFileBytes(state.charTables, state.catalogue.textBlocks(), state.catalogue.nameBlocks);
    if (!bytes) {
        platform.messageBox(bytes.message());
        return;
    }
    const auto encoded = messageFileInEncoding(state.charTables, *bytes, textEncodingForFilter(chosen->filterIndex));
    if (Status written = writeExchangeFile(platform, *chosen, encoded); !written) {
        platform.messageBox(written.message());
    }
}

void importMessageTexts(EditorState& state, Platform& platform) {
    const auto chosen = platform.openFileDialog(messageFileOpenRequest());
    if (!chosen) return;
    const auto data = readExchangeText(platform, *chosen, state.charTables);
    if (!data) {
        platform.messageBox(data.message());
        return;
    }
    const ImportOutcome outcome = importMessageFileBytes(state.rom, state.charTables, state.catalogue.textBlocks(),
                                                         data->cp932, &state.matchIndex);
    if (!outcome.status) platform.messageBox(outcome.status.message());
}

}  // namespace zelm
