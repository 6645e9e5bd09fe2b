/*
 * Prepares what passes between a front end and its dialogs: requests going in, failure messages,
 * and a ChosenFile made from a plain path. Save and open requests share one base and differ in a
 * single flag. Filter text is converted from UTF-8 to CP932 on the way in.
 */
#include "front/user_interface.h"

#include <system_error>

#include "base/cp932.h"
#include "platform/file_path.h"

namespace zelm {

namespace {

FileDialogRequest fileDialogRequest(std::string_view extension, std::string_view filterUtf8) {
    FileDialogRequest request;
    request.defaultExtension = std::string(extension);
    request.initialName = "*." + std::string(extension);
    request.filter = cp932FromUtf8(filterUtf8);
    return request;
}

}  // namespace

FileDialogRequest saveDialogRequest(std::string_view extension, std::string_view filterUtf8) {
    FileDialogRequest request = fileDialogRequest(extension, filterUtf8);
    request.askBeforeOverwrite = true;
    return request;
}

FileDialogRequest openDialogRequest(std::string_view extension, std::string_view filterUtf8) {
    FileDialogRequest request = fileDialogRequest(extension, filterUtf8);
    request.mustExist = true;
    return request;
}

void reportStatus(UserInterface& user, const Status& status) {
    if (!status) user.messageBox(status.message());
}

ChosenFile chosenFileFromPath(const std::filesystem::path& path) {
    ChosenFile chosen;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Normalising works on the text alone: with /work as the working folder, sub/../a.bin becomes
    // /work/a.bin, named a.bin and titled a.
    chosen.fullPath = (error ? path : absolute).lexically_normal();
    chosen.name = utf8FromPath(chosen.fullPath.filename());
    chosen.title = utf8FromPath(chosen.fullPath.stem());
    return chosen;
}

}  // namespace zelm
