/*
 * Picks a message by the kind of error and fills in the name, which fileErrorMessage first
 * converts from the file system's encoding.
 */
#include "platform/file_error.h"

#include "base/messages.h"

namespace zelm {

std::string fileErrorText(const FileError& error, std::string_view nameText) {
    // A string_view need not end in a zero byte, but c_str() does.
    const std::string name(nameText);
    switch (error.kind) {
        case FileErrorKind::CannotRead: return messageText(MessageId::CannotRead, name.c_str());
        case FileErrorKind::CannotWrite: return messageText(MessageId::CannotWrite, name.c_str());
        case FileErrorKind::NoFileName:
            // An empty name leaves nothing to quote; "roms/.." is quoted.
            if (name.empty()) return messageText(MessageId::NoFileName);
            return messageText(MessageId::PathNamesNoFile, name.c_str());
        case FileErrorKind::NoWorkingFolder: return messageText(MessageId::NoWorkingFolder, name.c_str());
        case FileErrorKind::NotAFile: return messageText(MessageId::NotAFile, name.c_str());
        case FileErrorKind::TooLarge:
            return messageText(MessageId::FileTooLarge, name.c_str(), static_cast<long long>(error.size));
    }
    // Reached only by a value outside the six kinds.
    return {};
}

std::string fileErrorMessage(const FileError& error, std::string_view nativeName) {
    return fileErrorText(error, fileNameText(nativeName));
}

}  // namespace zelm
