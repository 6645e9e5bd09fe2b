#include "text/message_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "codec/side_by_side.h"

#include "base/cp932.h"
#include "base/messages.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

// The first five bytes of "//\r\n\r\n\r\n": the next header follows the lone CR.
constexpr std::array<std::uint8_t, 5> kEntryEndMark = {'/', '/', '\r', '\n', '\r'};

FileDialogRequest messageFileRequest(std::string_view filterUtf8) {
    return fileDialogRequest("txt", filterUtf8);
}

// The position of the next "##" at or after `from`, or data.size() when none.
std::size_t findEntryStart(std::span<const std::uint8_t> data, std::size_t from) {
    for (std::size_t at = from; at + 1 < data.size(); ++at) {
        if (data[at] == '#' && data[at + 1] == '#') return at;
    }
    return data.size();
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

FileDialogRequest messageFileSaveRequest() {
    FileDialogRequest request = messageFileRequest(textExportFilterUtf8("テキスト集"));
    request.askBeforeOverwrite = true;
    return request;
}

FileDialogRequest messageFileOpenRequest() {
    FileDialogRequest request = messageFileRequest("テキスト(*.txt)|*.txt|全て(*.*)|*.*||");
    request.mustExist = true;
    return request;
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
    // The entries are read in turn (each starts where the last one ended),
    // packed side by side (each against the unchanging dictionary alone), and
    // taken in order up to the first refusal of either step.
    ImportOutcome outcome;
    const CharCodeIndex characters(tables);
    std::vector<std::vector<std::uint8_t>> codes;
    codes.reserve(texts.size());
    Status readRefusal;
    std::size_t position = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        position = findEntryStart(data, position);
        if (position == data.size()) break;  // no further entry
        auto encoded = encodeMessageCodes(tables, static_cast<int>(i), data.subspan(position), &characters);
        if (!encoded) {
            readRefusal = placedAt(encoded.failure(), position, headerLine(data, position));
            break;
        }
        codes.push_back(std::move(encoded->codes));
        position = std::min(data.size(), position + static_cast<std::size_t>(std::max(encoded->consumed, 0)));
    }

    const MatchIndex* index = messageDictionaryIndex(cache, rom);
    std::vector<std::optional<Result<RomBlock>>> packed(codes.size());
    forEachSideBySide(codes.size(), [&](std::size_t i) {
        packed[i].emplace(packMessageCodes(rom, texts[i], static_cast<int>(i), std::move(codes[i]), index));
    });
    for (std::size_t i = 0; i < packed.size(); ++i) {
        Result<RomBlock>& record = *packed[i];
        if (!record) {
            outcome.status = record.status();
            return outcome;
        }
        texts[i] = std::move(*record);
        ++outcome.itemsImported;
    }
    outcome.status = readRefusal;
    return outcome;
}

}  // namespace zelm
