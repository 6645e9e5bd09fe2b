/*
 * Ties each category's two buttons to a dialog, an operation and its names in one constant table,
 * and answers the lookups of the front ends from it. A press goes from commandFor to press, which
 * asks for the file and turns the chosen type into an answer, and on to the entry's run function.
 * runOperationWith calls the same run function on an answer its caller supplies, without a dialog.
 * Entries are handed around as references and pointers into the table, which lasts as long as the
 * program.
 */
#include "front/dispatch.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/cp932.h"
#include "base/messages.h"
#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"
#include "commands/operations.h"
#include "front/file_dialogs.h"

namespace zelm {
namespace {

// How an operation runs on an answer: its file and the form to write.
using Run = OperationResult (*)(EditorState&, FileAccess&, const OperationAnswer&);

// The operation is a template argument, so each instance is a plain function whose address fits a
// Run pointer in a constexpr table. The answer's encoding and save form are not passed on.
template <OperationResult (*operation)(EditorState&, FileAccess&, const std::filesystem::path&)>
OperationResult onPath(EditorState& state, FileAccess& files, const OperationAnswer& answer) {
    return operation(state, files, answer.path);
}

// An entry that uses this also needs FilterMeans::TextEncoding; without it press would leave the
// answer at its default, CP932, whatever type the user chose.
template <OperationResult (*operation)(EditorState&, FileAccess&, const std::filesystem::path&, TextEncoding)>
OperationResult onPathInEncoding(EditorState& state, FileAccess& files, const OperationAnswer& answer) {
    return operation(state, files, answer.path, answer.encoding);
}

// The counterpart for the save, whose entry carries FilterMeans::SaveForm so that press fills in
// the form.
OperationResult saveOnPath(EditorState& state, FileAccess& files, const OperationAnswer& answer) {
    return saveRom(state, files, answer.path, answer.saveForm);
}

// What the chosen entry of a dialog's filter asks of the operation.
enum class FilterMeans { Nothing, TextEncoding, SaveForm };

// One button, or one operation no button runs: its label (none: hidden),
// its word in the batch's --export and --import, its dialog, what the
// dialog's chosen type means, the operation it runs and the operation's name.
struct ButtonEntry {
    std::optional<MessageId> label = std::nullopt;
    // None marks a hidden entry, which buttonEntry skips while it searches the categories.
    Operation operation = Operation::None;
    // Null keeps the operation out of the batch's words, as for the save, the reload and the
    // change script.
    const char* batchWord = nullptr;
    FileDialogRequest (*request)() = nullptr;
    bool saves = false;  // a save dialog, else an open dialog
    // Read by press and writesTextEncoding; a caller of runOperationWith sets the encoding or form
    // in the answer itself.
    FilterMeans filter = FilterMeans::Nothing;
    // Null just in the hidden entry, so commandFor and runOperationWith test it before they use
    // the entry.
    Run run = nullptr;
    // The default is what operationName returns for None.
    const char* name = "nothing";
};

struct CategoryEntry {
    MessageId name;  // the list entry
    ButtonEntry first;
    ButtonEntry second;
};

// Fills the table's empty button places and is also what buttonEntry returns when nothing matches,
// so a lookup needs no null test.
constexpr ButtonEntry kHidden{};

// Fixes the export label and the save dialog together, since the batch lookups go by the label and
// press goes by the saves flag.
constexpr ButtonEntry exportEntry(Operation operation, const char* word, FileDialogRequest (*request)(), Run run,
                                  const char* name, FilterMeans filter = FilterMeans::Nothing) {
    return {MessageId::ButtonExport, operation, word, request, true, filter, run, name};
}
// The filter means nothing here, so the type chosen in an import's dialog does not reach the
// operation.
constexpr ButtonEntry importEntry(Operation operation, const char* word, FileDialogRequest (*request)(), Run run,
                                  const char* name) {
    return {MessageId::ButtonImport, operation, word, request, false, FilterMeans::Nothing, run, name};
}

// The categories in list order, each with its two buttons.
constexpr std::array<CategoryEntry, kCategoryCount> kCategories = {{
    {MessageId::CategoryRom,
     {MessageId::ButtonSave, Operation::SaveRom, nullptr, romSaveRequest, true, FilterMeans::SaveForm, saveOnPath,
      "saveRom"},
     {MessageId::ButtonReload, Operation::ReloadRom, nullptr, romOpenRequest, false, FilterMeans::Nothing,
      onPath<reloadRom>, "reloadRom"}},
    {MessageId::CategoryFaceGraphics,
     exportEntry(Operation::ExportFaceGraphics, "faces", faceGraphicsSaveRequest, onPath<exportFaceGraphics>,
                 "face graphics export (faceBlocks, paletteBlocks)"),
     importEntry(Operation::ImportFaceGraphics, "faces", faceGraphicsOpenRequest, onPath<importFaceGraphics>,
                 "face graphics import (faceBlocks, paletteBlocks)")},
    {MessageId::CategoryFaceBitmap,
     exportEntry(Operation::ExportFaceBitmap, "face-bmp", faceBitmapSaveRequest, onPath<exportFaceBitmap>,
                 "face bitmap export (faceBlocks, paletteBlocks)"),
     kHidden},
    {MessageId::CategoryUnitGraphics,
     exportEntry(Operation::ExportUnitGraphics, "units", unitGraphicsSaveRequest, onPath<exportUnitGraphics>,
                 "unit graphics export (unitBlocks)"),
     importEntry(Operation::ImportUnitGraphics, "units", unitGraphicsOpenRequest, onPath<importUnitGraphics>,
                 "unit graphics import (unitBlocks)")},
    {MessageId::CategoryNameList,
     exportEntry(Operation::ExportNameList, "names", nameListSaveRequest, onPathInEncoding<exportNameList>,
                 "name list export (nameBlocks)", FilterMeans::TextEncoding),
     importEntry(Operation::ImportNameList, "names", nameListOpenRequest, onPath<importNameList>,
                 "name list import (nameBlocks)")},
    {MessageId::CategoryMessageTexts,
     exportEntry(Operation::ExportMessageTexts, "texts", messageFileSaveRequest, onPathInEncoding<exportMessageTexts>,
                 "message text export (textBlocks, nameBlocks)", FilterMeans::TextEncoding),
     importEntry(Operation::ImportMessageTexts, "texts", messageFileOpenRequest, onPath<importMessageTexts>,
                 "message text import (textBlocks, nameBlocks)")},
    {MessageId::CategoryChangeScript, kHidden,
     {MessageId::ButtonImport, Operation::RunChangeScript, nullptr, changeScriptOpenRequest, false,
      FilterMeans::Nothing, onPath<runChangeScript>,
      "runChangeScript (faceBlocks, paletteBlocks, unitBlocks, nameBlocks, textBlocks)"}},
    {MessageId::CategoryEvents,
     exportEntry(Operation::ExportEvents, "events", eventSaveRequest, onPath<exportEvents>, "event export"), kHidden},
}};

// Operations that no button runs: the batch front end's alone.
constexpr std::array<ButtonEntry, 1> kWithoutButton = {{
    {std::nullopt, Operation::ExportCharTable, "table", charTableSaveRequest, true, FilterMeans::Nothing,
     onPath<exportCharTable>, "character table file export (charTables)"},
}};

const CategoryEntry* categoryEntry(int category) {
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (category < 0 || category >= kCategoryCount) return nullptr;
    return &kCategories[static_cast<std::size_t>(category)];
}

// The table's entry of an operation; the hidden entry for None.
const ButtonEntry& buttonEntry(Operation operation) {
    for (const CategoryEntry& category : kCategories) {
        for (const ButtonEntry* button : {&category.first, &category.second}) {
            // Hidden places in the table carry None too. The second test passes over them, so that
            // None falls through to kHidden itself.
            if (button->operation == operation && operation != Operation::None) return *button;
        }
    }
    for (const ButtonEntry& entry : kWithoutButton) {
        if (entry.operation == operation) return entry;
    }
    return kHidden;
}

ButtonLook lookOf(const ButtonEntry& button) {
    // Without a label there is no message to look up, so the text stays empty.
    if (!button.label) return ButtonLook{false, {}};
    return ButtonLook{true, messageText(*button.label)};
}

// A press of the button of `entry`: its dialog, then the operation on the
// file chosen, in the form its chosen type asks for.
OperationResult press(const ButtonEntry& entry, EditorState& state, Platform& platform) {
    // The request is built anew for each press, so message texts inside its filter are looked up
    // at that moment.
    const auto chosen = entry.saves ? platform.saveFileDialog(entry.request()) : platform.openFileDialog(entry.request());
    // Cancelling counts as success with an empty outcome, so runOperation shows no message for it.
    if (!chosen) return Outcome{};
    // The encoding and save form start at their defaults, CP932 and the plain image, and change
    // just where the entry says its filter decides them.
    OperationAnswer answer{chosen->fullPath};
    if (entry.filter == FilterMeans::TextEncoding) answer.encoding = textEncodingForFilter(chosen->filterIndex);
    // Takes the whole choice and not just the index, because the extension typed can outweigh the
    // file type.
    if (entry.filter == FilterMeans::SaveForm) answer.saveForm = saveFormFor(*chosen);
    return entry.run(state, platform, answer);
}

// The entries of every button and of the operations no button runs.
template <typename Visit>
void forEachEntry(Visit visit) {
    for (const CategoryEntry& category : kCategories) {
        visit(category.first);
        visit(category.second);
    }
    for (const ButtonEntry& entry : kWithoutButton) visit(entry);
}

// Export and import share words, so the label tells them apart: "units" gives ExportUnitGraphics
// with ButtonExport and ImportUnitGraphics with ButtonImport. "events" has no import, so that
// lookup gives nullopt.
std::optional<Operation> operationOfWord(std::string_view word, MessageId label) {
    std::optional<Operation> found;
    forEachEntry([&](const ButtonEntry& entry) {
        // An entry without a label counts as an export if it saves, which is how "table" is found.
        // The hidden entry has neither a label nor the saves flag and so drops out.
        const bool exports = entry.label == MessageId::ButtonExport || (!entry.label && entry.saves);
        const bool wanted = label == MessageId::ButtonExport ? exports : entry.label == MessageId::ButtonImport;
        // The visit cannot stop early, so testing found keeps the first match. batchWord is tested
        // before the comparison because a string_view must not be made from a null pointer.
        if (!found && entry.batchWord && wanted && word == entry.batchWord) found = entry.operation;
    });
    return found;
}

// Selects entries by the same test as operationOfWord; the two must stay in step, or a listed word
// could not be looked up. Exports come out as faces, face-bmp, units, names, texts, events, table,
// and imports as faces, units, names, texts.
std::vector<std::string> wordsOf(MessageId label) {
    std::vector<std::string> words;
    forEachEntry([&](const ButtonEntry& entry) {
        const bool exports = entry.label == MessageId::ButtonExport || (!entry.label && entry.saves);
        const bool wanted = label == MessageId::ButtonExport ? exports : entry.label == MessageId::ButtonImport;
        if (entry.batchWord && wanted) words.emplace_back(entry.batchWord);
    });
    return words;
}

}  // namespace

std::array<std::string, kCategoryCount> categoryNames() {
    std::array<std::string, kCategoryCount> names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = messageText(kCategories[i].name);
    return names;
}

// A hidden button gives None just as a category out of range does: category 2 has an export first,
// and its second button yields None.
Operation operationFor(int category, CommandButton button) {
    const CategoryEntry* entry = categoryEntry(category);
    if (!entry) return Operation::None;
    return (button == CommandButton::First ? entry->first : entry->second).operation;
}

// The pointer is to a string literal, so it is not null and the caller need not free it.
const char* operationName(Operation operation) { return buttonEntry(operation).name; }

Command commandFor(Operation operation) {
    const ButtonEntry& entry = buttonEntry(operation);
    if (!entry.run) return nullptr;
    // Capturing by reference is sound because buttonEntry returns entries with static storage, so
    // the command may outlive this call. State and platform are supplied at each call instead.
    return [&entry](EditorState& state, Platform& platform) { return press(entry, state, platform); };
}

OperationResult runOperationWith(Operation operation, EditorState& state, FileAccess& files,
                                 const OperationAnswer& answer) {
    const ButtonEntry& entry = buttonEntry(operation);
    // None gives a successful empty outcome here, whereas runOperation gives nullopt.
    if (!entry.run) return Outcome{};
    return entry.run(state, files, answer);
}

std::optional<Operation> exportOperationOf(std::string_view word) { return operationOfWord(word, MessageId::ButtonExport); }
std::optional<Operation> importOperationOf(std::string_view word) { return operationOfWord(word, MessageId::ButtonImport); }
std::vector<std::string> exportWords() { return wordsOf(MessageId::ButtonExport); }
std::vector<std::string> importWords() { return wordsOf(MessageId::ButtonImport); }

// True for the name list and message text exports, the two entries marked with TextEncoding.
bool writesTextEncoding(Operation operation) { return buttonEntry(operation).filter == FilterMeans::TextEncoding; }

std::optional<Outcome> runOperation(Operation operation, EditorState& state, Platform& platform) {
    const Command command = commandFor(operation);
    // The command is empty for None, and calling an empty std::function would throw.
    if (!command) return std::nullopt;
    OperationResult result = command(state, platform);
    // The message is shown here and the failure ends here: the caller gets the same empty outcome
    // as after a cancelled dialog.
    if (!result) {
        platform.messageBox(result.message());
        return Outcome{};
    }
    return std::move(*result);
}

std::optional<Relabel> relabelFor(int category) {
    const CategoryEntry* entry = categoryEntry(category);
    if (!entry) return std::nullopt;
    return Relabel{lookOf(entry->first), lookOf(entry->second)};
}

}  // namespace zelm
