#pragma once
// Every file dialog the commands open: its default extension, its filter and
// whether it saves or opens. The entries of a filter are in the order that
// the commands read the chosen entry by (see textEncodingForFilter and
// saveFormForFilter).

#include <optional>

#include "platform/platform.h"

namespace zelm {

// The image: opened at start-up and by the reload; saved as an image, or as
// a BPS or IPS patch of the image as last loaded.
FileDialogRequest romOpenRequest();
FileDialogRequest romSaveRequest();
std::optional<ChosenFile> chooseRomFile(Platform& platform);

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

}  // namespace zelm
