#include "text/text_messages.h"

#include "base/messages.h"
#include "base/cp932.h"

namespace zelm {

Message malformedNameEscapeMessage(int item, std::string_view written) {
    return Message(MessageId::NameEscapeMalformed, item, DataText{std::string(written)});
}

Message malformedMessageEscapeMessage(int item, std::string_view written) {
    return Message(MessageId::MessageEscapeMalformed, item, DataText{std::string(written)});
}

Message loneSlashMessage(int item) { return Message(MessageId::MessageLoneSlash, item); }

Message missingEndMarkMessage(int item) { return Message(MessageId::MessageEndMarkMissing, item); }

Message namePrefixMessage(int line) { return Message(MessageId::NameLinePrefixBroken, line); }

Message nameCountMessage(int found, int expected) {
    return Message(MessageId::NameCountWrong, found, expected);
}

Message messageHeaderMessage(int line) { return Message(MessageId::MessageHeaderBroken, line); }

Message messageCountMessage(int found, int expected) {
    return Message(MessageId::MessageCountWrong, found, expected);
}

}  // namespace zelm
