/*
 * Draws small indexed pictures by arithmetic and packs them into planar tile bytes. A face takes
 * two steps: its design is drawn from the random source first, then painted from that design
 * alone, so the same design gives the same picture. Figures and pattern tiles take their random
 * values while drawing, which makes the order of those calls part of the result. Painting works by
 * overwriting, so later layers cover earlier ones. The packer accepts any picture whose sides are
 * multiples of 8.
 */
#include "sample/sample_pictures.h"

#include <algorithm>
#include <cstdlib>

namespace zelm {
namespace {

// Digits 0 to 9 in a 3 x 5 font, one row of three bits per entry, top first.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigitFont = {{
    {0b111, 0b101, 0b101, 0b101, 0b111},
    {0b010, 0b110, 0b010, 0b010, 0b111},
    {0b111, 0b001, 0b111, 0b100, 0b111},
    {0b111, 0b001, 0b111, 0b001, 0b111},
    {0b101, 0b101, 0b111, 0b001, 0b001},
    {0b111, 0b100, 0b111, 0b001, 0b111},
    {0b111, 0b100, 0b111, 0b101, 0b111},
    {0b111, 0b001, 0b010, 0b010, 0b010},
    {0b111, 0b101, 0b111, 0b101, 0b111},
    {0b111, 0b101, 0b111, 0b001, 0b111},
}};

// Sets only the pixels whose font bit is 1, so whatever lies behind the digit shows through. The
// digit indexes the font directly and must be 0 to 9.
void drawDigit(PixelPicture& picture, int left, int top, int digit, int colour) {
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The leftmost column is bit 2: row 0b110 sets columns 0 and 1 and leaves column 2.
            if (kDigitFont[static_cast<std::size_t>(digit)][static_cast<std::size_t>(row)] >> (2 - column) & 1) {
                picture.set(left + column, top + row, colour);
            }
        }
    }
}

// Both corners are included, so equal left and right give a column one pixel wide; a right below
// left draws nothing.
void fillRectangle(PixelPicture& picture, int left, int top, int right, int bottom, int colour) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) picture.set(x, y, colour);
    }
}

// Shade 0 (lit) to 4 (dark) of a point of the shape, or -1 outside it.
int shapeShade(const FaceDesign& design, int x, int y) {
    const int dx = x - design.centreX;
    const int dy = y - design.centreY;
    const int r = design.radius;
    switch (design.shape) {
        case 0: {  // round, lit from the top left
            if (dx * dx + dy * dy > r * r) return -1;
            // Shade grows with the squared distance from a point half a radius up and left of the
            // centre. With r = 12 the centre gives 72 * 5 / 576 = 0, and the point (8, 8) from it
            // gives 392 * 5 / 576 = 3.
            const int lx = dx + r / 2;
            const int ly = dy + r / 2;
            return std::min(4, (lx * lx + ly * ly) * 5 / (4 * r * r));
        }
        case 1:  // square
            if (std::abs(dx) > r * 4 / 5 || std::abs(dy) > r * 4 / 5) return -1;
            // The sum runs along the falling diagonal, and 2 * r keeps it from going negative.
            // With r = 10, the corners at -8 and 8 give 4 * 5 / 41 = 0 and 36 * 5 / 41 = 4.
            return std::min(4, (dx + dy + 2 * r) * 5 / (4 * r + 1));
        case 2:  // triangle, apex at the top
            // The half width grows by one pixel every two rows, from 0 at the apex to r at the
            // base.
            if (dy < -r || dy > r || 2 * std::abs(dx) > dy + r) return -1;
            return std::min(4, (dy + r) * 5 / (2 * r + 1));
        default:  // diamond
            if (std::abs(dx) + std::abs(dy) > r) return -1;
            return std::min(4, (std::abs(dx) + std::abs(dy)) * 5 / (r + 1));
    }
}

}  // namespace

// Tiles go out left to right, then top to bottom, at 32 bytes each, or half a byte per pixel.
std::vector<std::uint8_t> planarTiles(const PixelPicture& picture) {
    std::vector<std::uint8_t> tiles;
    tiles.reserve(static_cast<std::size_t>(picture.width() * picture.height() / 2));
    for (int tileTop = 0; tileTop < picture.height(); tileTop += 8) {
        for (int tileLeft = 0; tileLeft < picture.width(); tileLeft += 8) {
            std::array<std::uint8_t, 32> tile{};
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int colour = picture.at(tileLeft + x, tileTop + y);
                    const auto bit = static_cast<std::uint8_t>(0x80 >> x);
                    // Bit planes 0 and 1 alternate by row in the first 16 bytes, planes 2 and 3 in
                    // the last 16. Colour 11 (binary 1011) at the top left sets 0x80 in bytes 0, 1
                    // and 17.
                    if (colour & 1) tile[static_cast<std::size_t>(2 * y)] |= bit;
                    if (colour & 2) tile[static_cast<std::size_t>(2 * y + 1)] |= bit;
                    if (colour & 4) tile[static_cast<std::size_t>(16 + 2 * y)] |= bit;
                    if (colour & 8) tile[static_cast<std::size_t>(17 + 2 * y)] |= bit;
                }
            }
            tiles.insert(tiles.end(), tile.begin(), tile.end());
        }
    }
    return tiles;
}

// Each value is drawn in its own statement, which fixes the order; swapping two lines changes the
// faces a seed produces.
FaceDesign randomFaceDesign(SampleRandom& random, int number) {
    FaceDesign design;
    design.gradient = random.below(kFaceGradientKinds);
    design.shape = random.below(4);
    design.radius = random.between(9, 12);
    design.centreX = 16 + random.between(-2, 2);
    design.centreY = 19 + random.between(-2, 2);
    design.number = number;
    return design;
}

PixelPicture faceBackground(int gradient) {
    PixelPicture picture(kFaceWidth, kFaceHeight);
    for (int y = 0; y < kFaceHeight; ++y) {
        for (int x = 0; x < kFaceWidth; ++x) {
            int shade = 0;
            if (gradient == 0) {
                shade = y * 5 / kFaceHeight;
            } else if (gradient == 1) {
                shade = x * 5 / kFaceWidth;
            } else {
                shade = (x + y) * 5 / (kFaceWidth + kFaceHeight);
            }
            // The shade stays within 0 to 4 because the coordinate is below the divisor, so the
            // background uses colours 1 to 5.
            picture.set(x, y, 1 + shade);
        }
    }
    return picture;
}

PixelPicture facePicture(const FaceDesign& design) {
    PixelPicture picture = faceBackground(design.gradient);
    for (int y = 0; y < kFaceHeight; ++y) {
        for (int x = 0; x < kFaceWidth; ++x) {
            const int shade = shapeShade(design, x, y);
            if (shade < 0) continue;
            // A shape pixel is an edge if one of its four direct neighbours lies outside the
            // shape. Testing x - 1 at the picture's border is fine, as the shape is computed from
            // coordinates and not read from pixels.
            const bool edge = shapeShade(design, x - 1, y) < 0 || shapeShade(design, x + 1, y) < 0 ||
                              shapeShade(design, x, y - 1) < 0 || shapeShade(design, x, y + 1) < 0;
            picture.set(x, y, edge ? 11 : 6 + shade);
        }
    }
    if (design.shape == 0) {  // a round face gets eyes, cheeks and a mouth
        const int cx = design.centreX;
        const int cy = design.centreY;
        fillRectangle(picture, cx - 4, cy - 3, cx - 3, cy - 2, 15);
        fillRectangle(picture, cx + 3, cy - 3, cx + 4, cy - 2, 15);
        picture.set(cx - 6, cy + 1, 13);
        picture.set(cx + 6, cy + 1, 13);
        fillRectangle(picture, cx - 3, cy + 4, cx + 3, cy + 4, 12);
        picture.set(cx - 4, cy + 3, 12);
        picture.set(cx + 4, cy + 3, 12);
    }
    // The number, three digits in a dark box at the bottom.
    fillRectangle(picture, 9, 39, 22, 46, 15);
    // Only the last three digits are shown, with leading zeros: 7 gives 007 and 1234 gives 234.
    // The number must not be negative, since each digit indexes the font.
    const int number = design.number % 1000;
    drawDigit(picture, 11, 41, number / 100, 14);
    drawDigit(picture, 15, 41, number / 10 % 10, 14);
    drawDigit(picture, 19, 41, number % 10, 14);
    return picture;
}

// The colours are drawn independently, so parts may share one. Head, body and legs fill rows 1 to
// 7, 8 to 12 and 13 to 15, all placed from headX.
PixelPicture unitFigure(SampleRandom& random) {
    PixelPicture picture(kUnitSide, kUnitSide);
    const int shift = random.between(-2, 2);
    const int skin = random.between(1, 15);
    const int cloth = random.between(1, 15);
    const int legs = random.between(1, 15);
    const int weapon = random.between(1, 15);
    const int headX = 8 + shift;
    for (int y = 1; y <= 7; ++y) {  // head
        for (int x = headX - 3; x <= headX + 3; ++x) {
            const int dx = x - headX;
            const int dy = y - 4;
            if (dx * dx + dy * dy <= 9) picture.set(x, y, skin);
        }
    }
    const int bodyHalf = random.between(2, 3);
    fillRectangle(picture, headX - bodyHalf, 8, headX + bodyHalf - 1, 12, cloth);
    fillRectangle(picture, headX - bodyHalf, 13, headX - bodyHalf + 1, 15, legs);
    fillRectangle(picture, headX + bodyHalf - 2, 13, headX + bodyHalf - 1, 15, legs);
    if (random.chance(70)) {  // something held up: a line to the top right
        // The line climbs one row per step and moves right every second step, starting just right
        // of the body.
        for (int step = 0; step < 7; ++step) picture.set(headX + bodyHalf + step / 2, 9 - step, weapon);
    }
    return picture;
}

// Period is drawn even for kinds that ignore it. Kind 5 takes 64 further values, so it shifts what
// later calls receive.
PixelPicture patternTile(SampleRandom& random) {
    PixelPicture tile(8, 8);
    const int first = random.below(16);
    const int second = random.below(16);
    const int kind = random.below(7);
    const int period = random.between(1, 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            int colour = first;
            switch (kind) {
                case 0: colour = (y / period) % 2 ? second : first; break;
                case 1: colour = (x / period) % 2 ? second : first; break;
                case 2: colour = ((x / period) + (y / period)) % 2 ? second : first; break;
                case 3: colour = (x - 4) * (x - 4) + (y - 4) * (y - 4) <= 9 ? second : first; break;
                // Steps the colour every two rows and wraps after 15: a first colour of 14 gives
                // 14, 15, 0, 1.
                case 4: colour = (first + y / 2) % 16; break;
                case 5: colour = random.below(16); break;
                default: break;  // solid
            }
            tile.set(x, y, colour);
        }
    }
    return tile;
}

ColourRamp colourRamp(int red, int green, int blue) {
    ColourRamp ramp{};
    for (int k = 0; k < 5; ++k) {
        // Runs from a third of the given colour to its full value; multiplying before dividing
        // keeps the steps even. A red of 30 gives 10, 15, 20, 25, 30.
        ramp[static_cast<std::size_t>(k)] =
            snesColour(red * (k + 2) / 6, green * (k + 2) / 6, blue * (k + 2) / 6);
    }
    return ramp;
}

}  // namespace zelm
