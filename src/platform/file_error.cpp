/*
 * Builds the failures of the file layer and renames them afterwards. Both paths choose between the
 * two faults of a path without a file name through unnamedFault, so the message kind always fits
 * the name shown.
 */
#include "platform/file_error.h"

#include <string>

#include "base/messages.h"
#include "platform/native_files.h"

namespace zelm {

namespace {

// Said after the file's name: nothing where the system gave no reason the
// program knows.
MessageValue reasonValue(std::optional<MessageId> reason) {
    // The empty text still fills the second place, so a read or write message has two values
    // either way.
    if (!reason) return std::string();
    return Message(*reason);
}

bool isUnnamedFault(MessageId id) { return id == MessageId::NoFileName || id == MessageId::PathNamesNoFile; }

Message unnamedFault(const MessageValue& name) {
    // An empty name leaves nothing to quote, so its message carries no value; a name such as ".."
    // is shown.
    if (const std::string* text = name.text(); text && text->empty()) return Message(MessageId::NoFileName);
    return Message(MessageId::PathNamesNoFile, name);
}

}  // namespace

Failure fileFailure(MessageId kind, const std::filesystem::path& path, std::optional<MessageId> reason) {
    const std::string name = fileNameText(nameForMessages(path));
    if (kind == MessageId::CannotRead || kind == MessageId::CannotWrite) {
        return Failure{Message(kind, name, reasonValue(reason))};
    }
    if (isUnnamedFault(kind)) return Failure{unnamedFault(name)};
    return Failure{Message(kind, name)};
}

Failure noFileNameFailure(const std::filesystem::path& path) { return fileFailure(MessageId::NoFileName, path); }

Failure fileTooLargeFailure(const std::filesystem::path& path, std::int64_t size) {
    return Failure{Message(MessageId::FileTooLarge, fileNameText(nameForMessages(path)), static_cast<long long>(size))};
}

Failure withFileName(Failure failure, const MessageValue& name) {
    Message& message = failure.message;
    if (isUnnamedFault(message.id)) {
        message = unnamedFault(name);
    } else if (!message.values.empty()) {
        // Relies on the name being the first value; a reason in second place stays as it was.
        message.values.front() = name;
    }
    return failure;
}

}  // namespace zelm
