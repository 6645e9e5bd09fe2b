/*
 * Each function pairs a message id with the values its text needs and returns the Message; none
 * reads the script or notes a fault. Places go in as line numbers, script text as DataText or a
 * ready MessageValue. The functions without parameters at the end give short phrases that go into
 * other messages as values, as ipsPatchFile() goes into fileNameMissingMessage.
 */
#include "script/script_messages.h"

#include "base/messages.h"

namespace zelm {

Message scriptCannotReadMessage(const MessageValue& nameAsWritten) {
    return Message(MessageId::CannotRead, nameAsWritten);
}

Message keywordTooLongMessage(int line) { return Message(MessageId::KeywordTooLong, line); }

Message fileNameTooLongMessage(int line) { return Message(MessageId::FileNameTooLong, line); }

Message fileNameMissingMessage(int line, const Message& whatFile) {
    return Message(MessageId::FileNameMissing, line, whatFile);
}

Message numbersMissingMessage(int line) { return Message(MessageId::NumbersMissing, line); }

Message numberWithoutDigitsMessage(int line) { return Message(MessageId::NumberWithoutDigits, line); }

Message numberMalformedMessage(int line, std::string_view numberAsWritten) {
    return Message(MessageId::NumberMalformed, line, DataText{std::string(numberAsWritten)});
}

Message scriptHasNoCommandMessage() { return Message(MessageId::ScriptHasNoCommand); }

Message numberOutOfRangeMessage(int line, std::string_view numberAsWritten, const Message& what) {
    return Message(MessageId::NumberOutOfRange, line, DataText{std::string(numberAsWritten)}, what);
}

Message entryCutShortMessage(int line) { return Message(MessageId::EntryCutShort, line); }

Message ipsPatchRefusedMessage(const MessageValue& nameAsWritten, const Message& reason) {
    // The reason is a whole message nested as the second value, after the file name.
    return Message(MessageId::IpsPatchRefused, nameAsWritten, reason);
}

Message ipsRecordOutsideMessage(const MessageValue& nameAsWritten, std::int64_t target) {
    // The cast settles on one integer type, whichever type the platform uses for std::int64_t.
    return Message(MessageId::IpsRecordOutside, nameAsWritten, static_cast<long long>(target));
}

Message faceTarget() { return Message(MessageId::WhatFaceGraphic); }
Message paletteTarget() { return Message(MessageId::WhatPalette); }
Message unitTarget() { return Message(MessageId::WhatUnitGraphic); }
Message nameTarget() { return Message(MessageId::WhatName); }
Message textTarget() { return Message(MessageId::WhatText); }
Message romAreaTarget() { return Message(MessageId::WhatRomArea); }
Message charListFile() { return Message(MessageId::WhatCharacterList); }
Message paletteFile() { return Message(MessageId::WhatPaletteFile); }
Message glyphFile() { return Message(MessageId::WhatGlyphFile); }
Message tileSheetFile() { return Message(MessageId::WhatTileSheet); }
Message ipsPatchFile() { return Message(MessageId::WhatIpsPatch); }

}  // namespace zelm
