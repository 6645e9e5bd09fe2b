#include "front/dispatch.h"

#include <optional>

#include "base/cp932.h"
#include "base/messages.h"
#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"
#include "commands/operations.h"
#include "front/file_dialogs.h"

namespace zelm {
namespace {

// The presses of the buttons: the dialog's answer becomes the operation's
// path, and the chosen type its form.
using PathOperation = Status (*)(EditorState&, FileAccess&, const std::filesystem::path&);
using TextExport = Status (*)(EditorState&, FileAccess&, const std::filesystem::path&, TextEncoding);

template <PathOperation operation, FileDialogRequest (*request)()>
Status pressOpen(EditorState& state, Platform& platform) {
    const auto chosen = platform.openFileDialog(request());
    if (!chosen) return Status::success();
    return operation(state, platform, chosen->fullPath);
}

template <PathOperation operation, FileDialogRequest (*request)()>
Status pressSave(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(request());
    if (!chosen) return Status::success();
    return operation(state, platform, chosen->fullPath);
}

template <TextExport operation, FileDialogRequest (*request)()>
Status pressTextExport(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(request());
    if (!chosen) return Status::success();
    return operation(state, platform, chosen->fullPath, textEncodingForFilter(chosen->filterIndex));
}

Status pressSaveRom(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(romSaveRequest());
    if (!chosen) return Status::success();
    return saveRom(state, platform, chosen->fullPath, saveFormFor(*chosen));
}

constexpr Command pressReloadRom = pressOpen<reloadRom, romOpenRequest>;
constexpr Command pressExportFaceGraphics = pressSave<exportFaceGraphics, faceGraphicsSaveRequest>;
constexpr Command pressImportFaceGraphics = pressOpen<importFaceGraphics, faceGraphicsOpenRequest>;
constexpr Command pressExportFaceBitmap = pressSave<exportFaceBitmap, faceBitmapSaveRequest>;
constexpr Command pressExportUnitGraphics = pressSave<exportUnitGraphics, unitGraphicsSaveRequest>;
constexpr Command pressImportUnitGraphics = pressOpen<importUnitGraphics, unitGraphicsOpenRequest>;
constexpr Command pressExportNameList = pressTextExport<exportNameList, nameListSaveRequest>;
constexpr Command pressImportNameList = pressOpen<importNameList, nameListOpenRequest>;
constexpr Command pressExportMessageTexts = pressTextExport<exportMessageTexts, messageFileSaveRequest>;
constexpr Command pressImportMessageTexts = pressOpen<importMessageTexts, messageFileOpenRequest>;
constexpr Command pressRunChangeScript = pressOpen<runChangeScript, changeScriptOpenRequest>;
constexpr Command pressExportEvents = pressSave<exportEvents, eventSaveRequest>;
constexpr Command pressExportCharTable = pressSave<exportCharTable, charTableSaveRequest>;

// One button of a category: its label, its operation, the function it runs
// and the operation's name. A button without a label is hidden in its
// category.
struct ButtonEntry {
    std::optional<MessageId> label = std::nullopt;
    Operation operation = Operation::None;
    Command run = nullptr;
    const char* name = "nothing";
};

struct CategoryEntry {
    MessageId name;  // the list entry
    ButtonEntry first;
    ButtonEntry second;
};

constexpr ButtonEntry kHidden{};

// The categories in list order, each with its two buttons.
constexpr std::array<CategoryEntry, kCategoryCount> kCategories = {{
    {MessageId::CategoryRom, {MessageId::ButtonSave, Operation::SaveRom, pressSaveRom, "saveRom"},
     {MessageId::ButtonReload, Operation::ReloadRom, pressReloadRom, "reloadRom"}},
    {MessageId::CategoryFaceGraphics,
     {MessageId::ButtonExport, Operation::ExportFaceGraphics, pressExportFaceGraphics, "face graphics export (faceBlocks, paletteBlocks)"},
     {MessageId::ButtonImport, Operation::ImportFaceGraphics, pressImportFaceGraphics, "face graphics import (faceBlocks, paletteBlocks)"}},
    {MessageId::CategoryFaceBitmap,
     {MessageId::ButtonExport, Operation::ExportFaceBitmap, pressExportFaceBitmap, "face bitmap export (faceBlocks, paletteBlocks)"},
     kHidden},
    {MessageId::CategoryUnitGraphics,
     {MessageId::ButtonExport, Operation::ExportUnitGraphics, pressExportUnitGraphics, "unit graphics export (unitBlocks)"},
     {MessageId::ButtonImport, Operation::ImportUnitGraphics, pressImportUnitGraphics, "unit graphics import (unitBlocks)"}},
    {MessageId::CategoryNameList, {MessageId::ButtonExport, Operation::ExportNameList, pressExportNameList, "name list export (nameBlocks)"},
     {MessageId::ButtonImport, Operation::ImportNameList, pressImportNameList, "name list import (nameBlocks)"}},
    {MessageId::CategoryMessageTexts,
     {MessageId::ButtonExport, Operation::ExportMessageTexts, pressExportMessageTexts, "message text export (textBlocks, nameBlocks)"},
     {MessageId::ButtonImport, Operation::ImportMessageTexts, pressImportMessageTexts, "message text import (textBlocks, nameBlocks)"}},
    {MessageId::CategoryChangeScript, kHidden,
     {MessageId::ButtonImport, Operation::RunChangeScript, pressRunChangeScript,
      "runChangeScript (faceBlocks, paletteBlocks, unitBlocks, nameBlocks, textBlocks)"}},
    {MessageId::CategoryEvents, {MessageId::ButtonExport, Operation::ExportEvents, pressExportEvents, "event export"}, kHidden},
}};

// Operations that no button runs: the batch front end's alone.
constexpr std::array<ButtonEntry, 1> kWithoutButton = {{
    {std::nullopt, Operation::ExportCharTable, pressExportCharTable, "character table file export (charTables)"},
}};

const CategoryEntry* categoryEntry(int category) {
    if (category < 0 || category >= kCategoryCount) return nullptr;
    return &kCategories[static_cast<std::size_t>(category)];
}

// The table's entry of an operation; the hidden entry for None.
const ButtonEntry& buttonEntry(Operation operation) {
    for (const CategoryEntry& category : kCategories) {
        for (const ButtonEntry* button : {&category.first, &category.second}) {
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
    reportStatus(platform, command(state, platform));
    return true;
}

std::optional<Relabel> relabelFor(int category) {
    const CategoryEntry* entry = categoryEntry(category);
    if (!entry) return std::nullopt;
    return Relabel{lookOf(entry->first), lookOf(entry->second)};
}

}  // namespace zelm
