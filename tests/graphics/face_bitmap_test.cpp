/*
 * Checks the bitmap that shows all the faces on one sheet, 16 to a row in cells of 32 by 48
 * pixels. The tests alter faces and palettes in a patterned state, build the file from that state,
 * and look at its bytes at computed offsets. One test instead hands the file to Qt's reader and
 * works out the expected colours from the pattern itself, so that the layout is not judged by this
 * file's own helpers alone. The last runs the export command and compares what it wrote with a
 * fresh build.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <array>

#include "front/dispatch.h"
#include "commands/operations.h"
#include "graphics/face_bitmap.h"
#include "graphics_fixture.h"
#include "support/test_support.h"

namespace zelm {
namespace {

using test::sjis;

std::uint32_t readLittle(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    // Goes from the highest byte down, so the first byte ends lowest: 0x42, 0x4D with width 2
    // reads as 0x4D42.
    for (int k = width - 1; k >= 0; --k) value = (value << 8) | bytes[at + static_cast<std::size_t>(k)];
    return value;
}

// Blue, green, red of picture pixel (x, y), counted from the top left.
std::array<std::uint8_t, 3> pixelAt(const std::vector<std::uint8_t>& file, int x, int y) {
    // The pixels follow 54 header bytes, with the bottom row stored first, so y = 479 is at offset
    // 54. A row is 512 * 3 = 1536 bytes, a multiple of 4, and therefore needs none of the padding
    // a BMP row may have.
    const std::size_t at = 54 + static_cast<std::size_t>(479 - y) * 1536 + 3 * static_cast<std::size_t>(x);
    return {file[at], file[at + 1], file[at + 2]};
}

void setColour(RomBlock& palette, int k, std::uint16_t colour) {
    // The low byte comes first. Entry k belongs to colour number k + 1, since number 0 has no
    // entry and is drawn black.
    palette.unpacked[static_cast<std::size_t>(2 * k)] = static_cast<std::uint8_t>(colour & 0xFF);
    palette.unpacked[static_cast<std::size_t>(2 * k + 1)] = static_cast<std::uint8_t>(colour >> 8);
}

class FaceBitmap : public ::testing::Test {
protected:
    std::unique_ptr<EditorState> state = test::patternedState();
    // Built from the state as it stands at the call, so a test must make its changes first. The
    // two accessors below return references into that same state.
    std::vector<std::uint8_t> build() const {
        return faceBitmapFile(state->catalogue.faceBlocks(), state->catalogue.paletteBlocks);
    }
    RomBlock& face(int i) { return state->catalogue.faceBlocks()[static_cast<std::size_t>(i)]; }
    RomBlock& palette(int j) { return state->catalogue.paletteBlocks[static_cast<std::size_t>(j)]; }
};

TEST_F(FaceBitmap, HeaderIsExactly) {
    // 54 bytes of header and 480 rows of 1536 bytes, 737,280 in all, make the 737,334 expected.
    // The fields at offsets 2, 10 and 34 must agree with these sums.
    const auto file = build();
    ASSERT_EQ(file.size(), 737334u);
    struct Field {
        std::size_t at;
        int width;
        std::uint32_t value;
    };
    const Field fields[] = {{0, 2, 0x4D42},  {2, 4, 737334}, {6, 4, 0},   {10, 4, 54}, {14, 4, 40},
                            {18, 4, 512},    {22, 4, 480},   {26, 2, 1},  {28, 2, 24}, {30, 4, 0},
                            {34, 4, 737280}, {38, 4, 0},     {42, 4, 0},  {46, 4, 0},  {50, 4, 0}};
    for (const auto& f : fields) EXPECT_EQ(readLittle(file, f.at, f.width), f.value) << "offset " << f.at;
}

TEST_F(FaceBitmap, FacesSitInTheirCellsBottomRowFirst) {
    // Face 0, 16 and 17 each get one solid colour: colour number 15 everywhere.
    for (int i : {0, 16, 17}) std::fill(face(i).unpacked.begin(), face(i).unpacked.end(), 0xFF);
    // Entry 14 is the colour of number 15. A face is drawn with the first of its eight palettes,
    // so face 16 uses palette 128 and face 17 palette 136.
    setColour(palette(0), 14, 0x001F);        // red 248
    setColour(palette(8 * 16), 14, 0x03E0);   // green 248
    setColour(palette(8 * 17), 14, 0x7C00);   // blue 248: stored as blue, green, red
    const auto file = build();

    // Face 0's top-left pixel is the first pixel of the last stored row.
    const std::size_t lastRow = 54 + 479 * 1536;
    EXPECT_EQ(file[lastRow], 0);
    EXPECT_EQ(file[lastRow + 1], 0);
    EXPECT_EQ(file[lastRow + 2], 248);
    // With 16 faces to a row, face 16 lies directly below face 0 and face 17 to its right. The
    // expected triples are in stored order, so {0, 0, 248} is red.
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(pixelAt(file, x, y), (std::array<std::uint8_t, 3>{0, 0, 248})) << x << "," << y;
            ASSERT_EQ(pixelAt(file, x, 48 + y), (std::array<std::uint8_t, 3>{0, 248, 0})) << x << "," << y;
            ASSERT_EQ(pixelAt(file, 32 + x, 48 + y), (std::array<std::uint8_t, 3>{248, 0, 0})) << x << "," << y;
        }
    }
    // The pixel just above face 17's cell belongs to face 1, so the blue must stop at the cell's
    // edge.
    EXPECT_NE(pixelAt(file, 32, 47), (std::array<std::uint8_t, 3>{248, 0, 0})) << "face 1 is not face 17";
}

TEST_F(FaceBitmap, TilesFollowTheirPlaceInTheFace) {
    // Only tile 5 (column 1, row 1 of the face) of face 3 is lit.
    std::fill(face(3).unpacked.begin(), face(3).unpacked.end(), 0);
    // A tile takes 32 bytes and a face is four tiles wide, so tile 5 is column 1 of row 1 and
    // covers x and y from 8 to 15.
    std::fill(face(3).unpacked.begin() + 5 * 32, face(3).unpacked.begin() + 6 * 32, 0xFF);
    setColour(palette(24), 14, 0x7FFF);
    // The unlit pixels have number 0 and must come out black. If they were wrongly given entry 0,
    // this colour would show.
    setColour(palette(24), 0, 0x1111);  // colour number 1 is not drawn anywhere here
    const auto file = build();
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool lit = x >= 8 && x < 16 && y >= 8 && y < 16;
            const std::uint8_t v = lit ? 248 : 0;
            ASSERT_EQ(pixelAt(file, 96 + x, y), (std::array<std::uint8_t, 3>{v, v, v})) << x << "," << y;
        }
    }
}

TEST_F(FaceBitmap, CellsAfterTheLastFaceAreBlack) {
    for (int i = 0; i < kFaceCount; ++i) std::fill(face(i).unpacked.begin(), face(i).unpacked.end(), 0xFF);
    for (int j = 0; j < kPaletteCount; ++j) setColour(palette(j), 14, 0x7FFF);
    const auto file = build();
    // The last row of cells starts with face 9 * 16 = 144. Its first 13 cells are filled, up to
    // face 156, and the three after them have no face.
    for (int y = 9 * 48; y < 480; ++y) {
        for (int x = 0; x < 512; ++x) {
            const std::uint8_t v = x < 13 * 32 ? 248 : 0;
            ASSERT_EQ(pixelAt(file, x, y), (std::array<std::uint8_t, 3>{v, v, v})) << x << "," << y;
        }
    }
}

// The picture as an independent reader sees it: every pixel is the colour the
// face's first palette gives its colour number, or black for number 0.
TEST_F(FaceBitmap, ReadsBackInAnIndependentReader) {
    const auto file = build();
    const QImage image = QImage::fromData(file.data(), static_cast<int>(file.size()), "BMP");
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), 512);
    ASSERT_EQ(image.height(), 480);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 512; ++x) {
            // The cell under the pixel gives the face: x = 40, y = 50 lies in column 1 of row 1,
            // so face 17.
            const int i = (y / 48) * 16 + x / 32;
            int red = 0, green = 0, blue = 0;
            if (i < kFaceCount) {
                const int fx = x % 32, fy = y % 48;
                const int tile = (fy / 8) * 4 + fx / 8, row = fy % 8, bit = 7 - fx % 8;
                // Reads the pattern that the state was filled with, not the state or the tile
                // decoder, so a fault shared by those can't hide here.
                auto b = [&](int at) { return (test::faceByte(i, 32 * tile + at) >> bit) & 1; };
                const int n = b(2 * row) + 2 * b(2 * row + 1) + 4 * b(16 + 2 * row) + 8 * b(17 + 2 * row);
                if (n > 0) {
                    // Number n takes entry n - 1 of the face's first palette, palette 8 * i.
                    const std::uint16_t c = test::paletteColour(8 * i, n - 1);
                    red = (c & 31) * 8;
                    green = ((c >> 5) & 31) * 8;
                    blue = ((c >> 10) & 31) * 8;
                }
            }
            const QRgb seen = image.pixel(x, y);
            // Counted instead of asserted pixel by pixel, so that a layout fault gives one failure
            // and not up to 245,760.
            if (qRed(seen) != red || qGreen(seen) != green || qBlue(seen) != blue) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The dialog, a cancel and a file that cannot be created: in
// tests/commands/command_refusals_test.cpp, with every other category's.
TEST_F(FaceBitmap, ExportWritesTheFile) {
    test::MemoryPlatform out;
    // The path must be set before the command runs, because the command asks for it while running.
    out.platform.answer(out / "faces.bmp");
    reportStatus(out.platform, commandFor(Operation::ExportFaceBitmap)(*state, out.platform));
    // A failed export would be reported as a message, so an empty list means the command
    // succeeded.
    EXPECT_TRUE(out.platform.messages().empty());
    ASSERT_NE(out.file("faces.bmp"), nullptr);
    EXPECT_EQ(*out.file("faces.bmp"), build());
}

}  // namespace
}  // namespace zelm
