/*
 * Checks how SNES colours convert to and from 8-bit components, and how planar tiles decode into
 * colour numbers from 0 to 15. Hand-worked values fix the layout first; then wider sweeps, over
 * all 15-bit colours and over repeatable pseudo-random tiles, check that the conversions agree
 * with each other. The tile decoder is compared with an encoder written here, and once it is tied
 * down that way it serves as the reference for drawing whole pictures.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/snes_colour.h"
#include "graphics/tile.h"

namespace zelm {
namespace {

struct ColourCase {
    std::uint16_t colour;
    Rgb rgb;
};

TEST(SnesColour, ConvertsToComponents) {
    // Red sits in bits 0 to 4, green in 5 to 9 and blue in 10 to 14, each multiplied by 8. 0x1234
    // gives 20, 17 and 4, so 160, 136 and 32, which are 0xA0, 0x88 and 0x20. Bit 15 has no effect.
    const ColourCase cases[] = {
        {0x7FFF, {248, 248, 248}}, {0x001F, {248, 0, 0}},   {0x03E0, {0, 248, 0}},
        {0x7C00, {0, 0, 248}},     {0x8000, {0, 0, 0}},     {0xFFFF, {248, 248, 248}},
        {0x0421, {8, 8, 8}},       {0x1234, {0xA0, 0x88, 0x20}},
    };
    for (const auto& c : cases) EXPECT_EQ(rgbFromSnesColour(c.colour), c.rgb) << std::hex << c.colour;
}

TEST(SnesColour, ConvertsBackDroppingLowBits) {
    // Each component is divided by 8 and rounded down: {8, 15, 12} gives 1, 1, 1, which packs to 1
    // + 32 + 1024 = 0x0421, and 7 becomes 0.
    const ColourCase cases[] = {
        {0x7FFF, {255, 255, 255}}, {0x0000, {7, 7, 7}}, {0x001F, {248, 0, 0}},
        {0x7C00, {0, 0, 255}},     {0x03E0, {0, 15 * 16 + 8, 0}}, {0x0421, {8, 15, 12}},
    };
    for (const auto& c : cases) EXPECT_EQ(snesColourFromRgb(c.rgb), c.colour) << std::hex << c.colour;
}

TEST(SnesColour, EveryColourWithoutBit15SurvivesTheRoundTrip) {
    for (std::uint32_t c = 0; c < 0x8000; ++c) {
        const auto colour = static_cast<std::uint16_t>(c);
        ASSERT_EQ(snesColourFromRgb(rgbFromSnesColour(colour)), colour);
        // Bit 15 is lost on the way out, so the colour comes back without it.
        ASSERT_EQ(snesColourFromRgb(rgbFromSnesColour(static_cast<std::uint16_t>(colour | 0x8000))), colour);
    }
}

TEST(SnesColour, ColourListsAreLittleEndianAndShortListsReadZero) {
    // Three bytes are one colour and a half. Entry 1 would need bytes 2 and 3; reading the 0xFF
    // alone would give 0x00FF instead of the 0 expected.
    std::vector<std::uint8_t> list = {0x34, 0x12, 0xFF};
    EXPECT_EQ(snesColourAt(list, 0), 0x1234);
    EXPECT_EQ(snesColourAt(list, 1), 0) << "a half colour is not read";
    EXPECT_EQ(snesColourAt(list, 7), 0);
    putSnesColour(list, 0, 0x7C1F);
    EXPECT_EQ(list[0], 0x1F);
    EXPECT_EQ(list[1], 0x7C);
}

// The planar layout written out the long way, to check the decoder against.
std::array<std::uint8_t, kTileBytes> encodeTile(const TilePixels& pixels) {
    // Each row takes two bytes in each half of the tile: planes 0 and 1 alternate in bytes 0 to
    // 15, planes 2 and 3 in bytes 16 to 31. The bytes start at zero because the loop only sets
    // bits.
    std::array<std::uint8_t, kTileBytes> tile{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int n = pixels[static_cast<std::size_t>(8 * y + x)];
            // The leftmost pixel is the highest bit. Pixel 3 of row 7 with number 15 sets 0x10 in
            // bytes 14, 15, 30 and 31.
            const int bit = 0x80 >> x;
            if (n & 1) tile[static_cast<std::size_t>(2 * y)] |= static_cast<std::uint8_t>(bit);
            if (n & 2) tile[static_cast<std::size_t>(2 * y + 1)] |= static_cast<std::uint8_t>(bit);
            if (n & 4) tile[static_cast<std::size_t>(16 + 2 * y)] |= static_cast<std::uint8_t>(bit);
            if (n & 8) tile[static_cast<std::size_t>(17 + 2 * y)] |= static_cast<std::uint8_t>(bit);
        }
    }
    return tile;
}

TEST(Tile, EachPlaneGivesItsWeight) {
    std::array<std::uint8_t, kTileBytes> tile{};
    tile[0] = 0x80;   // row 0 plane 0, pixel 0
    tile[3] = 0x40;   // row 1 plane 1, pixel 1
    tile[20] = 0x01;  // row 2 plane 2, pixel 7
    tile[31] = 0x01;  // row 7 plane 3, pixel 7
    tile[14] = 0x10;  // row 7 plane 0, pixel 3
    tile[15] = 0x10;  // row 7 plane 1, pixel 3
    tile[30] = 0x10;  // row 7 plane 2, pixel 3
    // Added with OR because this byte already holds pixel 7 of the same row. With all four planes
    // set, pixel 3 becomes 1 + 2 + 4 + 8 = 15.
    tile[31] |= 0x10; // row 7 plane 3, pixel 3
    const TilePixels pixels = decodeTile(tile);
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(pixels[8 + 1], 2);
    EXPECT_EQ(pixels[16 + 7], 4);
    EXPECT_EQ(pixels[56 + 7], 8);
    EXPECT_EQ(pixels[56 + 3], 15);
    // The five pixels checked above must be the only ones lit, which catches a bit that lands in a
    // second place.
    int lit = 0;
    for (auto n : pixels) lit += n != 0;
    EXPECT_EQ(lit, 5);
}

TEST(Tile, AllOnesIsColourFifteenEverywhere) {
    std::array<std::uint8_t, kTileBytes> tile;
    tile.fill(0xFF);
    for (auto n : decodeTile(tile)) EXPECT_EQ(n, 15);
}

TEST(Tile, DecodesWhatTheLongFormEncodes) {
    TilePixels pixels{};
    // A fixed seed gives the same tiles on every run, so a failure can be repeated. The numbers
    // come from bits 16 to 19 because the low bits of such a generator repeat after few steps.
    std::uint32_t state = 12345;
    for (int round = 0; round < 50; ++round) {
        for (auto& n : pixels) {
            state = state * 1103515245u + 12345u;
            n = static_cast<std::uint8_t>((state >> 16) & 15);
        }
        ASSERT_EQ(decodeTile(encodeTile(pixels)), pixels);
    }
}

// A picture drawn row by row at once is the picture of its tiles decoded one
// pixel at a time, in its place among wider rows, with the bytes a short
// record lacks read as 0 and nothing drawn outside it.
TEST(Tile, APictureDrawsEachTileInItsPlace) {
    constexpr int kWide = 2;
    constexpr int kHigh = 3;
    // Five bytes wider than the 16 pixels of a picture row, so that a drawing which ignores the
    // stride or runs past its width is noticed.
    constexpr std::size_t kStride = 8 * kWide + 5;
    std::vector<std::uint8_t> tiles(kTileBytes * kWide * kHigh);
    std::uint32_t state = 777;
    for (auto& byte : tiles) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    // The whole 192 bytes, then 152, then none. With 152, tiles 0 to 3 are complete, tile 4 has 24
    // of its 32 bytes and tile 5 has nothing.
    for (const std::size_t kept : {tiles.size(), tiles.size() - 40, std::size_t{0}}) {
        SCOPED_TRACE(kept);
        // The span ends early but the buffer behind it doesn't, so reading beyond the record would
        // pick up pseudo-random bytes and spoil the comparison with zeros.
        const std::span<const std::uint8_t> record(tiles.data(), kept);
        // 0xEE is no colour number, so a pixel left undrawn shows as well as one drawn where it
        // should not be.
        std::vector<std::uint8_t> canvas(kStride * 8 * kHigh, 0xEE);
        drawPicture(record, kWide, kHigh, canvas.data(), kStride);
        const std::vector<std::uint8_t> pixels = picturePixels(record, kWide, kHigh);
        for (int t = 0; t < kWide * kHigh; ++t) {
            std::array<std::uint8_t, kTileBytes> tile{};
            for (std::size_t k = 0; k < tile.size() && kTileBytes * t + k < kept; ++k) tile[k] = tiles[kTileBytes * t + k];
            const TilePixels expected = decodeTile(tile);
            for (int y = 0; y < kTileSide; ++y) {
                for (int x = 0; x < kTileSide; ++x) {
                    // Tiles run left to right, then down: with two to a row, tile 3 starts at row
                    // 8, column 8.
                    const int row = kTileSide * (t / kWide) + y;
                    const int column = kTileSide * (t % kWide) + x;
                    const std::uint8_t want = expected[static_cast<std::size_t>(y * kTileSide + x)];
                    ASSERT_EQ(canvas[row * kStride + column], want) << "tile " << t << " x " << x << " y " << y;
                    ASSERT_EQ(pixels[static_cast<std::size_t>(row * 8 * kWide + column)], want);
                }
            }
        }
        // The spare bytes at the end of each row must still hold the fill value.
        for (std::size_t row = 0; row < 8 * kHigh; ++row) {
            for (std::size_t column = 8 * kWide; column < kStride; ++column) ASSERT_EQ(canvas[row * kStride + column], 0xEE);
        }
    }
}

}  // namespace
}  // namespace zelm
