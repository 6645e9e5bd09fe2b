/*
 * Checks the face graphics export against a patterned editor state whose bytes test helpers can
 * recompute. The fixture queues a file name, runs the export command and leaves the results in an
 * in-memory platform, where the tests read them back. Expected offsets, padding and colours are
 * worked out separately in the tests, so an error in the layout helpers cannot hide itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "front/dispatch.h"
#include "commands/operations.h"
#include "graphics/face_graphics.h"
#include "graphics/snes_colour.h"
#include "graphics_fixture.h"
#include "support/test_support.h"
#include "base/cp932.h"

namespace zelm {
namespace {

using test::faceByte;
using test::paletteColour;
using test::sharedColourValue;
using test::sjis;

// An entry is three bytes in the order red, green, blue, so entry 37 starts at byte 111. The
// caller keeps `entry` below a third of the file size.
Rgb entryOf(const std::vector<std::uint8_t>& file, int entry) {
    const auto at = static_cast<std::size_t>(3 * entry);
    return Rgb{file[at], file[at + 1], file[at + 2]};
}

class FaceExport : public ::testing::Test {
protected:
    std::unique_ptr<EditorState> state = test::patternedState();
    test::MemoryPlatform out;

    // The answer has to be queued before the command runs, because the command asks the platform
    // for its file name. A failure status ends up among the platform's messages.
    void exportTo(const char* name) {
        out.platform.answer(out / name);
        reportStatus(out.platform, commandFor(Operation::ExportFaceGraphics)(*state, out.platform));
    }
};

TEST(FaceLayout, OffsetsAndPaletteNames) {
    EXPECT_EQ(faceFileOffset(0), 0);
    EXPECT_EQ(faceFileOffset(7), 7 * 768);
    EXPECT_EQ(faceFileOffset(8), 8192);
    // Eight faces of 768 bytes share a page of 8192: face 156 is number 4 of page 19, so 19 * 8192
    // + 4 * 768 = 158720.
    EXPECT_EQ(faceFileOffset(156), 158720);
    EXPECT_EQ(facePaletteSuffix(0), "00.pal");
    EXPECT_EQ(facePaletteSuffix(26), "1A.pal");
    EXPECT_EQ(facePaletteSuffix(40), "28.pal");
    EXPECT_EQ(facePaletteSuffix(156), "9C.pal");
}

TEST_F(FaceExport, WritesTheTileFilePageByPage) {
    exportTo("faces.fig");
    EXPECT_TRUE(out.platform.messages().empty());
    const auto* file = out.file("faces.fig");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->size(), 163840u);
    for (int i = 0; i < kFaceCount; ++i) {
        const int start = (i / 8) * 8192 + (i % 8) * 768;
        for (int b = 0; b < 768; ++b) ASSERT_EQ((*file)[static_cast<std::size_t>(start + b)], faceByte(i, b)) << i;
    }
    // The 2048 bytes after every eighth face and the 4352 after face 156.
    for (int page = 0; page < 19; ++page) {
        for (int b = 6144; b < 8192; ++b) ASSERT_EQ((*file)[static_cast<std::size_t>(page * 8192 + b)], 0);
    }
    // Page 19 holds only faces 152 to 156, so its padding starts earlier than in the full pages.
    for (std::size_t b = 158720 + 768; b < 163840; ++b) ASSERT_EQ((*file)[b], 0);
}

TEST_F(FaceExport, WritesTheTableAndOnePaletteFilePerFace) {
    exportTo("faces.fig");
    const auto* table = out.file("faces.dat");
    ASSERT_NE(table, nullptr);
    std::vector<std::uint8_t> expected;
    for (int k = 0; k < 16; ++k) expected.push_back(static_cast<std::uint8_t>(k));
    for (int k = 0; k < 16; ++k) expected.push_back(static_cast<std::uint8_t>(0x30 + k));
    EXPECT_EQ(*table, expected);

    for (int i = 0; i < kFaceCount; ++i) {
        const std::string name = formatText("faces%02X.pal", i);
        const auto* palette = out.file(name.c_str());
        ASSERT_NE(palette, nullptr) << name;
        ASSERT_EQ(palette->size(), 768u);
    }
    // The last face is 156, or 9C, so a file for 9D would mean one face too many. Both spellings
    // of the digit are tried.
    EXPECT_EQ(out.file("faces9d.pal"), nullptr);
    EXPECT_EQ(out.file("faces9D.pal"), nullptr);

    const auto& face26 = *out.file("faces1A.pal");
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(entryOf(face26, 16 * r), (Rgb{0, 0, 0})) << "colour number 0 is black";
        for (int k = 0; k < 15; ++k) {
            // Face 26 owns palettes 208 to 215, one for each row of 16 entries.
            const std::uint16_t c = paletteColour(8 * 26 + r, k);
            // Five-bit channels are widened by a shift alone, so the brightest value 31 becomes
            // 248 and not 255.
            const Rgb expectedRgb{static_cast<std::uint8_t>((c & 31) << 3), static_cast<std::uint8_t>(((c >> 5) & 31) << 3),
                                  static_cast<std::uint8_t>(((c >> 10) & 31) << 3)};
            ASSERT_EQ(entryOf(face26, 16 * r + 1 + k), expectedRgb) << r << " " << k;
        }
    }
    for (int k = 0; k < 128; ++k) {
        ASSERT_EQ(entryOf(face26, 128 + k), rgbFromSnesColour(sharedColourValue(k))) << k;
    }
    EXPECT_TRUE(std::equal(face26.begin() + 384, face26.end(), out.file("faces9C.pal")->begin() + 384))
        << "the shared half is the same in every palette file";
}

TEST_F(FaceExport, ExportDoesNotChangeTheCatalogue) {
    const BlockCatalogue before = state->catalogue;
    exportTo("faces.fig");
    EXPECT_TRUE(state->catalogue == before);
}

}  // namespace
}  // namespace zelm
