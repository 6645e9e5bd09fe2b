#pragma once
// What the text exchange files share: reading a chosen file whole, writing one
// whole, and the outcome of an import.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/platform.h"
#include "base/char_tables.h"
#include "base/status.h"
#include "text/text_encoding.h"

namespace zelm {

// How far an import got: the items that took their new contents, and the
// failure that ended it early, if any. Items before the failure stay
// imported; the failing item and the later ones keep what they held.
struct ImportOutcome {
    int itemsImported = 0;
    Status status;
};

// The whole chosen file, however long; "%sが読み込めません" when it cannot be opened.
Result<std::vector<std::uint8_t>> readExchangeFile(Platform& platform, const ChosenFile& chosen);

// The chosen text file as the parsers read it: CP932, or UTF-8 converted to
// CP932 with the characters that `tables` hold.
Result<ExchangeText> readExchangeText(Platform& platform, const ChosenFile& chosen, const CharTables& tables);

// Creates (or truncates) the chosen file and writes `bytes`; "%sに書き込めませんでした"
// when it cannot be created or not every byte reached it.
Status writeExchangeFile(Platform& platform, const ChosenFile& chosen, std::span<const std::uint8_t> bytes);

}  // namespace zelm
