#pragma once
// The full-width form of a half-width character, as the character tables hold
// them: the tables have Ａ, ０ and ア, never A, 0 or ｱ. For the hints of
// messages and for reading keywords that were typed half-width.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zelm {

// The half-width character that starts at `at` in CP932 text (a printable
// ASCII character, or a half-width katakana with its sound mark when one
// follows) in full-width CP932, and how many bytes it took; nothing for any
// other byte.
struct FullWidth {
    std::string cp932;
    std::size_t length = 0;
};
std::optional<FullWidth> fullWidthAt(std::span<const std::uint8_t> text, std::size_t at);

// CP932 text with every half-width character full-width and every ASCII
// letter upper case (full-width too): the form in which two spellings of a
// keyword compare equal.
std::string foldedWidthAndCase(std::span<const std::uint8_t> text);

}  // namespace zelm
