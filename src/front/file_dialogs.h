#pragma once
// Every file dialog the front ends open: its default extension, its filter and
// whether it saves or opens, and what the chosen entry of a filter asks of
// the operation the dialog serves.

#include <optional>

#include "catalogue/rom_writer.h"
#include "base/messages.h"
#include "front/user_interface.h"
#include "text/text_encoding.h"

namespace zelm {

// The image: opened at start-up and by the reload; saved as an image, or as
// a BPS or IPS patch of the image as last loaded.
FileDialogRequest romOpenRequest();
FileDialogRequest romSaveRequest();
std::optional<ChosenFile> chooseRomFile(UserInterface& user);

// The text exchange files. The exports offer the text types of
// textExportFilterUtf8.
FileDialogRequest nameListSaveRequest();
FileDialogRequest nameListOpenRequest();
FileDialogRequest messageFileSaveRequest();
FileDialogRequest messageFileOpenRequest();
FileDialogRequest charTableSaveRequest();

// The graphics files, each as its tile file or as PNG pictures.
FileDialogRequest faceGraphicsSaveRequest();
FileDialogRequest faceGraphicsOpenRequest();
FileDialogRequest unitGraphicsSaveRequest();
FileDialogRequest unitGraphicsOpenRequest();
FileDialogRequest faceBitmapSaveRequest();

FileDialogRequest eventSaveRequest();
FileDialogRequest changeScriptOpenRequest();

// The save dialog of a text export offers the CP932 type, then UTF-8, then
// UTF-8 with a byte-order mark, then all files (written as CP932).
// `label` is the UTF-8 source text of the first type's name ("名前リスト");
// the two UTF-8 types, which the export adds, read in the user's language.
std::string textExportFilterUtf8(std::string_view label, MessageId utf8Type, MessageId utf8WithBomType);
TextEncoding textEncodingForFilter(int filterIndex);
int filterIndexOf(TextEncoding encoding);

// The save dialog's types are the image, then BPS, then IPS.
SaveForm saveFormForFilter(int filterIndex);
int filterIndexOf(SaveForm form);
// What the save dialog's answer asks for: the name's extension decides (.bps,
// .ips, .smc); the file type chosen counts only for a name with another one.
SaveForm saveFormFor(const ChosenFile& chosen);

}  // namespace zelm
