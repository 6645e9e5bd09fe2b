#pragma once
// The change script's own messages (CP932). File names are shown as the
// script writes them, in its CP932 bytes; places in the script by line.

#include <cstdint>
#include <string>
#include <string_view>

namespace zelm {

std::string scriptCannotReadMessage(std::string_view nameAsWritten);  // "%sが読み込めません"
std::string keywordTooLongMessage(int line);                          // the token after ";;"
std::string fileNameTooLongMessage(int line);
std::string fileNameMissingMessage(int line, std::string_view whatFile);  // "@@" with no name after it
std::string numbersMissingMessage(int line);                              // a number list cut short
std::string numberWithoutDigitsMessage(int line);
// Digits run into a letter ("0G", "0x3"): the number as written.
std::string numberMalformedMessage(int line, std::string_view numberAsWritten);
// Not one keyword after a ";;" in the whole script.
std::string scriptHasNoCommandMessage();
// The number as the script writes it, and what it addresses.
std::string numberOutOfRangeMessage(int line, std::string_view numberAsWritten, std::string_view what);
std::string entryCutShortMessage(int line);  // the data ends inside an entry
std::string ipsPatchRefusedMessage(std::string_view nameAsWritten, const std::string& reason);
std::string ipsRecordOutsideMessage(std::string_view nameAsWritten, std::int64_t target);

// What a number addresses, for numberOutOfRangeMessage.
std::string faceTarget();
std::string paletteTarget();
std::string unitTarget();
std::string nameTarget();
std::string textTarget();
std::string romAreaTarget();
// What a missing file is, for fileNameMissingMessage.
std::string charListFile();
std::string paletteFile();
std::string glyphFile();
std::string tileSheetFile();
std::string ipsPatchFile();

}  // namespace zelm
