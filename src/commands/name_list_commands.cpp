/*
 * Moves the catalogue's names to and from a text file chosen in a dialog. Export builds the list
 * first, then converts it to the encoding that the dialog's filter selects; import leaves the file
 * handling to importTextFile and supplies only the step that applies the text.
 */
#include "commands/category_commands.h"

#include "base/messages.h"
#include "commands/exchange_file.h"
#include "commands/file_dialogs.h"
#include "text/name_list.h"

namespace zelm {

Status exportNameList(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(nameListSaveRequest());
    // A cancelled dialog is a success, so the caller has no failure to report.
    if (!chosen) return Status::success();
    const auto bytes = nameListInEncoding(state.charTables, nameListBytes(state.catalogue.nameBlocks),
                                          textEncodingForFilter(chosen->filterIndex));
    return writeExchangeFile(platform, *chosen, bytes);
}

Status importNameList(EditorState& state, Platform& platform) {
    return importTextFile(platform, nameListOpenRequest(), state.charTables, [&](std::span<const std::uint8_t> cp932) {
        return importNameListBytes(state.charTables, state.catalogue.nameBlocks, cp932);
    });
}

}  // namespace zelm
