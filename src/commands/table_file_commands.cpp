#include "commands/operations.h"

#include "commands/exchange_file.h"
#include "text/table_file.h"

namespace zelm {

Status exportCharTable(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    return writeExchangeFile(files, path, charTableFileBytes(state.charTables));
}

}  // namespace zelm
