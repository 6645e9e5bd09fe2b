/*
 * Checks the order and contents of the three files a unit graphics export leaves in memory. The
 * patterned state holds bytes that can be computed from their position, so the tests recompute
 * what belongs at an offset. The fixture queues a dialog answer, runs the export command and
 * reports its status; the tests then read the files back from the in-memory platform.
 */
#include <gtest/gtest.h>

#include "front/dispatch.h"
#include "commands/operations.h"
#include "graphics/face_graphics.h"
#include "graphics/snes_colour.h"
#include "graphics/unit_graphics.h"
#include "graphics_fixture.h"
#include "support/test_support.h"

namespace zelm {
namespace {

using test::sjis;

class UnitExport : public ::testing::Test {
protected:
    std::unique_ptr<EditorState> state = test::patternedState();
    test::MemoryPlatform out;

    void exportTo(const char* name) {
        // The answer has to be queued before the command runs, because the command asks for its
        // path; units.pal and units.dat take their names from the same choice.
        out.platform.answer(out / name);
        reportStatus(out.platform, commandFor(Operation::ExportUnitGraphics)(*state, out.platform));
    }
};

TEST(UnitSlots, SecondAndThirdOfEachFourTradePlaces) {
    const int expected[] = {0, 2, 1, 3, 4, 6, 5, 7};
    for (int p = 0; p < 8; ++p) EXPECT_EQ(unitBlockForSlot(p), expected[p]);
    EXPECT_EQ(unitBlockForSlot(5899), 5899);
    EXPECT_EQ(unitBlockForSlot(5897), 5898);
    // The exchange is its own inverse, so one function turns slots into blocks and blocks into
    // slots.
    for (int p = 0; p < kUnitCount; ++p) ASSERT_EQ(unitBlockForSlot(unitBlockForSlot(p)), p);
}

TEST_F(UnitExport, WritesTheRegionThenTheBlocksInSlotOrder) {
    exportTo("units.fig");
    EXPECT_TRUE(out.platform.messages().empty());

    const auto* file = out.file("units.fig");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->size(), 941056u);
    for (int at = 0; at < 185856; ++at) ASSERT_EQ((*file)[static_cast<std::size_t>(at)], test::regionByte(at)) << at;
    struct Slot {
        std::size_t offset;
        int block;
    };
    // Slot s starts at 185856 + 128 * s: slot 1 at 185984, holding block 2, and slot 5899 at
    // 940928, which ends at the file size of 941056.
    for (const Slot slot : {Slot{185856, 0}, Slot{185984, 2}, Slot{186112, 1}, Slot{186240, 3}, Slot{940928, 5899}}) {
        for (int b = 0; b < 128; ++b) {
            ASSERT_EQ((*file)[slot.offset + static_cast<std::size_t>(b)], test::unitByte(slot.block, b)) << slot.offset;
        }
    }
}

TEST_F(UnitExport, PaletteFileHoldsTheUnitPaletteAndMatchesTheFacePalettes) {
    exportTo("units.fig");
    const auto* palette = out.file("units.pal");
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->size(), 768u);
    for (int k = 0; k < 256; ++k) {
        const Rgb rgb = rgbFromSnesColour(test::sharedColourValue(k));
        const auto at = static_cast<std::size_t>(3 * k);
        ASSERT_EQ((Rgb{(*palette)[at], (*palette)[at + 1], (*palette)[at + 2]}), rgb) << k;
    }
    const PaletteFileImage face = facePaletteFileImage(state->rom, state->catalogue.paletteBlocks, 5);
    // At three bytes a colour, unit colours 0 to 127 must equal colours 128 to 255 of a face
    // palette file.
    EXPECT_TRUE(std::equal(palette->begin(), palette->begin() + 384, face.begin() + 384));
    ASSERT_NE(out.file("units.dat"), nullptr);
    // With both ends given, a difference in length fails as well.
    EXPECT_TRUE(std::equal(kFixedTableFile.begin(), kFixedTableFile.end(), out.file("units.dat")->begin(),
                           out.file("units.dat")->end()));
}

}  // namespace
}  // namespace zelm
