// The PNG reader and writer: what the writer makes reads back as it was, and
// files of every colour type and depth that an independent writer made
// (tests/graphics/png_writer.py, run by CTest before these tests) read as
// their samples say; damaged, cut-short, interlaced and wrongly sized files
// are refused with the file's name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "graphics/parallel_deflate.h"
#include "graphics/png_graphics.h"
#include "graphics/png_image.h"
#include "png_fixtures.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "base/cp932.h"

namespace zelm {
namespace {

// The reader is told the size it must find, so these two have to match the pictures in the fixture
// files as well as the ones built here. A picture is 32 * 48 = 1536 pixels.
constexpr int kWidth = 32;
constexpr int kHeight = 48;

// The formulas of png_writer.py.
int number(int x, int y) { return (3 * x + 5 * y) % 16; }
// Holds for n from 0 to 31, where each channel stays within a byte. Blue goes round modulo 32 so
// that it doesn't simply follow red: n = 5 gives red 43, green 213 and blue 8 * (35 % 32) + 7 =
// 31.
Rgb faceColour(int n) {
    return Rgb{static_cast<std::uint8_t>(8 * n + 3), static_cast<std::uint8_t>(8 * (31 - n) + 5),
               static_cast<std::uint8_t>(8 * ((7 * n) % 32) + 7)};
}
// k has to stay within 0 to 31, since green would fall below zero at 32 and wrap in the cast. For
// k = 7 the entry is (56, 192, 24), blue being 280 % 256.
Rgb paletteEntry(int k) {
    return Rgb{static_cast<std::uint8_t>(8 * k), static_cast<std::uint8_t>(248 - 8 * k),
               static_cast<std::uint8_t>((40 * k) % 256)};
}

std::vector<std::uint8_t> fixture(const std::string& name) { return test::pngFixture(name); }

// Uses the numbers 0 to 47 under a full 256-entry palette, with a single alpha entry that makes
// number 0 transparent. At x = 5, y = 2 the pixel is 25 % 16 + 16 * 2 = 41.
IndexedImage sampleIndexed() {
    IndexedImage image{kWidth, kHeight, {}, {}, {0}};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) image.pixels.push_back(static_cast<std::uint8_t>(number(x, y) + 16 * (x % 3)));
    }
    for (int k = 0; k < 256; ++k) image.palette.push_back(Rgb{static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k), 7});
    return image;
}

TEST(PngImage, AnIndexedFileReadsBackAsItWasWritten) {
    const IndexedImage image = sampleIndexed();
    const auto file = indexedPngFile(image);
    ASSERT_GT(file.size(), 8u);
    auto read = readPng(file, "x.png", kWidth, kHeight);
    ASSERT_TRUE(read.ok()) << read.message();
    // get_if gives null when the reader chose the other kind of image, which the next line reports
    // as a plain failure; std::get would throw. The pointer looks into `read`, which must outlive
    // it.
    const auto* indexed = std::get_if<IndexedImage>(&*read);
    ASSERT_NE(indexed, nullptr);
    EXPECT_EQ(*indexed, image);
}

TEST(PngImage, AnRgbFileReadsBackOpaque) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) pixels.push_back(faceColour(number(x, y)));
    }
    auto read = readPng(rgbPngFile(kWidth, kHeight, pixels), "x.png", kWidth, kHeight);
    ASSERT_TRUE(read.ok()) << read.message();
    const auto& colour = std::get<ColourImage>(*read);
    ASSERT_EQ(colour.pixels.size(), pixels.size());
    // ASSERT stops at the first wrong pixel and prints its index, where EXPECT could report all
    // 1536.
    for (std::size_t k = 0; k < pixels.size(); ++k) ASSERT_EQ(colour.pixels[k], (Rgba{pixels[k], 255})) << k;
}

// A picture of 8 x 8 tiles drawn from a few, with `colours` palette entries
// and the first `transparent` of them with alpha.
IndexedImage tiledPicture(int width, int height, int colours, std::size_t transparent, unsigned seed) {
    // The standard fixes this engine's sequence for a given seed, and plain remainders are used
    // because the library distributions may differ between implementations. The picture is
    // therefore the same on every run. The order of draws matters too: all tiles are filled before
    // the first one is placed.
    std::mt19937 generator(seed);
    std::vector<std::vector<std::uint8_t>> tiles(24, std::vector<std::uint8_t>(64));
    for (auto& tile : tiles) {
        for (auto& pixel : tile) pixel = static_cast<std::uint8_t>(generator() % static_cast<unsigned>(colours));
    }
    IndexedImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height), {}, {}};
    for (int ty = 0; ty < height; ty += 8) {
        for (int tx = 0; tx < width; tx += 8) {
            const auto& tile = tiles[generator() % tiles.size()];
            // The bounds clip tiles at the right and bottom edges. At width 333 the last tile
            // starts at x = 328 and gives only 5 of its 8 columns.
            for (int y = ty; y < std::min(height, ty + 8); ++y) {
                for (int x = tx; x < std::min(width, tx + 8); ++x) {
                    image.pixels[static_cast<std::size_t>(y) * width + x] = tile[8 * (y - ty) + (x - tx)];
                }
            }
        }
    }
    // Entries repeat after 32 because paletteEntry covers no more, so a 256-colour palette holds
    // the same 32 colours eight times.
    for (int k = 0; k < colours; ++k) image.palette.push_back(paletteEntry(k % 32));
    // Alpha rises in steps of 40, so three entries are 0, 40 and 80. More than seven would wrap
    // past 255.
    for (std::size_t k = 0; k < transparent; ++k) image.alpha.push_back(static_cast<std::uint8_t>(40 * k));
    return image;
}

// Takes only the size and the 256-entry palette from tiledPicture, then overwrites each pixel with
// the low byte of a fresh draw. The full palette keeps every possible byte a valid number, and the
// noise leaves deflate nothing to shorten: large, yet not compressible.
IndexedImage noisePicture() {
    IndexedImage image = tiledPicture(640, 480, 256, 0, 3);
    std::mt19937 generator(5);
    for (auto& pixel : image.pixels) pixel = static_cast<std::uint8_t>(generator());
    return image;
}

IndexedImage demoUnitSheet() {
    const EditorState state = test::loadedDemoState();
    return unitSheetImage(state.rom, state.catalogue.unitBlocks());
}

struct WrittenCase {
    const char* label;
    // A function and not a finished image, so a picture is built only when its test runs. Lambdas
    // given here must capture nothing, or they won't convert to the pointer.
    IndexedImage (*make)();
    bool onAllProcessors;  // large and compressible: deflated in pieces
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WrittenCase. Without it a failure would show the struct's raw bytes.
void PrintTo(const WrittenCase& c, std::ostream* out) { *out << c.label; }

class WrittenOnAllProcessors : public ::testing::TestWithParam<WrittenCase> {};

// The file is libpng's own, byte for byte, however its stream was made.
TEST_P(WrittenOnAllProcessors, IsTheFileLibpngWrites) {
    const IndexedImage image = GetParam().make();
    const auto file = indexedPngFile(image);
    EXPECT_EQ(file, indexedPngFile(image, PngDeflate::Libpng));
    auto read = readPng(file, "units.png", image.width, image.height);
    ASSERT_TRUE(read.ok()) << read.message();
    const auto* indexed = std::get_if<IndexedImage>(&*read);
    ASSERT_NE(indexed, nullptr);
    EXPECT_EQ(*indexed, image);

    std::vector<std::uint8_t> rows;
    for (int y = 0; y < image.height; ++y) {
        // In PNG data each row starts with a filter type byte, 0 meaning unfiltered, so a row here
        // is width + 1 bytes. For the small Face picture that makes 33 * 48 = 1584 bytes.
        rows.push_back(0);
        rows.insert(rows.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width,
                    image.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * image.width);
    }
    // hardware_concurrency may return 0 when the count is unknown, and 1 on a single processor.
    // Asking for at least two keeps the expected route the same on such machines.
    const bool parallel = parallelZlibStream(rows, std::max(2u, std::thread::hardware_concurrency())).route ==
                          DeflateRoute::Parallel;
    EXPECT_EQ(parallel, GetParam().onAllProcessors);
}

// The labels become part of the test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(
    Pictures, WrittenOnAllProcessors,
    ::testing::Values(WrittenCase{"DemoUnitSheet", demoUnitSheet, true},
                      WrittenCase{"TilesWithAlpha", [] { return tiledPicture(512, 1200, 16, 3, 1); }, true},
                      WrittenCase{"OddWidthShortPalette", [] { return tiledPicture(333, 901, 7, 0, 2); }, true},
                      WrittenCase{"Face", sampleIndexed, false},
                      WrittenCase{"Noise", noisePicture, false}),
    [](const auto& param) { return std::string(param.param.label); });

struct IndexedCase {
    const char* file;
    int modulus;         // pixel = number(x, y) % modulus
    int paletteEntries;  // PLTE length
    // Only the number of alpha entries is compared, not their values.
    std::size_t alphaEntries;
};

void PrintTo(const IndexedCase& c, std::ostream* out) { *out << c.file; }

class IndependentIndexed : public ::testing::TestWithParam<IndexedCase> {};

// The sizes are asserted before the loops index into the vectors, so a short result fails instead
// of being read past its end. With modulus 5, a number of 13 is expected back as pixel 3.
TEST_P(IndependentIndexed, ReadsPixelsAndPalette) {
    const IndexedCase& c = GetParam();
    auto read = readPng(fixture(c.file), c.file, kWidth, kHeight);
    ASSERT_TRUE(read.ok()) << read.message();
    const auto& image = std::get<IndexedImage>(*read);
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(image.pixels[static_cast<std::size_t>(y * kWidth + x)], number(x, y) % c.modulus);
    }
    ASSERT_EQ(image.palette.size(), static_cast<std::size_t>(c.paletteEntries));
    for (int k = 0; k < c.paletteEntries; ++k) EXPECT_EQ(image.palette[static_cast<std::size_t>(k)], paletteEntry(k));
    EXPECT_EQ(image.alpha.size(), c.alphaEntries);
}

// These cases have no name function, as a file name with its dot is not a valid test name. They
// are numbered instead, and PrintTo shows the file.
INSTANTIATE_TEST_SUITE_P(Depths, IndependentIndexed,
                         ::testing::Values(IndexedCase{"indexed1.png", 2, 2, 0}, IndexedCase{"indexed2.png", 4, 4, 0},
                                           IndexedCase{"indexed4.png", 16, 16, 1},
                                           IndexedCase{"indexed8_short_palette.png", 5, 5, 0},
                                           // Numbers past the palette's end are no damage.
                                           IndexedCase{"indexed4_short_palette.png", 16, 5, 0},
                                           IndexedCase{"indexed8_pieces.png", 16, 16, 0}));

struct ColourCase {
    const char* file;
    // Turns number(x, y), from 0 to 15, into the pixel the reader should give.
    Rgba (*expected)(int n);
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.file; }

class IndependentColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(IndependentColour, ReadsAsEightBitRgba) {
    const ColourCase& c = GetParam();
    auto read = readPng(fixture(c.file), c.file, kWidth, kHeight);
    ASSERT_TRUE(read.ok()) << read.message();
    // Grey files must arrive as a ColourImage too. If the reader returned an indexed image,
    // std::get would throw and GoogleTest would report that as a failure.
    const auto& image = std::get<ColourImage>(*read);
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(image.pixels[static_cast<std::size_t>(y * kWidth + x)], c.expected(number(x, y))) << x << "," << y;
        }
    }
}

Rgba greyOf(int value) {
    const auto v = static_cast<std::uint8_t>(value);
    return Rgba{Rgb{v, v, v}, 255};
}

// Two-bit grey is spread over the full range by 255 / 3 = 85, so n = 7 gives sample 3 and level
// 255. Transparency differs by file: a pixel matching the colour key is expected as all zeros,
// while one with its own alpha of 0 keeps its colour, (3, 253, 7) for n = 0.
INSTANTIATE_TEST_SUITE_P(
    Types, IndependentColour,
    ::testing::Values(
        ColourCase{"grey2.png", [](int n) { return greyOf(85 * (n % 4)); }},
        ColourCase{"grey8.png", [](int n) { return greyOf(16 * n); }},
        // 16-bit samples keep their high byte.
        ColourCase{"grey16.png", [](int n) { return greyOf(16 * n); }},
        ColourCase{"grey_alpha8.png",
                   [](int n) { return Rgba{greyOf(16 * n).rgb, static_cast<std::uint8_t>(n == 0 ? 0 : 255)}; }},
        ColourCase{"rgb8.png", [](int n) { return Rgba{faceColour(n), 255}; }},
        ColourCase{"rgb16.png", [](int n) { return Rgba{faceColour(n), 255}; }},
        ColourCase{"rgb8_key.png",
                   [](int n) { return n == 0 ? Rgba{Rgb{0, 0, 0}, 0} : Rgba{faceColour(n), 255}; }},
        ColourCase{"rgba8.png",
                   [](int n) { return Rgba{faceColour(n), static_cast<std::uint8_t>(n == 0 ? 0 : 255)}; }}));

struct RefusalCase {
    const char* label;
    std::vector<std::uint8_t> (*file)();
    // The width asked of the reader; the height is always kHeight. Only WrongSize asks for
    // something other than kWidth.
    int width;
    const char* says;  // UTF-8, part of the message
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

class PngRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The name passed in is face05.png whatever fixture is read, so finding it shows that the message
// uses the caller's name. Both searches are EXPECT, so one failing doesn't hide the other.
TEST_P(PngRefusal, NamesTheFileAndWhy) {
    const RefusalCase& c = GetParam();
    auto read = readPng(c.file(), "face05.png", c.width, kHeight);
    ASSERT_FALSE(read.ok());
    const std::string message = read.message();
    EXPECT_NE(message.find("face05.png"), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
}

// WrongSize passes a 32 by 48 file while asking for width 16, and the message must give the size
// found in the file. The damaged, foreign and empty inputs share one general wording; interlacing
// has its own.
INSTANTIATE_TEST_SUITE_P(
    Files, PngRefusal,
    ::testing::Values(
        RefusalCase{"Interlaced", [] { return fixture("interlaced.png"); }, kWidth, "インターレース"},
        RefusalCase{"BadCrc", [] { return fixture("bad_crc.png"); }, kWidth, "読めません"},
        RefusalCase{"CutShort", [] { return fixture("cut_short.png"); }, kWidth, "読めません"},
        RefusalCase{"NoEnd", [] { return fixture("no_end.png"); }, kWidth, "読めません"},
        RefusalCase{"WrongSize", [] { return fixture("indexed4.png"); }, 16, "32×48"},
        RefusalCase{"NotAPng", [] { return std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}; }, kWidth,
                    "読めません"},
        RefusalCase{"Empty", [] { return std::vector<std::uint8_t>{}; }, kWidth, "読めません"}),
    [](const auto& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace zelm
