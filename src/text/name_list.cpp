#include "text/name_list.h"

#include <algorithm>

#include "base/cp932.h"
#include "base/messages.h"
#include "text/text_codec.h"
#include "text/text_messages.h"

namespace zelm {
namespace {

// A name record's display text: its unpacked bytes up to the NUL.
std::span<const std::uint8_t> displayText(const RomBlock& name) {
    const auto end = std::find(name.unpacked.begin(), name.unpacked.end(), std::uint8_t{0});
    return {name.unpacked.begin(), end};
}

bool isHexDigit(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "[FH HH] ", digits of either case; the numbers themselves are never read.
bool isNamePrefix(std::span<const std::uint8_t> data, std::size_t at) {
    if (at + kNameLinePrefixBytes > data.size()) return false;
    const auto b = data.subspan(at, kNameLinePrefixBytes);
    return b[0] == '[' && (b[1] == 'F' || b[1] == 'f') && isHexDigit(b[2]) && b[3] == ' ' && isHexDigit(b[4]) &&
           isHexDigit(b[5]) && b[6] == ']' && b[7] == ' ';
}

bool isLineEndByte(std::uint8_t c) { return c == '\r' || c == '\n'; }

int hexValue(std::uint8_t c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The number a prefix gives: [F1 A3] gives 0x1A3.
int prefixNumber(std::span<const std::uint8_t> data, std::size_t at) {
    return hexValue(data[at + 2]) * 256 + hexValue(data[at + 4]) * 16 + hexValue(data[at + 5]);
}

std::string linePrefix(std::span<const std::uint8_t> data, std::size_t textStart);

// Where each line's name text starts. A line whose prefix is not "[FH HH] "
// is refused, and so is a file of other than `expected` lines: a deleted or
// added line would shift every later name. Blank lines at the very end do not
// count.
Result<std::vector<std::size_t>> nameTextStarts(std::span<const std::uint8_t> data, std::size_t expected) {
    std::vector<std::size_t> starts;
    std::vector<int> numbers;  // for telling which line is missing or extra
    std::size_t at = 0;
    while (at < data.size()) {
        if (std::all_of(data.begin() + static_cast<std::ptrdiff_t>(at), data.end(), isLineEndByte)) break;
        if (!isNamePrefix(data, at)) return Failure{namePrefixMessage(static_cast<int>(starts.size()) + 1), at};
        numbers.push_back(prefixNumber(data, at));
        starts.push_back(at + kNameLinePrefixBytes);
        at = std::find_if(data.begin() + static_cast<std::ptrdiff_t>(at), data.end(), isLineEndByte) - data.begin();
        if (at < data.size() && data[at] == '\r') ++at;
        if (at < data.size() && data[at] == '\n') ++at;
    }
    if (starts.size() != expected) {
        CountFault fault = countFault(NumberedFile::NameList, numbers, static_cast<int>(expected));
        if (fault.at >= starts.size()) return Failure{std::move(fault.message), at};
        const std::size_t textStart = starts[fault.at];
        return Failure{std::move(fault.message), textStart - kNameLinePrefixBytes, linePrefix(data, textStart)};
    }
    return starts;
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
    const auto starts = nameTextStarts(data, names.size());
    if (!starts) return {0, starts.status()};
    // Every name is read before any changes, so that one run reports every
    // fault of the file and a refusal leaves the names as they were.
    const CharCodeIndex characters(tables);
    std::vector<RomBlock> read(names.begin(), names.end());
    FaultList faults;
    for (std::size_t n = 0; n < names.size(); ++n) {
        auto consumed = encodeNameString(tables, read, static_cast<int>(n), data.subspan((*starts)[n]), &characters);
        if (!consumed) faults.add(placedAt(consumed.failure(), (*starts)[n], linePrefix(data, (*starts)[n])));
    }
    if (!faults.empty()) return {0, std::move(faults).failure()};
    std::move(read.begin(), read.end(), names.begin());
    return {static_cast<int>(names.size()), Status::success()};
}

}  // namespace zelm
