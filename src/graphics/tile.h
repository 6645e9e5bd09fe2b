#pragma once
// The one place for the console's 4-bits-per-pixel planar tile: 32 bytes for
// 8 x 8 pixels. Row y keeps bit plane 0 in byte 2y, plane 1 in 2y + 1, plane 2
// in 16 + 2y and plane 3 in 17 + 2y; pixel x is bit 7 - x of each, and its
// colour number is plane 0 + 2 * plane 1 + 4 * plane 2 + 8 * plane 3.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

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

constexpr std::array<std::uint8_t, kTileBytes> tileFromPixels(const TilePixels& pixels) {
    std::array<std::uint8_t, kTileBytes> tile{};
    for (int y = 0; y < kTileSide; ++y) {
        for (int x = 0; x < kTileSide; ++x) {
            const int n = pixels[static_cast<std::size_t>(y * kTileSide + x)];
            const auto bit = static_cast<std::uint8_t>(0x80 >> x);
            auto put = [&](int byte, int weight) {
                if (n & weight) tile[static_cast<std::size_t>(byte)] |= bit;
            };
            put(2 * y, 1);
            put(2 * y + 1, 2);
            put(16 + 2 * y, 4);
            put(17 + 2 * y, 8);
        }
    }
    return tile;
}

// A byte of one bit plane spread over the eight pixels of its row: bit
// 7 - x becomes bit 0 of pixel x's byte, in the order the bytes lie in
// memory, so that a row's four planes make its eight colour numbers at once.
inline constexpr std::array<std::uint64_t, 256> kPlaneSpread = [] {
    std::array<std::uint64_t, 256> spread{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (int x = 0; x < kTileSide; ++x) {
            const int lane = std::endian::native == std::endian::little ? x : kTileSide - 1 - x;
            if (byte & (0x80u >> x)) spread[byte] |= std::uint64_t{1} << (8 * lane);
        }
    }
    return spread;
}();

// Draws a tile's colour numbers at `at`, its rows `stride` bytes apart.
inline void drawTile(std::span<const std::uint8_t, kTileBytes> tile, std::uint8_t* at, std::size_t stride) {
    for (int y = 0; y < kTileSide; ++y, at += stride) {
        const auto plane = [&](int byte) { return kPlaneSpread[tile[static_cast<std::size_t>(byte)]]; };
        const std::uint64_t row = plane(2 * y) | plane(2 * y + 1) << 1 | plane(16 + 2 * y) << 2 | plane(17 + 2 * y) << 3;
        std::memcpy(at, &row, sizeof row);
    }
}

// Draws a picture tilesWide x tilesHigh tiles large, stored tile after tile,
// row by row from the top left (a face, a unit graphic), as colour numbers at
// `at`, its rows `stride` bytes apart; bytes the record lacks read as 0.
inline void drawPicture(std::span<const std::uint8_t> tiles, int tilesWide, int tilesHigh, std::uint8_t* at,
                        std::size_t stride) {
    for (int t = 0; t < tilesWide * tilesHigh; ++t) {
        const auto from = static_cast<std::size_t>(kTileBytes * t);
        std::array<std::uint8_t, kTileBytes> tile{};
        if (from + kTileBytes <= tiles.size()) {
            std::memcpy(tile.data(), tiles.data() + from, kTileBytes);
        } else if (from < tiles.size()) {
            std::memcpy(tile.data(), tiles.data() + from, tiles.size() - from);
        }
        drawTile(tile, at + kTileSide * (static_cast<std::size_t>(t / tilesWide) * stride + t % tilesWide), stride);
    }
}

// The same picture as colour numbers row by row.
inline std::vector<std::uint8_t> picturePixels(std::span<const std::uint8_t> tiles, int tilesWide, int tilesHigh) {
    const auto width = static_cast<std::size_t>(kTileSide * tilesWide);
    std::vector<std::uint8_t> pixels(width * static_cast<std::size_t>(kTileSide * tilesHigh), 0);
    drawPicture(tiles, tilesWide, tilesHigh, pixels.data(), width);
    return pixels;
}

// The inverse: colour numbers (0 to 15) of such a picture back to its tiles.
inline std::vector<std::uint8_t> pictureTiles(std::span<const std::uint8_t> pixels, int tilesWide, int tilesHigh) {
    const int width = kTileSide * tilesWide;
    std::vector<std::uint8_t> tiles;
    tiles.reserve(static_cast<std::size_t>(kTileBytes * tilesWide * tilesHigh));
    for (int t = 0; t < tilesWide * tilesHigh; ++t) {
        TilePixels tilePixels{};
        for (int y = 0; y < kTileSide; ++y) {
            for (int x = 0; x < kTileSide; ++x) {
                const int at = (kTileSide * (t / tilesWide) + y) * width + kTileSide * (t % tilesWide) + x;
                tilePixels[static_cast<std::size_t>(y * kTileSide + x)] = pixels[static_cast<std::size_t>(at)];
            }
        }
        const auto tile = tileFromPixels(tilePixels);
        tiles.insert(tiles.end(), tile.begin(), tile.end());
    }
    return tiles;
}

}  // namespace zelm
