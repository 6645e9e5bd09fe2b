#include "commands/exchange_file.h"

#include "base/messages.h"

namespace zelm {

Result<std::vector<std::uint8_t>> readExchangeFile(Platform& platform, const ChosenFile& chosen) {
    auto bytes = readWholeFile(platform, chosen.fullPath);
    if (!bytes) return Failure{fileErrorMessage(bytes.error(), chosen.name)};
    return std::move(*bytes);
}

Result<ExchangeText> readExchangeText(Platform& platform, const ChosenFile& chosen, const CharTables& tables) {
    auto bytes = readExchangeFile(platform, chosen);
    if (!bytes) return bytes.failure();
    return exchangeTextOf(tables, *bytes);
}

Status writeExchangeFile(Platform& platform, const ChosenFile& chosen, std::span<const std::uint8_t> bytes) {
    // Whole or not at all: a full disk or a kill leaves the earlier file as it was.
    const FileStatus written = platform.writeFileAtomically(chosen.fullPath, bytes);
    if (!written) return Failure{fileErrorMessage(written.error(), chosen.name)};
    return Status::success();
}

}  // namespace zelm
