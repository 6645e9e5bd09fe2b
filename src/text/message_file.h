#pragma once
// The message text file: one entry per message in message-number order, each a
// "##No.12 34" header line, the display text and the end mark "//" CR LF CR.
// The import takes entries in the order of their "##" marks and never reads
// the numbers in the headers.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/char_tables.h"
#include "base/rom_block.h"
#include "base/rom_image.h"
#include "base/status.h"
#include "codec/match_index.h"
#include "text/import_outcome.h"

namespace zelm {

// Message `number`'s header as the message file writes it, without the line
// end: "##No.01 2A".
std::string messageNumberLabel(int number);

// The whole file for `texts`, name references shown with the texts of `names`.
// Fails only when a message's display text cannot be made.
Result<std::vector<std::uint8_t>> messageFileBytes(const CharTables& tables, std::span<const RomBlock> texts,
                                                   std::span<const RomBlock> names);

// Re-encodes and re-packs messages 0, 1, ... from the entries of `data`, one
// entry each. An entry whose header is not "##No.HH HH" or a file of other
// than texts.size() entries is refused before any message changes; an
// encoder failure ends the import at that entry. Reads nothing past the end
// of `data`.
ImportOutcome importMessageFileBytes(const RomImage& rom, const CharTables& tables, std::span<RomBlock> texts,
                                     std::span<const std::uint8_t> data, MatchIndexCache* cache = nullptr);

}  // namespace zelm
