#include "text/message_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "codec/side_by_side.h"

#include "base/cp932.h"
#include "base/messages.h"
#include "text/text_codec.h"
#include "text/text_messages.h"

namespace zelm {
namespace {

// The first five bytes of "//\r\n\r\n\r\n": the next header follows the lone CR.
constexpr std::array<std::uint8_t, 5> kEntryEndMark = {'/', '/', '\r', '\n', '\r'};

// The position of the next "##" at or after `from`, or data.size() when none.
std::size_t findEntryStart(std::span<const std::uint8_t> data, std::size_t from) {
    for (std::size_t at = from; at + 1 < data.size(); ++at) {
        if (data[at] == '#' && data[at + 1] == '#') return at;
    }
    return data.size();
}

bool isHexDigit(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "##No.HH HH" and the line end, digits of either case; the numbers
// themselves are never read.
bool isEntryHeader(std::span<const std::uint8_t> data, std::size_t at) {
    constexpr std::string_view kForm = "##No.HH HH";
    if (at + kForm.size() >= data.size()) return false;
    for (std::size_t k = 0; k < kForm.size(); ++k) {
        const std::uint8_t c = data[at + k];
        if (kForm[k] == 'H' ? !isHexDigit(c) : c != static_cast<std::uint8_t>(kForm[k])) return false;
    }
    const std::uint8_t end = data[at + kForm.size()];
    return end == '\r' || end == '\n';
}

int lineOf(std::span<const std::uint8_t> data, std::size_t at) { return placeInText(data, at).line; }

// One entry of the file: from its first "#" through its "//".
struct Entry {
    std::size_t begin;
    std::size_t end;
};

// The entries in the order of their "##" marks. An entry whose header is not
// "##No.HH HH" is refused, and so is a file of other than `expected` entries:
// a deleted or added entry would shift every later message. An entry runs to
// the first "//"; the encoder refuses any other "/" in it.
int hexValue(std::uint8_t c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The number a header gives: ##No.01 2A gives 0x12A.
int headerNumber(std::span<const std::uint8_t> data, std::size_t at) {
    return hexValue(data[at + 5]) << 12 | hexValue(data[at + 6]) << 8 | hexValue(data[at + 8]) << 4 |
           hexValue(data[at + 9]);
}

std::string headerLine(std::span<const std::uint8_t> data, std::size_t start);

Result<std::vector<Entry>> entriesOf(std::span<const std::uint8_t> data, std::size_t expected) {
    std::vector<Entry> entries;
    std::vector<int> numbers;  // for telling which entry is missing or extra
    std::size_t at = 0;
    while ((at = findEntryStart(data, at)) < data.size()) {
        if (!isEntryHeader(data, at)) return Failure{messageHeaderMessage(lineOf(data, at)), at, headerLine(data, at)};
        numbers.push_back(headerNumber(data, at));
        std::size_t end = at;
        while (end + 1 < data.size() && !(data[end] == '/' && data[end + 1] == '/')) ++end;
        end = std::min(end + 2, data.size());  // a missing "//" is the encoder's to report
        entries.push_back({at, end});
        at = end;
    }
    if (entries.size() != expected) {
        CountFault fault = countFault(NumberedFile::MessageFile, numbers, static_cast<int>(expected));
        if (fault.at >= entries.size()) return Failure{std::move(fault.message), data.size()};
        const std::size_t begin = entries[fault.at].begin;
        return Failure{std::move(fault.message), begin, headerLine(data, begin)};
    }
    return entries;
}

// The header line of the entry at `start`, as written ("##No.01 2A").
std::string headerLine(std::span<const std::uint8_t> data, std::size_t start) {
    std::size_t end = start;
    while (end < data.size() && data[end] != '\r' && data[end] != '\n') ++end;
    while (end > start && data[end - 1] == ' ') --end;
    return std::string(reinterpret_cast<const char*>(data.data()) + start, end - start);
}

}  // namespace

std::string messageNumberLabel(int number) {
    const auto i = static_cast<unsigned>(number);
    return formatText(std::string("##No.%X%X %X%X"), i >> 12 & 0xF, i >> 8 & 0xF, i >> 4 & 0xF, i & 0xF);
}

Result<std::vector<std::uint8_t>> messageFileBytes(const CharTables& tables, std::span<const RomBlock> texts,
                                                   std::span<const RomBlock> names) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto text = decodeMessageText(tables, texts, static_cast<int>(i), names);
        if (!text) return text.failure();
        const std::string header = messageNumberLabel(static_cast<int>(i)) + "\n";
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.insert(bytes.end(), text->begin(), text->end());
        bytes.insert(bytes.end(), kEntryEndMark.begin(), kEntryEndMark.end());
    }
    return bytes;
}

ImportOutcome importMessageFileBytes(const RomImage& rom, const CharTables& tables, std::span<RomBlock> texts,
                                     std::span<const std::uint8_t> data, MatchIndexCache* cache) {
    // Each entry is read and packed on its own (against the unchanging
    // dictionary alone), side by side; the results are taken only when every
    // entry was read and packed.
    const auto entries = entriesOf(data, texts.size());
    if (!entries) return {0, entries.status()};
    ImportOutcome outcome;
    const CharCodeIndex characters(tables);
    const MatchIndex* index = messageDictionaryIndex(cache, rom);
    std::vector<std::optional<Failure>> readRefusals(texts.size());
    std::vector<std::optional<Result<RomBlock>>> packed(texts.size());
    forEachSideBySide(texts.size(), [&](std::size_t i) {
        const Entry& entry = (*entries)[i];
        auto encoded = encodeMessageCodes(tables, static_cast<int>(i),
                                          data.subspan(entry.begin, entry.end - entry.begin), &characters);
        if (!encoded) {
            readRefusals[i].emplace(encoded.failure());
            return;
        }
        packed[i].emplace(packMessageCodes(rom, texts[i], static_cast<int>(i), std::move(encoded->codes), index));
    });
    // Every entry is read before any changes: one run reports every fault
    // of the file, in file order, and a refusal leaves the messages as they were.
    FaultList faults;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (readRefusals[i]) {
            const std::size_t begin = (*entries)[i].begin;
            faults.add(placedAt(std::move(*readRefusals[i]), begin, headerLine(data, begin)));
        } else if (!*packed[i]) {
            const std::size_t begin = (*entries)[i].begin;
            faults.add(placedAt(packed[i]->failure(), begin, headerLine(data, begin)));
        }
    }
    if (!faults.empty()) return {0, std::move(faults).failure()};
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = std::move(**packed[i]);
    outcome.itemsImported = static_cast<int>(texts.size());
    return outcome;
}

}  // namespace zelm
