#pragma once
// The main window's categories and the commands of their two buttons, as one
// table with no toolkit in it: what a button press asks and which operation
// it calls. The dialog front ends and the tests press the buttons through here.

#include <array>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>
#include <optional>
#include <string>

#include "catalogue/editor_state.h"
#include "catalogue/rom_writer.h"
#include "commands/outcome.h"
#include "front/user_interface.h"
#include "text/text_encoding.h"

namespace zelm {

inline constexpr int kCategoryCount = 8;

enum class CommandButton { First, Second };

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
    ExportCharTable,  // no button: the batch front end's "--export table"
};

// A button press: asks for its file through the platform's dialog, then runs
// its operation with the answer. A cancelled dialog is an outcome of nothing
// done; a failure is for the front end to report.
using Command = std::function<OperationResult(EditorState& state, Platform& platform)>;

// The entries of the category list, in category order, as the program's text (UTF-8).
std::array<std::string, kCategoryCount> categoryNames();

// What a button press in `category` runs; None for categories outside 0 to 7
// (the value the list reports with nothing selected among them).
Operation operationFor(int category, CommandButton button);

// The operation and the catalogue arrays it receives, for documentation and tests.
const char* operationName(Operation operation);

// The button press of an operation; empty for None.
Command commandFor(Operation operation);

// Runs the operation to completion and reports its failure, once, through the
// platform's message box. Returns what it did (nothing when it was cancelled
// or refused); nullopt, doing nothing, when the operation is None.
std::optional<Outcome> runOperation(Operation operation, EditorState& state, Platform& platform);

// What a front end without dialogs answers for an operation: its file, and
// the form that a text export or the save writes.
struct OperationAnswer {
    std::filesystem::path path;
    TextEncoding encoding = TextEncoding::Cp932;
    SaveForm saveForm = SaveForm::Image;
};
// Runs the operation on `answer`, as its button would on the dialog's answer.
OperationResult runOperationWith(Operation operation, EditorState& state, FileAccess& files,
                                 const OperationAnswer& answer);

// The words of the batch's --export and --import ("names", "face-bmp", ...),
// in the table's order, and the operation of each.
std::vector<std::string> exportWords();
std::vector<std::string> importWords();
std::optional<Operation> exportOperationOf(std::string_view word);
std::optional<Operation> importOperationOf(std::string_view word);
// Whether the operation writes the text encoding its answer gives.
bool writesTextEncoding(Operation operation);

// One button's look after the category changed.
struct ButtonLook {
    bool visible = true;
    std::string text;  // UTF-8; kept as it was while hidden
};
struct Relabel {
    ButtonLook firstButton;
    ButtonLook secondButton;
};
// The relabelling of both buttons; nullopt for a category outside 0 to 7 (unchanged).
std::optional<Relabel> relabelFor(int category);

}  // namespace zelm
