/*
 * Writes the character tables to a file through the same writer as the other exchange files.
 */
#include "commands/operations.h"

#include "commands/exchange_file.h"
#include "text/table_file.h"

namespace zelm {

OperationResult exportCharTable(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    return wroteFiles(writeExchangeFile(files, path, charTableFileBytes(state.charTables)), {path});
}

}  // namespace zelm
