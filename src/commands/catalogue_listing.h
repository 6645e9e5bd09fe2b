#pragma once
// The names and messages as a viewer lists them: each entry's number as the
// exchange files write it, its display text in UTF-8 and the line where it
// stands in a fresh export of its file.

#include <string>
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

// Whether `entry` matches what was typed into a search field (UTF-8): its
// text or its label holds `query`, alike in full-width and half-width forms,
// in katakana and hiragana, in small and large kana and in the case of
// letters, or `query` is the entry's number in hexadecimal ("1a3", "0x1A3")
// or decimal.
// An empty query matches every entry.
bool entryMatches(const ListedEntry& entry, const std::string& query);

}  // namespace zelm
