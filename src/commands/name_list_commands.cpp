/*
 * Writes the names to a list file in the chosen encoding and reads such a list back into the name
 * records. Both ways turn the result of the lower layer into an outcome, through wroteFiles or
 * changedState.
 */
#include "commands/operations.h"

#include "base/messages.h"
#include "catalogue/state_changes.h"
#include "commands/exchange_file.h"
#include "text/name_list.h"

namespace zelm {

OperationResult exportNameList(EditorState& state, FileAccess& files, const std::filesystem::path& path,
                               TextEncoding encoding) {
    const auto bytes = nameListInEncoding(state.charTables, nameListBytes(state.catalogue.nameBlocks), encoding);
    return wroteFiles(writeExchangeFile(files, path, bytes), {path});
}

OperationResult importNameList(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    // Names are parsed with the character tables alone; unlike the message import, this one needs
    // neither the image nor the match index.
    return changedState(changeRecords(state, state.catalogue.nameBlocks, [&](std::span<RomBlock> names) {
        return importTextFile(files, path, state.charTables, [&](std::span<const std::uint8_t> cp932) {
            return importNameListBytes(state.charTables, names, cp932);
        });
    }));
}

}  // namespace zelm
