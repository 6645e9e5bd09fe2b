#pragma once
// The encodings of the text files a user edits: CP932, the game's own, and
// UTF-8 and UTF-16, which editors save. The game's texts are worked on in
// CP932; a Unicode file is converted on the way in and out, here.
//
// Reading, decided on the evidence of the whole file: a file that starts with
// a UTF-16 byte-order mark (FF FE or FE FF) is UTF-16, little- or big-endian;
// one that starts with the UTF-8 mark (EF BB BF) is UTF-8 (the mark is
// skipped). A file without a mark is UTF-8 when it holds at least one valid
// multi-byte UTF-8 character and at least eight times as many of them as bytes
// that are not UTF-8 (a clean file: valid UTF-8 with one multi-byte character
// or more); any other file is CP932. A file read as Unicode that holds
// sequences that are not Unicode is refused at the first of them.
//
// Writing keeps every code: a character whose UTF-8 form would not come back
// as the same code (the NEC and IBM duplicates of CP932 share one Unicode
// point) is written as the escape of its code ("!HH!" or "?HH HH?").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_tables.h"
#include "base/message_id.h"
#include "base/status.h"

namespace zelm {

enum class TextEncoding { Cp932, Utf8, Utf8WithBom };

// The text of a file as the parsers read it: CP932 bytes, and for a file read
// as UTF-8 the way back to the file's own positions (for messages that say
// where).
struct ExchangeText {
    std::vector<std::uint8_t> cp932;
    bool fromUtf8 = false;  // read as Unicode, UTF-8 or UTF-16
    // For a Unicode file: its text as UTF-8 (a UTF-8 file as it is), the
    // offset in it of the character that gave each byte of `cp932`, and one
    // more entry, its size. Empty for a CP932 file, whose offsets are its own.
    std::vector<std::uint8_t> utf8;
    std::vector<std::uint32_t> sourceOffsets;  // files the program reads are far below 4 GB
    // Where in `cp932` the first sequence that is not Unicode stands, and
    // its bytes as the file holds them.
    std::optional<std::size_t> firstBadSequence;
    std::string badBytes;
    const char* unicodeForm = "UTF-8";

    // The offset in `utf8` of `cp932` byte `at` (at == cp932.size() gives
    // its size).
    std::size_t sourceOffset(std::size_t at) const;
    // The character of the file that gave `cp932` byte `at`, as UTF-8 (for a
    // CP932 file, nothing).
    std::string sourceCharacter(std::size_t at) const;
};

// True when the rule above reads `bytes` as UTF-8 or UTF-16.
bool readsAsUtf8(std::span<const std::uint8_t> bytes);

// The refusal of a Unicode file that holds a sequence that is not Unicode,
// at that place; nothing for every other file.
std::optional<Failure> encodingFault(const ExchangeText& text);

// A failure of the parsers explained with the file's own character: a
// character with no Shift-JIS form (read from a Unicode file as FF FF)
// is named with its code point, "é (U+00E9)".
Failure explainedFailure(const ExchangeText& text, Failure failure);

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

// One name's or message's display text (CP932) as the UTF-8 files write it,
// for a text box that edits it: a character whose UTF-8 form would not come
// back as the same code stands as its escape.
std::string nameTextInUtf8(const CharTables& tables, std::string_view cp932, int item);
std::string messageTextInUtf8(const CharTables& tables, std::string_view cp932, int item);

// UTF-8 of program text with no escapes: a character without a UTF-8 form
// becomes U+FFFD. For files whose readers know no escapes (the table file).
std::string utf8OfCharacter(std::string_view cp932Character);

}  // namespace zelm
