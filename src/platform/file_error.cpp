#include "platform/file_error.h"

#include "base/messages.h"

namespace zelm {

namespace {

// Said after the file's name: nothing where the system gave no reason the
// program knows.
MessageValue reasonMessage(FileReason reason) {
    switch (reason) {
        case FileReason::Unknown: return std::string();
        case FileReason::NoSuchFile: return Message(MessageId::ReasonNoSuchFile);
        case FileReason::NoPermission: return Message(MessageId::ReasonNoPermission);
        case FileReason::DiskFull: return Message(MessageId::ReasonDiskFull);
        case FileReason::NameTooLong: return Message(MessageId::ReasonNameTooLong);
        case FileReason::ReadOnly: return Message(MessageId::ReasonReadOnly);
    }
    return std::string();
}

}  // namespace

Message fileErrorText(const FileError& error, const MessageValue& name) {
    switch (error.kind) {
        case FileErrorKind::CannotRead: return Message(MessageId::CannotRead, name, reasonMessage(error.reason));
        case FileErrorKind::CannotWrite: return Message(MessageId::CannotWrite, name, reasonMessage(error.reason));
        case FileErrorKind::NoFileName:
            if (const std::string* text = name.text(); text && text->empty()) return Message(MessageId::NoFileName);
            return Message(MessageId::PathNamesNoFile, name);
        case FileErrorKind::NoWorkingFolder: return Message(MessageId::NoWorkingFolder, name);
        case FileErrorKind::NotAFile: return Message(MessageId::NotAFile, name);
        case FileErrorKind::TooLarge:
            return Message(MessageId::FileTooLarge, name, static_cast<long long>(error.size));
    }
    return Message(MessageId::CannotRead, name);
}

Message fileErrorMessage(const FileError& error, std::string_view name) {
    return fileErrorText(error, fileNameText(name));
}

}  // namespace zelm
