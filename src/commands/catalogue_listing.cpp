/*
 * Builds the rows for the catalogue's names and messages and decides whether a row fits a search
 * query. Both listings go through the catalogue in index order, so a row's number is its index,
 * and each row also carries a label, its text as UTF-8 and a line number counted from 1. Names
 * take one line each, while message lines are added up from the texts before them.
 */
#include "commands/catalogue_listing.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/cp932.h"
#include "text/message_file.h"
#include "text/name_list.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

// Line breaks as an editor counts them: CR LF, a lone LF and a lone CR.
int lineBreaks(std::string_view text) {
    int breaks = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n') {
            ++breaks;
        } else if (text[at] == '\r') {
            ++breaks;
            // Skipping the LF makes CR LF one break, while the end mark's CR LF CR still counts as
            // two.
            if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
        }
    }
    return breaks;
}

std::string lowerAscii(std::string text) {
    // The unsigned char parameter is needed because std::tolower does not accept negative values,
    // which UTF-8 bytes above 0x7F can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool parsesAs(std::string_view digits, int base, int number) {
    if (digits.empty()) return false;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The number must take up the whole string: "12x" fails, and so does a value too large for
    // int.
    return error == std::errc() && end == digits.data() + digits.size() && value == number;
}

}  // namespace

std::vector<ListedEntry> listNames(const EditorState& state) {
    std::vector<ListedEntry> entries;
    entries.reserve(state.catalogue.nameBlocks.size());
    for (std::size_t n = 0; n < state.catalogue.nameBlocks.size(); ++n) {
        const auto& unpacked = state.catalogue.nameBlocks[n].unpacked;
        // A name ends at its first zero byte, or at the end of the block if it has none.
        const auto end = std::find(unpacked.begin(), unpacked.end(), std::uint8_t{0});
        const int number = static_cast<int>(n);
        entries.push_back({number, nameNumberLabel(number), utf8FromCp932(std::string(unpacked.begin(), end)),
                           number + 1});
    }
    return entries;
}

std::vector<ListedEntry> listMessages(const EditorState& state) {
    // Each entry of the file is its header line, its text and the end mark
    // "//" CR LF CR, whose lone CR ends one more line.
    constexpr int kHeaderAndEndMarkBreaks = 1 + 2;
    std::vector<ListedEntry> entries;
    const auto texts = state.catalogue.textBlocks();
    entries.reserve(texts.size());
    int line = 1;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int number = static_cast<int>(i);
        auto text = decodeMessageText(state.charTables, texts, number, state.catalogue.nameBlocks);
        // A message that cannot be decoded keeps its row with empty text, so numbers stay equal to
        // indexes.
        const std::string shown = text ? *text : std::string();
        entries.push_back({number, messageNumberLabel(number), utf8FromCp932(shown), line});
        line += kHeaderAndEndMarkBreaks + lineBreaks(shown);
    }
    return entries;
}

bool entryMatches(const ListedEntry& entry, const std::string& query) {
    if (query.empty()) return true;
    const std::string wanted = lowerAscii(query);
    if (lowerAscii(entry.text).find(wanted) != std::string::npos) return true;
    if (lowerAscii(entry.label).find(wanted) != std::string::npos) return true;
    std::string_view digits = wanted;
    if (digits.starts_with("0x")) return parsesAs(digits.substr(2), 16, entry.number);
    // Bare digits are tried in both bases: "10" fits numbers 16 and 10, while "0x10" fits only
    // number 16.
    return parsesAs(digits, 16, entry.number) || parsesAs(digits, 10, entry.number);
}

}  // namespace zelm
