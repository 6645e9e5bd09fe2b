#pragma once
// What the text exchange commands share: reading a chosen file whole and
// writing one whole.

#include <cstdint>
#include <span>
#include <vector>

#include "base/char_tables.h"
#include "base/status.h"
#include "platform/platform.h"
#include "text/text_encoding.h"

namespace zelm {

// The whole chosen file; "%sが読み込めません" when it cannot be opened, and a
// message naming why when it is no regular file or too large.
Result<std::vector<std::uint8_t>> readExchangeFile(Platform& platform, const ChosenFile& chosen);

// The chosen text file as the parsers read it: CP932, or UTF-8 converted to
// CP932 with the characters that `tables` hold.
Result<ExchangeText> readExchangeText(Platform& platform, const ChosenFile& chosen, const CharTables& tables);

// Replaces the chosen file with `bytes`, whole or not at all;
// "%sに書き込めませんでした" (or why the file was refused) when that fails.
Status writeExchangeFile(Platform& platform, const ChosenFile& chosen, std::span<const std::uint8_t> bytes);

}  // namespace zelm
