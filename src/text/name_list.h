#pragma once
// The name list file: one line per name in name-number order, each the name's
// reference code as an eight-byte prefix ("[F1 A3] "), its display text and
// CR LF. The import takes names by line order and never reads the numbers in
// the prefixes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/char_tables.h"
#include "base/rom_block.h"
#include "text/import_outcome.h"

namespace zelm {

// A name's line starts with its number's prefix and a space, "[F1 A3] ", in
// the name list and in a change script's "単語リスト" alike.
inline constexpr std::size_t kNameLinePrefixBytes = 8;

// Name `number`'s prefix as the name list and message references write it,
// without the space: "[F1 A3]".
std::string nameNumberLabel(int number);

// The whole file for `names`: each record's display text as it stands.
std::vector<std::uint8_t> nameListBytes(std::span<const RomBlock> names);

// Re-encodes names 0, 1, ... from the lines of `data`, one line each. A line
// that does not start with "[FH HH] " or a file of other than names.size()
// lines is refused before any name changes; an encoder failure ends the
// import at that name. Reads nothing past the end of `data`.
ImportOutcome importNameListBytes(const CharTables& tables, std::span<RomBlock> names,
                                  std::span<const std::uint8_t> data);

}  // namespace zelm
