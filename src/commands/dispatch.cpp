#include "commands/dispatch.h"

#include "commands/category_commands.h"
#include "events/event_export.h"
#include "graphics/face_bitmap.h"
#include "graphics/face_graphics.h"
#include "graphics/unit_graphics.h"
#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"
#include "script/change_script.h"
#include "base/cp932.h"
#include "text/message_file.h"
#include "text/name_list.h"

namespace zelm {

std::array<std::string, kCategoryCount> categoryNames() {
    return {cp932FromUtf8("ROM"),        cp932FromUtf8("顔グラフィック"), cp932FromUtf8("顔グラBMP"),
            cp932FromUtf8("ユニットグラフィック等"), cp932FromUtf8("名前リスト"), cp932FromUtf8("テキスト"),
            cp932FromUtf8("変更点書き込み"), cp932FromUtf8("イベント")};
}

Operation operationFor(int category, CommandButton button) {
    static constexpr std::array<Operation, kCategoryCount> first = {
        Operation::SaveRom,        Operation::ExportFaceGraphics, Operation::ExportFaceBitmap,
        Operation::ExportUnitGraphics, Operation::ExportNameList, Operation::ExportMessageTexts,
        Operation::None,           Operation::ExportEvents};
    static constexpr std::array<Operation, kCategoryCount> second = {
        Operation::ReloadRom,      Operation::ImportFaceGraphics, Operation::None,
        Operation::ImportUnitGraphics, Operation::ImportNameList, Operation::ImportMessageTexts,
        Operation::RunChangeScript, Operation::None};
    if (category < 0 || category >= kCategoryCount) return Operation::None;
    return (button == CommandButton::First ? first : second)[static_cast<std::size_t>(category)];
}

const char* operationName(Operation operation) {
    switch (operation) {
        case Operation::None: return "nothing";
        case Operation::SaveRom: return "saveRom";
        case Operation::ReloadRom: return "reloadRom";
        case Operation::ExportFaceGraphics: return "face graphics export (faceBlocks, paletteBlocks)";
        case Operation::ImportFaceGraphics: return "face graphics import (faceBlocks, paletteBlocks)";
        case Operation::ExportFaceBitmap: return "face bitmap export (faceBlocks, paletteBlocks)";
        case Operation::ExportUnitGraphics: return "unit graphics export (unitBlocks)";
        case Operation::ImportUnitGraphics: return "unit graphics import (unitBlocks)";
        case Operation::ExportNameList: return "name list export (nameBlocks)";
        case Operation::ImportNameList: return "name list import (nameBlocks)";
        case Operation::ExportMessageTexts: return "message text export (textBlocks, nameBlocks)";
        case Operation::ImportMessageTexts: return "message text import (textBlocks, nameBlocks)";
        case Operation::RunChangeScript:
            return "runChangeScript (faceBlocks, paletteBlocks, unitBlocks, nameBlocks, textBlocks)";
        case Operation::ExportEvents: return "event export";
    }
    return "nothing";
}

bool isBuilt(Operation operation) {
    switch (operation) {
        case Operation::SaveRom:
        case Operation::ReloadRom:
        case Operation::RunChangeScript:
        case Operation::ExportFaceGraphics:
        case Operation::ImportFaceGraphics:
        case Operation::ExportFaceBitmap:
        case Operation::ExportUnitGraphics:
        case Operation::ImportUnitGraphics:
        case Operation::ExportNameList:
        case Operation::ImportNameList:
        case Operation::ExportMessageTexts:
        case Operation::ImportMessageTexts:
        case Operation::ExportEvents: return true;
        default: return false;
    }
}

bool runOperation(Operation operation, EditorState& state, Platform& platform) {
    switch (operation) {
        case Operation::SaveRom: saveRom(state, platform); return true;
        case Operation::ReloadRom: reloadRom(state, platform); return true;
        case Operation::ExportFaceGraphics: exportFaceGraphics(state, platform); return true;
        case Operation::ImportFaceGraphics: importFaceGraphics(state, platform); return true;
        case Operation::ExportFaceBitmap: exportFaceBitmap(state, platform); return true;
        case Operation::ExportUnitGraphics: exportUnitGraphics(state, platform); return true;
        case Operation::ImportUnitGraphics: importUnitGraphics(state, platform); return true;
        case Operation::ExportNameList: exportNameList(state, platform); return true;
        case Operation::ImportNameList: importNameList(state, platform); return true;
        case Operation::ExportMessageTexts: exportMessageTexts(state, platform); return true;
        case Operation::ImportMessageTexts: importMessageTexts(state, platform); return true;
        case Operation::ExportEvents: exportEvents(state, platform); return true;
        case Operation::RunChangeScript: runChangeScript(state, platform); return true;
        default: return false;
    }
}

std::optional<Relabel> relabelFor(int category) {
    const std::string save = cp932FromUtf8("保存");
    const std::string reload = cp932FromUtf8("再読込");
    const std::string exportText = cp932FromUtf8("抜き出し");
    const std::string importText = cp932FromUtf8("書き込み");
    auto shown = [](const std::string& text) { return ButtonLook{true, text}; };
    const ButtonLook hidden{false, {}};
    switch (category) {
        case 0: return Relabel{shown(save), shown(reload)};
        case 1: return Relabel{shown(exportText), shown(importText)};
        case 2: return Relabel{shown(exportText), hidden};
        case 3: return Relabel{shown(exportText), shown(importText)};
        case 4: return Relabel{shown(exportText), shown(importText)};
        case 5: return Relabel{shown(exportText), shown(importText)};
        case 6: return Relabel{hidden, shown(importText)};
        case 7: return Relabel{shown(exportText), hidden};
        default: return std::nullopt;
    }
}

}  // namespace zelm
