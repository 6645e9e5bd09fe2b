#pragma once
// The one place for the console's 4-bits-per-pixel planar tile: 32 bytes for
// 8 x 8 pixels. Row y keeps bit plane 0 in byte 2y, plane 1 in 2y + 1, plane 2
// in 16 + 2y and plane 3 in 17 + 2y; pixel x is bit 7 - x of each, and its
// colour number is plane 0 + 2 * plane 1 + 4 * plane 2 + 8 * plane 3.

#include <array>
#include <cstdint>
#include <span>

namespace zelm {

inline constexpr int kTileSide = 8;
inline constexpr int kTileBytes = 32;

// Colour numbers 0 to 15, row by row from the top left.
using TilePixels = std::array<std::uint8_t, kTileSide * kTileSide>;

constexpr std::uint8_t tileColourNumber(std::span<const std::uint8_t, kTileBytes> tile, int x, int y) {
    const int bit = 7 - x;
    auto plane = [&](int byte) { return (tile[static_cast<std::size_t>(byte)] >> bit) & 1; };
    return static_cast<std::uint8_t>(plane(2 * y) | (plane(2 * y + 1) << 1) | (plane(16 + 2 * y) << 2) |
                                     (plane(17 + 2 * y) << 3));
}

constexpr TilePixels decodeTile(std::span<const std::uint8_t, kTileBytes> tile) {
    TilePixels pixels{};
    for (int y = 0; y < kTileSide; ++y) {
        for (int x = 0; x < kTileSide; ++x) pixels[static_cast<std::size_t>(y * kTileSide + x)] = tileColourNumber(tile, x, y);
    }
    return pixels;
}

}  // namespace zelm
