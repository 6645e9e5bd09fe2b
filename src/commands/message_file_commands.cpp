#include "commands/category_commands.h"

#include "base/messages.h"
#include "commands/exchange_file.h"
#include "commands/file_dialogs.h"
#include "text/message_file.h"

namespace zelm {

Status exportMessageTexts(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(messageFileSaveRequest());
    if (!chosen) return Status::success();
    // The whole file is made first, so a text that cannot be shown leaves
    // any existing file as it was.
    const auto bytes = messageFileBytes(state.charTables, state.catalogue.textBlocks(), state.catalogue.nameBlocks);
    if (!bytes) {
        return bytes.status();
    }
    const auto encoded = messageFileInEncoding(state.charTables, *bytes, textEncodingForFilter(chosen->filterIndex));
    return writeExchangeFile(platform, *chosen, encoded);
}

Status importMessageTexts(EditorState& state, Platform& platform) {
    return importTextFile(platform, messageFileOpenRequest(), state.charTables, [&](std::span<const std::uint8_t> cp932) {
        return importMessageFileBytes(state.rom, state.charTables, state.catalogue.textBlocks(), cp932,
                                      &state.matchIndex);
    });
}

}  // namespace zelm
