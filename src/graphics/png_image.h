#pragma once
// PNG files as plain values: what a file holds is read into an indexed image
// (palette numbers with their palette) or a colour image (8-bit red, green,
// blue and alpha); written files are 8-bit indexed or 8-bit RGB. The reader
// trusts nothing of the file: a damaged, cut-short or interlaced file, or one
// of another size than the caller wants, is refused before any pixel is used.

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "graphics/snes_colour.h"
#include "base/status.h"

namespace zelm {

// Palette numbers, row by row from the top left, with the file's palette and
// the alpha of its first entries (tRNS); entries past `alpha` are opaque.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> alpha;
    bool operator==(const IndexedImage&) const = default;
};

struct Rgba {
    Rgb rgb;
    std::uint8_t alpha = 255;
    bool operator==(const Rgba&) const = default;
};

// A truecolour or grey file, whatever its depth and channels, as 8-bit RGBA:
// 16-bit samples keep their high byte, grey becomes equal components, a
// transparent colour key becomes alpha 0.
struct ColourImage {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
};

using PngPicture = std::variant<IndexedImage, ColourImage>;

// Whether this build reads and writes PNG files. A build without libpng (the
// Windows cross build) has the same functions, but readPng refuses every file
// and the writers give no bytes: callers that write ask here first.
bool pngSupported();

// Reads a PNG file of exactly width x height pixels. A refusal says why, with
// `fileName` (the file system's encoding) in the program's own text.
Result<PngPicture> readPng(std::span<const std::uint8_t> file, std::string_view fileName, int width, int height);

// How an indexed file's pixels are deflated. Both write the same bytes:
// libpng's own way (level 6, filter none, IDAT chunks of 8192 bytes) or that
// stream made on all processors, for the large pictures where it pays.
enum class PngDeflate { AllProcessors, Libpng };

// An 8-bit indexed file of `image` (its palette up to 256 entries, its alpha
// as tRNS when not empty).
std::vector<std::uint8_t> indexedPngFile(const IndexedImage& image, PngDeflate deflate = PngDeflate::AllProcessors);

// An 8-bit RGB file of width x height pixels, row by row.
std::vector<std::uint8_t> rgbPngFile(int width, int height, std::span<const Rgb> pixels);

}  // namespace zelm
