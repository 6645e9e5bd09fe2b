#include "text/text_messages.h"

#include "base/messages.h"
#include "base/cp932.h"

namespace zelm {

std::string malformedNameEscapeMessage(int item, std::string_view written) {
    return messageText(MessageId::NameEscapeMalformed, item, cp932ForMessage(written).c_str());
}

std::string malformedMessageEscapeMessage(int item, std::string_view written) {
    return messageText(MessageId::MessageEscapeMalformed, item, cp932ForMessage(written).c_str());
}

std::string loneSlashMessage(int item) { return messageText(MessageId::MessageLoneSlash, item); }

std::string missingEndMarkMessage(int item) { return messageText(MessageId::MessageEndMarkMissing, item); }

std::string namePrefixMessage(int line) { return messageText(MessageId::NameLinePrefixBroken, line); }

std::string nameCountMessage(int found, int expected) {
    return messageText(MessageId::NameCountWrong, found, expected);
}

std::string messageHeaderMessage(int line) { return messageText(MessageId::MessageHeaderBroken, line); }

std::string messageCountMessage(int found, int expected) {
    return messageText(MessageId::MessageCountWrong, found, expected);
}

}  // namespace zelm
