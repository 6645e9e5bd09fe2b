#pragma once
// The main window's two dispatch tables and its relabelling table, as plain
// data and code with no toolkit in them: the Qt dialog, the batch front end
// and the tests all press the buttons through here.

#include <array>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "catalogue/editor_state.h"

namespace zelm {

inline constexpr int kCategoryCount = 8;

enum class CommandButton { First /* control 1005 */, Second /* control 1006 */ };

enum class Operation {
    None,
    SaveRom,
    ReloadRom,
    ExportFaceGraphics,
    ImportFaceGraphics,
    ExportFaceBitmap,
    ExportUnitGraphics,
    ImportUnitGraphics,
    ExportNameList,
    ImportNameList,
    ExportMessageTexts,
    ImportMessageTexts,
    RunChangeScript,
    ExportEvents,
};

// The entries of list 1004, in category order, as the program's text (CP932).
std::array<std::string, kCategoryCount> categoryNames();

// What a button press in `category` runs; None for categories outside 0 to 7
// (the value the list reports with nothing selected among them).
Operation operationFor(int category, CommandButton button);

// The catalogue arrays each operation receives, for documentation and tests.
const char* operationName(Operation operation);

// True when the operation's Part has been built into this program.
bool isBuilt(Operation operation);

// Runs the operation to completion. Returns false, doing nothing, when the
// operation is None or not built. Failures are reported through the platform.
bool runOperation(Operation operation, EditorState& state, Platform& platform);

// One button's look after the category changed.
struct ButtonLook {
    bool visible = true;
    std::string text;  // CP932; kept as it was while hidden
};
struct Relabel {
    ButtonLook button1005;
    ButtonLook button1006;
};
// The relabelling table; nullopt for a category outside 0 to 7 (unchanged).
std::optional<Relabel> relabelFor(int category);

}  // namespace zelm
