/*
 * Builds the script's message texts by handing a message id and its arguments to messageText; no
 * state is kept. The argument-free functions at the end supply nouns for the others: applyIpsPatch
 * passes ipsPatchFile() to readFileName, which puts it into fileNameMissingMessage when no name
 * follows the marker.
 */
#include "script/script_messages.h"

#include "base/cp932.h"
#include "base/messages.h"

namespace zelm {

std::string scriptCannotReadMessage(std::string_view nameAsWritten) {
    // A string_view need not end in a zero byte, so a temporary std::string supplies one; it lives
    // until messageText returns.
    return messageText(MessageId::CannotRead, std::string(nameAsWritten).c_str());
}

std::string keywordTooLongMessage(int line) { return messageText(MessageId::KeywordTooLong, line); }

std::string fileNameTooLongMessage(int line) { return messageText(MessageId::FileNameTooLong, line); }

std::string fileNameMissingMessage(int line, std::string_view whatFile) {
    return messageText(MessageId::FileNameMissing, line, std::string(whatFile).c_str());
}

// Covers data or a section that ends before the number; readEntryNumber uses
// numberWithoutDigitsMessage when some other byte stands there.
std::string numbersMissingMessage(int line) { return messageText(MessageId::NumbersMissing, line); }

std::string numberWithoutDigitsMessage(int line) { return messageText(MessageId::NumberWithoutDigits, line); }

std::string numberMalformedMessage(int line, std::string_view numberAsWritten) {
    return messageText(MessageId::NumberMalformed, line, cp932ForMessage(numberAsWritten).c_str());
}

std::string scriptHasNoCommandMessage() { return messageText(MessageId::ScriptHasNoCommand); }

std::string numberOutOfRangeMessage(int line, std::string_view numberAsWritten, std::string_view what) {
    return messageText(MessageId::NumberOutOfRange, line, std::string(numberAsWritten).c_str(),
                       std::string(what).c_str());
}

std::string entryCutShortMessage(int line) { return messageText(MessageId::EntryCutShort, line); }

// The reason goes in without conversion, so it must already be CP932, as ipsErrorText returns it.
std::string ipsPatchRefusedMessage(std::string_view nameAsWritten, const std::string& reason) {
    return messageText(MessageId::IpsPatchRefused, std::string(nameAsWritten).c_str(), reason.c_str());
}

std::string ipsRecordOutsideMessage(std::string_view nameAsWritten, std::int64_t target) {
    // The target is the offset where the record starts, not the first byte that falls outside.
    // std::int64_t is long on some platforms and long long on others, so the cast gives the
    // argument one type.
    return messageText(MessageId::IpsRecordOutside, std::string(nameAsWritten).c_str(),
                       static_cast<long long>(target));
}

std::string faceTarget() { return messageText(MessageId::WhatFaceGraphic); }
std::string paletteTarget() { return messageText(MessageId::WhatPalette); }
std::string unitTarget() { return messageText(MessageId::WhatUnitGraphic); }
std::string nameTarget() { return messageText(MessageId::WhatName); }
std::string textTarget() { return messageText(MessageId::WhatText); }
std::string romAreaTarget() { return messageText(MessageId::WhatRomArea); }
std::string charListFile() { return messageText(MessageId::WhatCharacterList); }
std::string paletteFile() { return messageText(MessageId::WhatPaletteFile); }
std::string glyphFile() { return messageText(MessageId::WhatGlyphFile); }
std::string tileSheetFile() { return messageText(MessageId::WhatTileSheet); }
std::string ipsPatchFile() { return messageText(MessageId::WhatIpsPatch); }

}  // namespace zelm
