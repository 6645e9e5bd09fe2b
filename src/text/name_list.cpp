#include "text/name_list.h"

#include <algorithm>

#include "base/cp932.h"
#include "base/messages.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

FileDialogRequest nameListRequest() {
    return fileDialogRequest("txt", "名前リスト(*.txt)|*.txt|全て(*.*)|*.*||");
}

// A name record's display text: its unpacked bytes up to the NUL.
std::span<const std::uint8_t> displayText(const RomBlock& name) {
    const auto end = std::find(name.unpacked.begin(), name.unpacked.end(), std::uint8_t{0});
    return {name.unpacked.begin(), end};
}

// The prefix of the line whose text starts at `textStart`, as written ("[F1 A3]").
std::string linePrefix(std::span<const std::uint8_t> data, std::size_t textStart) {
    const std::size_t start = textStart - kNameLinePrefixBytes;
    std::size_t end = std::min(textStart, data.size());
    while (end > start && (data[end - 1] == ' ' || data[end - 1] == '\r' || data[end - 1] == '\n')) --end;
    return std::string(reinterpret_cast<const char*>(data.data()) + start, end - start);
}

}  // namespace

std::string nameNumberLabel(int number) {
    const auto n = static_cast<unsigned>(number);
    return formatText(std::string("[%X %X%X]"), 0xF0 + n / 256, n % 256 / 16, n % 16);
}

FileDialogRequest nameListSaveRequest() {
    FileDialogRequest request = fileDialogRequest("txt", textExportFilterUtf8("名前リスト"));
    request.askBeforeOverwrite = true;
    return request;
}

FileDialogRequest nameListOpenRequest() {
    FileDialogRequest request = nameListRequest();
    request.mustExist = true;
    return request;
}

std::vector<std::uint8_t> nameListBytes(std::span<const RomBlock> names) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t n = 0; n < names.size(); ++n) {
        // The prefix is the name's reference code as messages show it.
        const std::string prefix = nameNumberLabel(static_cast<int>(n)) + " ";
        bytes.insert(bytes.end(), prefix.begin(), prefix.end());
        const auto text = displayText(names[n]);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

ImportOutcome importNameListBytes(const CharTables& tables, std::span<RomBlock> names,
                                  std::span<const std::uint8_t> data) {
    ImportOutcome outcome;
    const CharCodeIndex characters(tables);
    std::size_t position = kNameLinePrefixBytes;
    for (std::size_t n = 0; n < names.size(); ++n) {
        // A line needs its whole prefix; a file that ends sooner has no more names.
        if (position > data.size()) break;
        auto consumed = encodeNameString(tables, names, static_cast<int>(n), data.subspan(position), &characters);
        if (!consumed) {
            outcome.status = placedAt(consumed.failure(), position, linePrefix(data, position));
            return outcome;
        }
        ++outcome.itemsImported;
        position += static_cast<std::size_t>(std::max(*consumed, 0)) + kNameLinePrefixBytes;
    }
    return outcome;
}

}  // namespace zelm
