#include "commands/exchange_file.h"

#include "base/messages.h"
#include "platform/native_files.h"

namespace zelm {
namespace {

// The file as the parsers read it; "%sが読み込めません" when it cannot be
// opened, and a message naming why when it is no regular file or too large.
Result<ExchangeText> readExchangeText(FileAccess& files, const std::filesystem::path& path, const std::string& name,
                                      const CharTables& tables) {
    const auto bytes = readWholeFile(files, path);
    if (!bytes) return withFileName(bytes.failure(), fileNameText(name));
    return exchangeTextOf(tables, *bytes);
}

}  // namespace

Status importTextFile(FileAccess& files, const std::filesystem::path& path, const CharTables& tables,
                      const std::function<ImportOutcome(std::span<const std::uint8_t> cp932)>& import) {
    const std::string name = nameForMessages(path);
    const auto data = readExchangeText(files, path, name, tables);
    if (!data) return data.status();
    if (auto fault = encodingFault(*data)) return locatedFailure(name, data->cp932, *fault, data->fromUtf8);
    const ImportOutcome outcome = import(data->cp932);
    if (!outcome.status) {
        return locatedFailure(name, data->cp932, explainedFailure(*data, outcome.status.failure()), data->fromUtf8);
    }
    return Status::success();
}

Status writeExchangeFile(FileAccess& files, const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // Whole or not at all: a full disk or a kill leaves the earlier file as it was.
    Status written = files.writeFileAtomically(path, bytes);
    if (!written) return withFileName(written.failure(), fileNameText(nameForMessages(path)));
    return written;
}

}  // namespace zelm
