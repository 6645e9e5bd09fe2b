#include "commands/catalogue_listing.h"

#include <algorithm>
#include <charconv>

#include "base/cp932.h"
#include "codec/side_by_side.h"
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

// Half-width katakana U+FF61 to U+FF9F as their full-width forms.
constexpr char32_t kFullWidthOfHalfWidth[] = {
    U'。', U'「', U'」', U'、', U'・', U'ヲ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ャ', U'ュ', U'ョ', U'ッ', U'ー',
    U'ア', U'イ', U'ウ', U'エ', U'オ', U'カ', U'キ', U'ク', U'ケ', U'コ', U'サ', U'シ', U'ス', U'セ', U'ソ', U'タ',
    U'チ', U'ツ', U'テ', U'ト', U'ナ', U'ニ', U'ヌ', U'ネ', U'ノ', U'ハ', U'ヒ', U'フ', U'ヘ', U'ホ', U'マ', U'ミ',
    U'ム', U'メ', U'モ', U'ヤ', U'ユ', U'ヨ', U'ラ', U'リ', U'ル', U'レ', U'ロ', U'ワ', U'ン', U'゛', U'゜'};

bool inHaRow(char32_t kana) { return kana >= U'ハ' && kana <= U'ホ' && (kana - U'ハ') % 3 == 0; }

// The katakana that a voiced mark turns into the next code point (カ to ガ).
bool takesVoicedMark(char32_t kana) {
    return (kana >= U'カ' && kana <= U'チ' && (kana - U'カ') % 2 == 0) || kana == U'ツ' || kana == U'テ' ||
           kana == U'ト' || inHaRow(kana);
}

// Small kana (hiragana, after the katakana have become hiragana) and their
// large forms.
char32_t largeKana(char32_t kana) {
    switch (kana) {
        case U'ぁ': case U'ぃ': case U'ぅ': case U'ぇ': case U'ぉ': case U'っ': case U'ゃ': case U'ゅ': case U'ょ':
        case U'ゎ':
            return kana + 1;
        case U'ゕ': return U'か';
        case U'ゖ': return U'け';
        default: return kana;
    }
}

// The code points of `utf8`, each with the offset of its first byte.
void decodeUtf8(std::string_view utf8, std::u32string& points, std::vector<std::size_t>& offsets) {
    points.reserve(utf8.size());
    offsets.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && at + static_cast<std::size_t>(k) < utf8.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[at + static_cast<std::size_t>(k)]) & 0x3F);
        }
        points.push_back(c);
        offsets.push_back(at);
        at = std::min(at + static_cast<std::size_t>(length), utf8.size());
    }
}

}  // namespace

// Full-width letters, digits and signs as ASCII, the ideographic space as a
// space, half-width katakana as full-width (with a following voiced mark
// joined to its kana), katakana as hiragana, small kana as large ones and
// ASCII letters in lower case. So "king" finds "ｋｉｎｇ", and "ｶﾞｯｺｳ" finds
// "がっこう".
FoldedText foldedForSearch(std::string_view utf8) {
    FoldedText folded;
    std::u32string text;
    std::vector<std::size_t> offsets;
    decodeUtf8(utf8, text, offsets);
    folded.text.reserve(text.size());
    folded.origin.reserve(text.size() + 1);
    char32_t katakana = 0;  // the last character, while it is a katakana before hiragana folding
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
        if (c == 0x3000) c = U' ';
        if (c >= 0xFF61 && c <= 0xFF9F) c = kFullWidthOfHalfWidth[c - 0xFF61];
        if ((c == U'゛' || c == U'゜') && katakana != 0) {
            const bool joins = c == U'゛' ? takesVoicedMark(katakana) || katakana == U'ウ' : inHaRow(katakana);
            if (joins) {
                folded.text.back() = katakana == U'ウ' ? U'ゔ' : folded.text.back() + (c == U'゛' ? 1 : 2);
                katakana = 0;
                continue;
            }
        }
        katakana = c >= U'ァ' && c <= U'ヶ' ? c : 0;
        if (katakana != 0) c -= 0x60;
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
        folded.text.push_back(largeKana(c));
        folded.origin.push_back(offsets[i]);
    }
    folded.origin.push_back(utf8.size());
    return folded;
}

std::vector<std::pair<std::size_t, std::size_t>> foldedMatches(const FoldedText& text, std::u32string_view wanted) {
    std::vector<std::pair<std::size_t, std::size_t>> matches;
    if (wanted.empty()) return matches;
    for (std::size_t at = text.text.find(wanted); at != std::u32string::npos;
         at = text.text.find(wanted, at + wanted.size())) {
        matches.emplace_back(text.origin[at], text.origin[at + wanted.size()]);
    }
    return matches;
}

namespace {

std::optional<int> numberIn(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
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
    const auto texts = state.catalogue.textBlocks();
    std::vector<ListedEntry> entries(texts.size());
    std::vector<int> breaks(texts.size());
    // Each message decodes on its own; the lines add up after.
    forEachSideBySide(texts.size(), [&](std::size_t i) {
        const int number = static_cast<int>(i);
        auto text = decodeMessageText(state.charTables, texts, number, state.catalogue.nameBlocks);
        const std::string shown = text ? *text : std::string();
        breaks[i] = lineBreaks(shown);
        entries[i] = {number, messageNumberLabel(number), utf8FromCp932(shown), 0};
    });
    int line = 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].exportLine = line;
        line += kHeaderAndEndMarkBreaks + breaks[i];
    }
    return entries;
}

bool entryMatches(const ListedEntry& entry, const std::string& query) {
    return EntryQuery(query).matches(searchableEntry(entry));
}

SearchableEntry searchableEntry(const ListedEntry& entry) {
    return {entry.number, foldedForSearch(entry.text).text, foldedForSearch(entry.label).text};
}

EntryQuery::EntryQuery(std::string_view query) : wanted_(foldedForSearch(query).text) {
    // A number is plain ASCII once folded: "１Ａ３" is 1A3.
    std::string digits;
    for (const char32_t c : wanted_) {
        if (c >= 0x80) return;
        digits.push_back(static_cast<char>(c));
    }
    std::string_view number = digits;
    if (number.starts_with("0x")) {
        hexadecimal_ = numberIn(number.substr(2), 16);
    } else {
        hexadecimal_ = numberIn(number, 16);
        decimal_ = numberIn(number, 10);
    }
}

bool EntryQuery::matches(const SearchableEntry& entry) const {
    if (wanted_.empty()) return true;
    if (entry.text.find(wanted_) != std::u32string::npos) return true;
    if (entry.label.find(wanted_) != std::u32string::npos) return true;
    return entry.number == hexadecimal_ || entry.number == decimal_;
}

}  // namespace zelm
