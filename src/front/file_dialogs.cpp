/*
 * Builds the request for each file dialog and translates the chosen filter entry into a text
 * encoding or a save form, and back. Entries are counted from 0 in the order they stand in the
 * filter string, so a filter and the switch that reads its index must change together. For the
 * save, the extension of the chosen name comes before the index.
 */
#include "front/file_dialogs.h"

#include <string_view>

#include "base/messages.h"
#include "text/text_encoding.h"

namespace zelm {
namespace {

// Each entry is a label and a pattern, each followed by a bar, and one more bar closes the list.
constexpr std::string_view kTextFilter = "テキスト(*.txt)|*.txt|全て(*.*)|*.*||";
constexpr std::string_view kFaceFilter = "顔グラフィック(*.fig)|*.fig|PNG(*.png)|*.png|全て(*.*)|*.*||";
// The chosen entry is not reported to the unit operations; they recognise a PNG by the path
// itself.
constexpr std::string_view kUnitFilter = "ユニットグラフィック等(*.fig)|*.fig|PNG(*.png)|*.png|全て(*.*)|*.*||";

}  // namespace

FileDialogRequest romOpenRequest() { return openDialogRequest("smc", "ヴォルナ　ROM(*.smc)|*.smc|全て(*.*)|*.*||"); }

// The entries are image 0, BPS 1, IPS 2 and all files 3, the order saveFormForFilter relies on.
FileDialogRequest romSaveRequest() {
    // After the image type, the two patch types: a translation ships as a
    // patch that turns the original image into the saved one.
    // The patch types read in the user's language; the others stay as they always were.
    return saveDialogRequest("smc", "ヴォルナ　ＲＯＭ(*.smc)|*.smc|" + messageText(MessageId::FileTypeBpsPatch) +
                                        "(*.bps)|*.bps|" + messageText(MessageId::FileTypeIpsPatch) +
                                        "(*.ips)|*.ips|全て(*.*)|*.*||");
}

std::optional<ChosenFile> chooseRomFile(UserInterface& user) { return user.openFileDialog(romOpenRequest()); }

FileDialogRequest nameListSaveRequest() { return saveDialogRequest("txt", textExportFilterUtf8("名前リスト", MessageId::FileTypeNameListUtf8, MessageId::FileTypeNameListUtf8Bom)); }
FileDialogRequest nameListOpenRequest() { return openDialogRequest("txt", "名前リスト(*.txt)|*.txt|全て(*.*)|*.*||"); }
FileDialogRequest messageFileSaveRequest() {
    return saveDialogRequest("txt",
                             textExportFilterUtf8("テキスト集", MessageId::FileTypeMessagesUtf8, MessageId::FileTypeMessagesUtf8Bom));
}
FileDialogRequest messageFileOpenRequest() { return openDialogRequest("txt", kTextFilter); }
FileDialogRequest charTableSaveRequest() { return saveDialogRequest("tbl", "文字テーブル(*.tbl)|*.tbl|全て(*.*)|*.*||"); }

FileDialogRequest faceGraphicsSaveRequest() { return saveDialogRequest("fig", kFaceFilter); }
FileDialogRequest faceGraphicsOpenRequest() { return openDialogRequest("fig", kFaceFilter); }
FileDialogRequest unitGraphicsSaveRequest() { return saveDialogRequest("fig", kUnitFilter); }
FileDialogRequest unitGraphicsOpenRequest() { return openDialogRequest("fig", kUnitFilter); }
FileDialogRequest faceBitmapSaveRequest() {
    return saveDialogRequest("bmp", "顔グラbmp(*.bmp)|*.bmp|PNG(*.png)|*.png|全て(*.*)|*.*||");
}

FileDialogRequest eventSaveRequest() { return saveDialogRequest("vev", "ヴォルナイベント(*.vev)|*.vev|全て(*.*)|*.*||"); }
FileDialogRequest changeScriptOpenRequest() { return openDialogRequest("txt", kTextFilter); }

// All three text types share the pattern *.txt, so the name cannot reveal the encoding and the
// entry's position alone carries it: 0 for CP932, 1 for UTF-8, 2 for UTF-8 with the mark.
std::string textExportFilterUtf8(std::string_view label, MessageId utf8Type, MessageId utf8WithBomType) {
    return std::string(label) + "(*.txt)|*.txt|" + messageText(utf8Type) + "(*.txt)|*.txt|" +
           messageText(utf8WithBomType) + "(*.txt)|*.txt|全て(*.*)|*.*||";
}

// The default takes in entry 0, the all-files entry 3 and any unexpected index.
TextEncoding textEncodingForFilter(int filterIndex) {
    switch (filterIndex) {
        case 1: return TextEncoding::Utf8;
        case 2: return TextEncoding::Utf8WithBom;
        default: return TextEncoding::Cp932;
    }
}

int filterIndexOf(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Cp932: return 0;
        case TextEncoding::Utf8: return 1;
        case TextEncoding::Utf8WithBom: return 2;
    }
    // Reached just for a value outside the enumerators, which then selects the first entry.
    return 0;
}

SaveForm saveFormForFilter(int filterIndex) {
    switch (filterIndex) {
        case 1: return SaveForm::BpsPatch;
        case 2: return SaveForm::IpsPatch;
        default: return SaveForm::Image;
    }
}

// Undoes saveFormForFilter for each form: IpsPatch gives 2, and 2 gives IpsPatch again.
int filterIndexOf(SaveForm form) {
    switch (form) {
        case SaveForm::Image: return 0;
        case SaveForm::BpsPatch: return 1;
        case SaveForm::IpsPatch: return 2;
    }
    return 0;
}

SaveForm saveFormFor(const ChosenFile& chosen) {
    if (const auto patch = patchFormForPath(chosen.fullPath)) return *patch;
    if (namesImageFile(chosen.fullPath)) return SaveForm::Image;
    return saveFormForFilter(chosen.filterIndex);
}

}  // namespace zelm
