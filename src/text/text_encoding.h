#pragma once
// The two encodings of the text files a user edits: CP932, the program's own,
// and UTF-8, which most editors save today. Everything inside the program
// stays CP932; a UTF-8 file is converted on the way in and out, here.
//
// Reading: a file that starts with a byte-order mark is UTF-8 (the mark is
// skipped); a file without one is UTF-8 when it is valid UTF-8 and holds at
// least one multi-byte sequence; any other file is CP932.
//
// Writing keeps every code: a character whose UTF-8 form would not come back
// as the same code (the NEC and IBM duplicates of CP932 share one Unicode
// point) is written as the escape of its code ("!HH!" or "?HH HH?").

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_tables.h"
#include "base/message_id.h"

namespace zelm {

enum class TextEncoding { Cp932, Utf8, Utf8WithBom };

// The text of a file as the parsers read it: CP932 bytes, and for a file read
// as UTF-8 the way back to the file's own positions (for messages that say
// where).
struct ExchangeText {
    std::vector<std::uint8_t> cp932;
    bool fromUtf8 = false;
    // For a UTF-8 file: the offset in the file of the character that gave
    // each byte of `cp932`, and one more entry, the file's size. Empty for a
    // CP932 file, whose offsets are its own.
    // (Files the program reads are far below 4 GB.)
    std::vector<std::uint32_t> sourceOffsets;

    // The offset in the file of `cp932` byte `at` (at == cp932.size() gives
    // the file's size).
    std::size_t sourceOffset(std::size_t at) const;
};

// True when the rule above reads `bytes` as UTF-8.
bool readsAsUtf8(std::span<const std::uint8_t> bytes);

// The file's text in CP932. A UTF-8 character with several CP932 codes becomes
// the one that stands first in `tables`; a character with no CP932 form
// becomes the two bytes FF FF, which no table holds, so that a text that uses
// it is refused where it stands and a comment that holds it is passed over.
ExchangeText exchangeTextOf(const CharTables& tables, std::span<const std::uint8_t> fileBytes);

// The exported name list and message file (CP932, as the CP932 export writes
// them) in `encoding`. Reading the result back gives the same codes as
// reading the CP932 file.
std::vector<std::uint8_t> nameListInEncoding(const CharTables& tables, std::span<const std::uint8_t> cp932File,
                                             TextEncoding encoding);
std::vector<std::uint8_t> messageFileInEncoding(const CharTables& tables, std::span<const std::uint8_t> cp932File,
                                                TextEncoding encoding);

// UTF-8 of program text with no escapes: a character without a UTF-8 form
// becomes U+FFFD. For files whose readers know no escapes (the table file).
std::string utf8OfCharacter(std::string_view cp932Character);

// The save dialog of a text export offers the CP932 type, then UTF-8, then
// UTF-8 with a byte-order mark, then all files (written as CP932).
// `label` is the UTF-8 source text of the first type's name ("名前リスト");
// the two UTF-8 types, which the export adds, read in the user's language.
std::string textExportFilterUtf8(std::string_view label, MessageId utf8Type, MessageId utf8WithBomType);
TextEncoding textEncodingForFilter(int filterIndex);
int filterIndexOf(TextEncoding encoding);

}  // namespace zelm
