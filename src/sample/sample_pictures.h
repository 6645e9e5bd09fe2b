#pragma once
// The pictures of the demo image: faces with a gradient, a shape and their
// number, unit figures, pattern tiles, colour ramps, and their encoding as the
// game's 4-bits-per-pixel planar tiles. Integer arithmetic only, so that every
// machine draws the same bytes.

#include <array>
#include <cstdint>
#include <vector>

#include "sample/sample_random.h"

namespace zelm {

// Colour numbers 0 to 15, row by row.
class PixelPicture {
public:
    PixelPicture(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), 0) {}
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    void set(int x, int y, int colour) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) {
            pixels_[static_cast<std::size_t>(y * width_ + x)] = static_cast<std::uint8_t>(colour & 0x0F);
        }
    }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// The picture as planar tiles of 32 bytes, tile after tile from the top left,
// row by row (width and height are multiples of 8). Row y of a tile: planes 0
// and 1 at bytes 2y and 2y + 1, planes 2 and 3 at 16 + 2y and 17 + 2y; pixel x
// is bit 7 - x.
std::vector<std::uint8_t> planarTiles(const PixelPicture& picture);

// A face: 32 x 48 pixels in colour numbers 1 to 15.
//   1-5 background gradient, 6-10 the shape's shading, 11 outline,
//   12-13 details, 14 the number's digits, 15 the number's box and eyes.
inline constexpr int kFaceWidth = 32;
inline constexpr int kFaceHeight = 48;

struct FaceDesign {
    int gradient = 0;  // 0 vertical, 1 horizontal, 2 diagonal
    int shape = 0;     // 0 round face, 1 square, 2 triangle, 3 diamond
    int radius = 10;
    int centreX = 16;
    int centreY = 19;
    int number = 0;    // drawn in the box at the bottom
};
inline constexpr int kFaceGradientKinds = 3;

FaceDesign randomFaceDesign(SampleRandom& random, int number);
// The background alone, as every face of that gradient has it.
PixelPicture faceBackground(int gradient);
PixelPicture facePicture(const FaceDesign& design);

// A unit figure: 16 x 16 pixels, colour 0 transparent.
inline constexpr int kUnitSide = 16;
PixelPicture unitFigure(SampleRandom& random);

// One 8 x 8 tile of a made-up pattern (stripes, checks, dots, bands, noise).
PixelPicture patternTile(SampleRandom& random);

// SNES colours: 5 bits each of red, green and blue.
constexpr std::uint16_t snesColour(int red, int green, int blue) {
    return static_cast<std::uint16_t>((blue & 0x1F) << 10 | (green & 0x1F) << 5 | (red & 0x1F));
}
inline constexpr std::uint16_t kWhite = 0x7FFF;
inline constexpr std::uint16_t kBlack = 0x0000;

using ColourRamp = std::array<std::uint16_t, 5>;
// Five shades of one colour, dark to light, ending at (red, green, blue).
ColourRamp colourRamp(int red, int green, int blue);

}  // namespace zelm
