#include "script/script_run.h"

#include "script/script_messages.h"
#include "base/cp932.h"

namespace zelm {

Result<Token> readFileName(const ScriptRun& run, std::size_t marker, const std::string& whatFile) {
    const Token name = readToken(run.script, marker + 2);
    if (name.empty()) return Failure{fileNameMissingMessage(lineAt(run.script, marker), whatFile), marker};
    if (name.size() > kMaxTokenBytes) {
        return Failure{fileNameTooLongMessage(lineAt(run.script, name.begin)), name.begin};
    }
    return name;
}

namespace {

// The file system's form of a name written in the script.
std::optional<std::filesystem::path> pathOf(const ScriptRun& run, Token name) {
    std::string native;
    if (run.converted && run.converted->fromUtf8) {
        const std::size_t from = run.converted->sourceOffset(name.begin);
        const std::size_t to = run.converted->sourceOffset(name.end);
        native.assign(reinterpret_cast<const char*>(run.utf8File.data()) + from, to - from);
    } else if (!tryUtf8FromCp932(tokenText(run.script, name), native)) {
        return std::nullopt;
    }
    std::filesystem::path path(native);
    if (path.is_relative()) path = run.folder / path;
    return path;
}

}  // namespace

Result<std::unique_ptr<BinaryFile>> openNamedFile(const ScriptRun& run, Token name) {
    const std::string written = tokenText(run.script, name);
    const auto path = pathOf(run, name);
    if (!path) return Failure{scriptCannotReadMessage(written), name.begin};
    OpenedFile file = run.platform.openForReading(*path);
    if (!file) return Failure{fileErrorText(file.error(), written), name.begin};
    return std::move(*file);
}

Result<std::vector<std::uint8_t>> readNamedFilePrefix(const ScriptRun& run, Token name, std::size_t size) {
    auto file = openNamedFile(run, name);
    if (!file) return file.failure();
    std::vector<std::uint8_t> bytes(size, 0);
    const std::size_t count = (*file)->read(bytes);
    (*file)->close();
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(count), bytes.end(), std::uint8_t{0});
    return bytes;
}

Result<std::vector<std::uint8_t>> readWholeNamedFile(const ScriptRun& run, Token name) {
    const std::string written = tokenText(run.script, name);
    const auto path = pathOf(run, name);
    if (!path) return Failure{scriptCannotReadMessage(written), name.begin};
    auto bytes = readWholeFile(run.platform, *path);
    if (!bytes) return Failure{fileErrorText(bytes.error(), written), name.begin};
    return std::move(*bytes);
}

Result<ListedNumber> readEntryNumber(const ScriptRun& run, std::size_t position) {
    const HexRead read = readHexNumber(run.script, position);
    if (!read.number) {
        const int line = lineAt(run.script, position);
        return Failure{
            read.error == HexError::EndOfData ? numbersMissingMessage(line) : numberWithoutDigitsMessage(line),
            position};
    }
    const HexNumber& number = *read.number;
    ListedNumber listed{number.firstDigit, number.end, number.value, {}};
    listed.written.assign(reinterpret_cast<const char*>(run.script.data()) + number.firstDigit,
                          number.end - number.firstDigit);
    return listed;
}

Result<std::vector<ListedNumber>> readNumberList(const ScriptRun& run, std::size_t from, int count, std::size_t entry) {
    const auto hash = findInSection(run.script, from, '#');
    if (!hash) return Failure{numbersMissingMessage(lineAt(run.script, entry)), entry};
    std::vector<ListedNumber> numbers;
    std::size_t after = *hash;
    for (int i = 0; i < count; ++i) {
        const auto dot = findInSection(run.script, after + 1, '.');
        if (!dot) return Failure{numbersMissingMessage(lineAt(run.script, entry)), entry};
        auto number = readEntryNumber(run, *dot + 1);
        if (!number) return number.failure();
        after = number->firstDigit;
        numbers.push_back(std::move(*number));
    }
    return numbers;
}

}  // namespace zelm
