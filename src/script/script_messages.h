#pragma once
// The change script's own messages. File names are shown as the script
// writes them (data text); places in the script by line.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/status.h"

namespace zelm {

Message scriptCannotReadMessage(const MessageValue& nameAsWritten);  // "%sが読み込めません"
Message keywordTooLongMessage(int line);                          // the token after ";;"
Message fileNameTooLongMessage(int line);
Message fileNameMissingMessage(int line, const Message& whatFile);  // "@@" with no name after it
Message numbersMissingMessage(int line);                              // a number list cut short
Message numberWithoutDigitsMessage(int line);
// Digits run into a letter ("0G", "0x3"): the number as written.
Message numberMalformedMessage(int line, std::string_view numberAsWritten);
// Not one keyword after a ";;" in the whole script.
Message scriptHasNoCommandMessage();
// The number as the script writes it, and what it addresses.
Message numberOutOfRangeMessage(int line, std::string_view numberAsWritten, const Message& what);
Message entryCutShortMessage(int line);  // the data ends inside an entry
Message ipsPatchRefusedMessage(const MessageValue& nameAsWritten, const Message& reason);
Message ipsRecordOutsideMessage(const MessageValue& nameAsWritten, std::int64_t target);

// What a number addresses, for numberOutOfRangeMessage.
Message faceTarget();
Message paletteTarget();
Message unitTarget();
Message nameTarget();
Message textTarget();
Message romAreaTarget();
// What a missing file is, for fileNameMissingMessage.
Message charListFile();
Message paletteFile();
Message glyphFile();
Message tileSheetFile();
Message ipsPatchFile();

}  // namespace zelm
