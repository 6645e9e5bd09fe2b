#include "commands/exchange_file.h"

#include "base/messages.h"

namespace zelm {
namespace {

// The chosen file as the parsers read it; "%sが読み込めません" when it cannot
// be opened, and a message naming why when it is no regular file or too large.
Result<ExchangeText> readExchangeText(Platform& platform, const ChosenFile& chosen, const CharTables& tables) {
    const auto bytes = readWholeFile(platform, chosen.fullPath);
    if (!bytes) return Failure{fileErrorMessage(bytes.error(), chosen.name)};
    return exchangeTextOf(tables, *bytes);
}

}  // namespace

Status importTextFile(Platform& platform, const FileDialogRequest& request, const CharTables& tables,
                      const std::function<ImportOutcome(std::span<const std::uint8_t> cp932)>& import) {
    const auto chosen = platform.openFileDialog(request);
    if (!chosen) return Status::success();
    const auto data = readExchangeText(platform, *chosen, tables);
    if (!data) return data.status();
    if (auto fault = encodingFault(*data)) return locatedFailure(chosen->name, data->cp932, *fault, data->fromUtf8);
    const ImportOutcome outcome = import(data->cp932);
    if (!outcome.status) {
        return locatedFailure(chosen->name, data->cp932, explainedFailure(*data, outcome.status.failure()),
                              data->fromUtf8);
    }
    return Status::success();
}

Status writeExchangeFile(Platform& platform, const ChosenFile& chosen, std::span<const std::uint8_t> bytes) {
    // Whole or not at all: a full disk or a kill leaves the earlier file as it was.
    const FileStatus written = platform.writeFileAtomically(chosen.fullPath, bytes);
    if (!written) return Failure{fileErrorMessage(written.error(), chosen.name)};
    return Status::success();
}

}  // namespace zelm
