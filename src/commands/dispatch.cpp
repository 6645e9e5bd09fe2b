/*
 * Keeps one constant table of the categories and their buttons and answers questions about them
 * from it. A front end turns a category number and a button into an operation with operationFor,
 * then passes that to runOperation, which finds the command through buttonEntry and reports its
 * status. Labels, names and functions stand in the same row, so what a button shows and what it
 * runs stay together.
 */
#include "commands/dispatch.h"

#include <optional>

#include "base/cp932.h"
#include "base/messages.h"
#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"
#include "commands/category_commands.h"
#include "script/change_script.h"

namespace zelm {
namespace {

// One button of a category: its label, its operation, the function it runs
// and the operation's name. A button without a label is hidden in its
// category.
struct ButtonEntry {
    std::optional<MessageId> label = std::nullopt;
    Operation operation = Operation::None;
    // Null means there is nothing to run; runOperation tests for it and returns false.
    Command run = nullptr;
    const char* name = "nothing";
};

// A row's place in kCategories is its category number. Both buttons are stored even when one is
// hidden, because the position matters: category 6 has kHidden first and runChangeScript second,
// so its first button gives Operation::None.
struct CategoryEntry {
    MessageId name;  // the list entry
    ButtonEntry first;
    ButtonEntry second;
};

// Also what buttonEntry returns by reference when it finds nothing, so it has to outlive that
// call.
constexpr ButtonEntry kHidden{};

// The categories in list order, each with its two buttons.
constexpr std::array<CategoryEntry, kCategoryCount> kCategories = {{
    {MessageId::CategoryRom, {MessageId::ButtonSave, Operation::SaveRom, saveRom, "saveRom"},
     {MessageId::ButtonReload, Operation::ReloadRom, reloadRom, "reloadRom"}},
    {MessageId::CategoryFaceGraphics,
     {MessageId::ButtonExport, Operation::ExportFaceGraphics, exportFaceGraphics, "face graphics export (faceBlocks, paletteBlocks)"},
     {MessageId::ButtonImport, Operation::ImportFaceGraphics, importFaceGraphics, "face graphics import (faceBlocks, paletteBlocks)"}},
    {MessageId::CategoryFaceBitmap,
     {MessageId::ButtonExport, Operation::ExportFaceBitmap, exportFaceBitmap, "face bitmap export (faceBlocks, paletteBlocks)"},
     kHidden},
    {MessageId::CategoryUnitGraphics,
     {MessageId::ButtonExport, Operation::ExportUnitGraphics, exportUnitGraphics, "unit graphics export (unitBlocks)"},
     {MessageId::ButtonImport, Operation::ImportUnitGraphics, importUnitGraphics, "unit graphics import (unitBlocks)"}},
    {MessageId::CategoryNameList, {MessageId::ButtonExport, Operation::ExportNameList, exportNameList, "name list export (nameBlocks)"},
     {MessageId::ButtonImport, Operation::ImportNameList, importNameList, "name list import (nameBlocks)"}},
    {MessageId::CategoryMessageTexts,
     {MessageId::ButtonExport, Operation::ExportMessageTexts, exportMessageTexts, "message text export (textBlocks, nameBlocks)"},
     {MessageId::ButtonImport, Operation::ImportMessageTexts, importMessageTexts, "message text import (textBlocks, nameBlocks)"}},
    {MessageId::CategoryChangeScript, kHidden,
     {MessageId::ButtonImport, Operation::RunChangeScript, runChangeScript,
      "runChangeScript (faceBlocks, paletteBlocks, unitBlocks, nameBlocks, textBlocks)"}},
    {MessageId::CategoryEvents, {MessageId::ButtonExport, Operation::ExportEvents, exportEvents, "event export"}, kHidden},
}};

// Operations that no button runs: the batch front end's alone.
constexpr std::array<ButtonEntry, 1> kWithoutButton = {{
    {std::nullopt, Operation::ExportCharTable, exportCharTable, "character table file export (charTables)"},
}};

// Null for -1 and 8 alike. The check comes before the cast, which would turn -1 into a huge index.
const CategoryEntry* categoryEntry(int category) {
    if (category < 0 || category >= kCategoryCount) return nullptr;
    return &kCategories[static_cast<std::size_t>(category)];
}

// The table's entry of an operation; the hidden entry for None.
const ButtonEntry& buttonEntry(Operation operation) {
    for (const CategoryEntry& category : kCategories) {
        for (const ButtonEntry* button : {&category.first, &category.second}) {
            // Hidden buttons carry None too; the second test keeps None from matching one of them
            // and sends it on to kHidden.
            if (button->operation == operation && operation != Operation::None) return *button;
        }
    }
    for (const ButtonEntry& entry : kWithoutButton) {
        if (entry.operation == operation) return entry;
    }
    return kHidden;
}

ButtonLook lookOf(const ButtonEntry& button) {
    if (!button.label) return ButtonLook{false, {}};
    return ButtonLook{true, messageText(*button.label)};
}

}  // namespace

std::array<std::string, kCategoryCount> categoryNames() {
    std::array<std::string, kCategoryCount> names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = messageText(kCategories[i].name);
    return names;
}

// Any button but First counts as the second. A hidden button yields None just as a category out of
// range does.
Operation operationFor(int category, CommandButton button) {
    const CategoryEntry* entry = categoryEntry(category);
    if (!entry) return Operation::None;
    return (button == CommandButton::First ? entry->first : entry->second).operation;
}

const char* operationName(Operation operation) { return buttonEntry(operation).name; }

Command commandFor(Operation operation) { return buttonEntry(operation).run; }

bool runOperation(Operation operation, EditorState& state, Platform& platform) {
    const Command command = commandFor(operation);
    if (!command) return false;
    // True means that a command ran, even if it failed or its dialog was cancelled; a failure has
    // been reported here, so the caller must not report it again.
    reportStatus(platform, command(state, platform));
    return true;
}

std::optional<Relabel> relabelFor(int category) {
    const CategoryEntry* entry = categoryEntry(category);
    if (!entry) return std::nullopt;
    return Relabel{lookOf(entry->first), lookOf(entry->second)};
}

}  // namespace zelm
