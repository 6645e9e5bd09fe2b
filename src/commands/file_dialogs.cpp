/*
 * Builds the requests behind the open and save dialogs: a default extension plus a filter string
 * in which labels and patterns alternate between bars and a double bar ends the list. Most
 * functions just return a request for the caller to show; chooseRomFile also shows its dialog
 * through the platform. Since the chosen entry is read by its position, an order changed here must
 * be changed in the code that reads it too.
 */
#include "commands/file_dialogs.h"

#include <string_view>

#include "base/messages.h"
#include "text/text_encoding.h"

namespace zelm {
namespace {

constexpr std::string_view kTextFilter = "テキスト(*.txt)|*.txt|全て(*.*)|*.*||";
// Used by both the save and the open request for faces, so a change of entries reaches both
// dialogs.
constexpr std::string_view kFaceFilter = "顔グラフィック(*.fig)|*.fig|PNG(*.png)|*.png|全て(*.*)|*.*||";
constexpr std::string_view kUnitFilter = "ユニットグラフィック等(*.fig)|*.fig|PNG(*.png)|*.png|全て(*.*)|*.*||";

}  // namespace

FileDialogRequest romOpenRequest() { return openDialogRequest("smc", "ヴォルナ　ROM(*.smc)|*.smc|全て(*.*)|*.*||"); }

// The image comes first, then BPS, IPS and any file; a type inserted between them would shift the
// positions after it.
FileDialogRequest romSaveRequest() {
    // After the image type, the two patch types: a translation ships as a
    // patch that turns the original image into the saved one.
    // The patch types read in the user's language; the others stay as they always were.
    return saveDialogRequest("smc", "ヴォルナ　ＲＯＭ(*.smc)|*.smc|" + messageText(MessageId::FileTypeBpsPatch) +
                                        "(*.bps)|*.bps|" + messageText(MessageId::FileTypeIpsPatch) +
                                        "(*.ips)|*.ips|全て(*.*)|*.*||");
}

// The platform's answer is passed on unchanged, so callers must test the optional before using the
// file.
std::optional<ChosenFile> chooseRomFile(Platform& platform) { return platform.openFileDialog(romOpenRequest()); }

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

}  // namespace zelm
