#pragma once
// The names and messages as a viewer lists them: each entry's number as the
// exchange files write it, its display text in UTF-8 and the line where it
// stands in a fresh export of its file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/editor_state.h"

namespace zelm {

struct ListedEntry {
    int number = 0;
    std::string label;  // "[F1 A3]", "##No.01 2A"
    std::string text;   // the display text (UTF-8), name references shown with the name
    int exportLine = 0; // 1-based line of the entry (a message's header) in a fresh export
};

std::vector<ListedEntry> listNames(const EditorState& state);
std::vector<ListedEntry> listMessages(const EditorState& state);

// A text as a search compares it: width forms, katakana and hiragana, small
// and large kana and the case of letters alike (the rule every search of the
// program folds by). `origin` gives, for each folded character, the offset
// in the UTF-8 text of the character it came from, and one more entry, the
// text's size.
struct FoldedText {
    std::u32string text;
    std::vector<std::size_t> origin;
};
FoldedText foldedForSearch(std::string_view utf8);

// Where `wanted` (folded) stands in `text`, without overlaps: the UTF-8 byte
// range of each match in the text that was folded.
std::vector<std::pair<std::size_t, std::size_t>> foldedMatches(const FoldedText& text, std::u32string_view wanted);

// Whether `entry` matches what was typed into a search field (UTF-8): its
// text or its label holds `query`, alike in full-width and half-width forms,
// in katakana and hiragana, in small and large kana and in the case of
// letters, or `query` is the entry's number in hexadecimal ("1a3", "0x1A3")
// or decimal.
// An empty query matches every entry.
bool entryMatches(const ListedEntry& entry, const std::string& query);

// The same for a list searched again and again: each entry folded once, each
// query folded once for every entry.
struct SearchableEntry {
    int number = 0;
    std::u32string text;   // folded
    std::u32string label;  // folded
};
SearchableEntry searchableEntry(const ListedEntry& entry);

class EntryQuery {
public:
    explicit EntryQuery(std::string_view query);
    bool matches(const SearchableEntry& entry) const;
    bool empty() const { return wanted_.empty(); }

private:
    std::u32string wanted_;
    std::optional<int> hexadecimal_;  // the number the query names, if it reads as one
    std::optional<int> decimal_;
};

}  // namespace zelm
