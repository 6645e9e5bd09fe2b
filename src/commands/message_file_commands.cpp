/*
 * Writes the message texts to a file in the chosen encoding and reads such a file back into the
 * text records. Export builds all its bytes in memory before the single write. Import nests two
 * callbacks: changeRecords supplies the records to work on, importTextFile supplies the file's
 * bytes, and the parse runs where both are at hand.
 */
#include "commands/operations.h"

#include "base/messages.h"
#include "catalogue/state_changes.h"
#include "commands/exchange_file.h"
#include "text/message_file.h"

namespace zelm {

OperationResult exportMessageTexts(EditorState& state, FileAccess& files, const std::filesystem::path& path,
                                   TextEncoding encoding) {
    // The whole file is made first, so a text that cannot be shown leaves
    // any existing file as it was.
    const auto bytes = messageFileBytes(state.charTables, state.catalogue.textBlocks(), state.catalogue.nameBlocks);
    if (!bytes) {
        return bytes.failure();
    }
    const auto encoded = messageFileInEncoding(state.charTables, *bytes, encoding);
    return wroteFiles(writeExchangeFile(files, path, encoded), {path});
}

OperationResult importMessageTexts(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    return changedState(changeRecords(state, state.catalogue.textBlocks(), [&](std::span<RomBlock> texts) {
        return importTextFile(files, path, state.charTables, [&](std::span<const std::uint8_t> cp932) {
            // The match index lives in the state and is passed by address, as messages are packed
            // with it.
            return importMessageFileBytes(state.rom, state.charTables, texts, cp932, &state.matchIndex);
        });
    }));
}

}  // namespace zelm
