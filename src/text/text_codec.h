#pragma once
// The game's own text encoding and its readable display text.
//
// A name or message is a sequence of codes: one-byte codes for frequent
// characters (slot 0 of the character tables), two-byte table codes (slot
// number, entry number) for the rest, and control codes mixed in. The display
// text is the CP932 form that every exchange file uses, with escapes for the
// control codes ("!11!", "?14 05?", "[F1 0A:(name)]", "(主人公)").
//
// The work comes in two layers: the code-level converters (codes to text and
// text to codes) touch no record, and the record-level functions on top of
// them replace a record only when everything succeeded. No scan passes the
// end of the data it was given.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codec/match_index.h"
#include "base/char_tables.h"
#include "base/rom_block.h"
#include "base/rom_image.h"
#include "base/status.h"
#include "text/char_code_index.h"

namespace zelm {

// The word that a named code shows in parentheses (CP932, "主人公" for 18 0D),
// or nothing when the two bytes are no named code.
std::optional<std::string> namedCodeWord(std::uint8_t first, std::uint8_t second);

// ---- Code level -----------------------------------------------------------

// Display text (CP932, no NUL) of a name's codes; a 0x00 at a code boundary
// ends the name. Failure when the text would not fit the working limit.
Result<std::string> nameDisplayText(const CharTables& tables, std::span<const std::uint8_t> codes);

// Display text (CP932, no NUL) of message `item`'s codes, with name
// references filled in from `names`. It has no limit of its own: the codes
// and the names it shows have theirs, so every message that is stored shows.
Result<std::string> messageDisplayText(const CharTables& tables, std::span<const std::uint8_t> codes,
                                       std::span<const RomBlock> names, int item);

// What an encoder made of the text it was given.
struct EncodedText {
    std::vector<std::uint8_t> codes;
    int textLength = 0;  // bytes of the text proper (a name's line end, a message's header excluded)
    int consumed = 0;    // bytes of the data used, line end or end mark included
};

// The encoders look characters up in `index` when given one, an index of
// these same tables that the caller keeps for many texts; else they build
// their own.

// Codes of the name that `text` starts with, up to its line end (CR LF or
// LF) or the end of the data. `item` only goes into messages.
Result<EncodedText> encodeNameCodes(const CharTables& tables, int item, std::span<const std::uint8_t> text,
                                    const CharCodeIndex* index = nullptr);

// Codes of the message entry that `text` starts with: its "##" header line is
// skipped and the message runs to the first "/" at a code boundary (the end
// mark "//") or the end of the data. `textLength` is the message text's
// length; `consumed` counts from the first "#" through the "//".
Result<EncodedText> encodeMessageCodes(const CharTables& tables, int item, std::span<const std::uint8_t> text,
                                       const CharCodeIndex* index = nullptr);

// ---- Record level ---------------------------------------------------------

// Fills packed/unpacked of a name record from block.romOffset; Failure if the
// name runs off the image or over the 4096-byte limits (the record is then
// unchanged).
Status decodeNameString(const RomImage& rom, const CharTables& tables, RomBlock& block);

// Returns the bytes of `text` consumed (line end included) or a Failure with
// the CP932 message; on failure the record is unchanged.
Result<int> encodeNameString(const CharTables& tables, std::span<RomBlock> records, int item,
                             std::span<const std::uint8_t> text, const CharCodeIndex* index = nullptr);

// How a message's display text starts a reference to name `number`, the
// name's text following: "[F1 A3:(" for name 0x1A3. Only a message that holds
// it shows that name.
std::string nameReferenceStart(int number);

// Display text (CP932) of message `item`; Failure only for an item that does
// not exist.
Result<std::string> decodeMessageText(const CharTables& tables, std::span<const RomBlock> records, int item,
                                      std::span<const RomBlock> names);

// `text` starts at the "##" header line; returns bytes consumed through the
// "//" and re-packs the record with the flag-group codec against the text
// dictionary. On failure the record is unchanged.
Result<int> encodeMessageText(const RomImage& rom, const CharTables& tables, std::span<RomBlock> records, int item,
                              std::span<const std::uint8_t> text, MatchIndexCache* cache = nullptr,
                              const CharCodeIndex* index = nullptr);

// The record with `codes` as its unpacked bytes, packed against the text
// dictionary through `index` (messageDictionaryIndex; null: the reference
// finder), or the refusal that names message `item`. It only reads the image
// and the index, so messages may be packed side by side.
Result<RomBlock> packMessageCodes(const RomImage& rom, const RomBlock& record, int item,
                                  std::vector<std::uint8_t> codes, const MatchIndex* index);
// The cache's index of the text dictionary as the image holds it now, or null without a cache.
const MatchIndex* messageDictionaryIndex(MatchIndexCache* cache, const RomImage& rom);

}  // namespace zelm
