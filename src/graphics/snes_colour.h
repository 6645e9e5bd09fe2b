#pragma once
// The one place for the console's colour rule: a 16-bit little-endian word with
// 5 bits each of red (bits 0-4), green (5-9) and blue (10-14). Exchange files
// hold 8-bit components, each field shifted left by 3; going back drops the low
// three bits of each component. Bit 15 is ignored on the way out and 0 on the
// way back.

#include <cstddef>
#include <cstdint>
#include <span>

namespace zelm {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb rgbFromSnesColour(std::uint16_t colour) {
    return Rgb{static_cast<std::uint8_t>((colour & 0x1F) << 3), static_cast<std::uint8_t>(((colour >> 5) & 0x1F) << 3),
               static_cast<std::uint8_t>(((colour >> 10) & 0x1F) << 3)};
}

constexpr std::uint16_t snesColourFromRgb(Rgb rgb) {
    return static_cast<std::uint16_t>(((rgb.blue >> 3) << 10) + ((rgb.green >> 3) << 5) + (rgb.red >> 3));
}

// Colour `index` of a little-endian colour list; colours the list does not
// hold read as 0, so a short record never reads past its buffer.
constexpr std::uint16_t snesColourAt(std::span<const std::uint8_t> colours, std::size_t index) {
    const std::size_t at = 2 * index;
    if (at + 2 > colours.size()) return 0;
    return static_cast<std::uint16_t>(colours[at] | (colours[at + 1] << 8));
}

// Stores colour `index`, low byte first; the caller sizes the list.
constexpr void putSnesColour(std::span<std::uint8_t> colours, std::size_t index, std::uint16_t colour) {
    colours[2 * index] = static_cast<std::uint8_t>(colour & 0xFF);
    colours[2 * index + 1] = static_cast<std::uint8_t>(colour >> 8);
}

}  // namespace zelm
