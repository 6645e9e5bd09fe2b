/*
 * Moves whole exchange files between the platform and memory, and turns failures to read or write
 * into messages that carry the chosen name, not the full path. Text reading builds on the raw read
 * and then converts the bytes using the character tables.
 */
#include "text/exchange_file.h"

#include "base/messages.h"

namespace zelm {

Result<std::vector<std::uint8_t>> readExchangeFile(Platform& platform, const ChosenFile& chosen) {
    auto bytes = readWholeFile(platform, chosen.fullPath);
    if (!bytes) return Failure{cannotReadMessage(chosen.name)};
    return std::move(*bytes);
}

Result<ExchangeText> readExchangeText(Platform& platform, const ChosenFile& chosen, const CharTables& tables) {
    auto bytes = readExchangeFile(platform, chosen);
    if (!bytes) return bytes.failure();
    return exchangeTextOf(tables, *bytes);
}

Status writeExchangeFile(Platform& platform, const ChosenFile& chosen, std::span<const std::uint8_t> bytes) {
    auto file = platform.createForWriting(chosen.fullPath);
    if (!file) return Failure{cannotWriteMessage(chosen.name)};
    // A full disk must not pass for a finished export.
    const bool written = file->write(bytes);
    // Close runs even after a failed write, and its own result counts too.
    const bool closed = file->close();
    if (!written || !closed) return Failure{cannotWriteMessage(chosen.name)};
    return Status::success();
}

}  // namespace zelm
