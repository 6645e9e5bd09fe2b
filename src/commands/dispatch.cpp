#include "commands/dispatch.h"

#include "base/cp932.h"
#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"
#include "commands/category_commands.h"
#include "script/change_script.h"

namespace zelm {
namespace {

// One button of a category: its label (UTF-8 source text), its operation, the
// function it runs and the operation's name. A button without a label is
// hidden in its category.
struct ButtonEntry {
    const char* label = nullptr;
    Operation operation = Operation::None;
    Command run = nullptr;
    const char* name = "nothing";
};

struct CategoryEntry {
    const char* name;  // UTF-8 source text of the list entry
    ButtonEntry first;
    ButtonEntry second;
};

constexpr ButtonEntry kHidden{};

// The categories in list order, each with its two buttons.
constexpr std::array<CategoryEntry, kCategoryCount> kCategories = {{
    {"ROM", {"保存", Operation::SaveRom, saveRom, "saveRom"},
     {"再読込", Operation::ReloadRom, reloadRom, "reloadRom"}},
    {"顔グラフィック",
     {"抜き出し", Operation::ExportFaceGraphics, exportFaceGraphics, "face graphics export (faceBlocks, paletteBlocks)"},
     {"書き込み", Operation::ImportFaceGraphics, importFaceGraphics, "face graphics import (faceBlocks, paletteBlocks)"}},
    {"顔グラBMP",
     {"抜き出し", Operation::ExportFaceBitmap, exportFaceBitmap, "face bitmap export (faceBlocks, paletteBlocks)"},
     kHidden},
    {"ユニットグラフィック等",
     {"抜き出し", Operation::ExportUnitGraphics, exportUnitGraphics, "unit graphics export (unitBlocks)"},
     {"書き込み", Operation::ImportUnitGraphics, importUnitGraphics, "unit graphics import (unitBlocks)"}},
    {"名前リスト", {"抜き出し", Operation::ExportNameList, exportNameList, "name list export (nameBlocks)"},
     {"書き込み", Operation::ImportNameList, importNameList, "name list import (nameBlocks)"}},
    {"テキスト",
     {"抜き出し", Operation::ExportMessageTexts, exportMessageTexts, "message text export (textBlocks, nameBlocks)"},
     {"書き込み", Operation::ImportMessageTexts, importMessageTexts, "message text import (textBlocks, nameBlocks)"}},
    {"変更点書き込み", kHidden,
     {"書き込み", Operation::RunChangeScript, runChangeScript,
      "runChangeScript (faceBlocks, paletteBlocks, unitBlocks, nameBlocks, textBlocks)"}},
    {"イベント", {"抜き出し", Operation::ExportEvents, exportEvents, "event export"}, kHidden},
}};

// Operations that no button runs: the batch front end's alone.
constexpr std::array<ButtonEntry, 1> kWithoutButton = {{
    {nullptr, Operation::ExportCharTable, exportCharTable, "character table file export (charTables)"},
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
    return ButtonLook{true, cp932FromUtf8(button.label)};
}

}  // namespace

std::array<std::string, kCategoryCount> categoryNames() {
    std::array<std::string, kCategoryCount> names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = cp932FromUtf8(kCategories[i].name);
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
