#pragma once
// What counts as a typo of a word: the one rule behind "did you mean" in a
// change script's keywords and in the batch command's words and options.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelm {

// Whether `a` is `b` with one element inserted, deleted or changed, two
// neighbours swapped, or none. Elements are whatever a character is for the
// caller: a byte, or a string holding one Shift-JIS character.
template <typename Sequence>
bool withinOneEdit(const Sequence& a, const Sequence& b) {
    if (a.size() == b.size()) {
        std::vector<std::size_t> differ;
        for (std::size_t i = 0; i < a.size() && differ.size() <= 2; ++i) {
            if (a[i] != b[i]) differ.push_back(i);
        }
        if (differ.size() <= 1) return true;
        return differ.size() == 2 && differ[1] == differ[0] + 1 && a[differ[0]] == b[differ[1]] &&
               a[differ[1]] == b[differ[0]];
    }
    const Sequence& shorter = a.size() < b.size() ? a : b;
    const Sequence& longer = a.size() < b.size() ? b : a;
    if (longer.size() != shorter.size() + 1) return false;
    std::size_t i = 0;
    while (i < shorter.size() && shorter[i] == longer[i]) ++i;
    return std::equal(std::next(shorter.begin(), static_cast<std::ptrdiff_t>(i)), shorter.end(),
                      std::next(longer.begin(), static_cast<std::ptrdiff_t>(i) + 1));
}

// The first of `words` that `typed` misspells by one edit, if any; a word
// typed right is no typo.
inline std::optional<std::string> wordMeant(std::string_view typed, std::span<const std::string> words) {
    if (typed.empty() || std::find(words.begin(), words.end(), typed) != words.end()) return std::nullopt;
    for (const std::string& word : words) {
        if (withinOneEdit(typed, std::string_view(word))) return word;
    }
    return std::nullopt;
}

}  // namespace zelm
