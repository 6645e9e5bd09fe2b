/*
 * Checks that importing unit graphics undoes the export: the leading region goes back into the ROM
 * image, the 128-byte slots go to their catalogue blocks, and the blocks are packed again. The
 * fixture's constructor exports a patterned state to an in-memory file. A test may alter those
 * bytes through file() before importIt() reads them, then compares the image and the catalogue
 * with earlier copies or known bytes. A file of the wrong size must leave both as they were.
 */
#include <gtest/gtest.h>

#include "front/dispatch.h"
#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "commands/operations.h"
#include "graphics/unit_graphics.h"
#include "graphics_fixture.h"
#include "support/test_support.h"
#include "base/cp932.h"
#include "base/messages.h"

namespace zelm {
namespace {

using test::sjis;

class UnitImport : public ::testing::Test {
protected:
    std::unique_ptr<EditorState> state = test::patternedState();
    test::MemoryPlatform files;

    // The dictionary goes in before the export and stays in the image, since the packing check
    // reads it from there. Its 4096 bytes repeat unit blocks 0 to 31, 128 bytes each.
    UnitImport() {
        // A dictionary the unit graphics partly repeat.
        for (int k = 0; k < 4096; ++k) state->rom[kUnitDictionaryBase + k] = test::unitByte(k / 128, k % 128);
        files.platform.answer(files / "units.fig");
        reportStatus(files.platform, commandFor(Operation::ExportUnitGraphics)(*state, files.platform));
    }

    // Refers to the platform's stored file itself, not to a copy, so a change made here is what
    // the next import reads. The constructor's export must have created it.
    std::vector<std::uint8_t>& file() { return const_cast<std::vector<std::uint8_t>&>(*files.file("units.fig")); }
    RomBlock& unit(int k) { return state->catalogue.unitBlocks()[static_cast<std::size_t>(k)]; }
    void importIt() {
        // Each import uses up one dialog answer, so a new one is queued for every call.
        files.platform.answer(files / "units.fig");
        reportStatus(files.platform, commandFor(Operation::ImportUnitGraphics)(*state, files.platform));
    }
    // Packs a copy of each block afresh and expects the same packed bytes, so a block whose
    // unpacked bytes changed while its packed form went stale is caught.
    void expectEveryUnitPacked() {
        for (int k = 0; k < kUnitCount; ++k) {
            RomBlock copy = unit(k);
            ASSERT_EQ(packFlagGroup(state->rom, copy, kUnitDictionaryBase, 128, 4, false), CodecError::None);
            ASSERT_EQ(unit(k).packed, copy.packed) << k;
            ASSERT_EQ(unit(k).unpackedSize(), 128);
        }
    }
};

TEST_F(UnitImport, WhatWasExportedComesBackUnchangedAndRepacked) {
    const RomImage romBefore = state->rom;
    const BlockCatalogue before = state->catalogue;
    importIt();
    EXPECT_TRUE(files.platform.messages().empty());
    // The region is written over itself here, so the whole image must still compare equal.
    EXPECT_TRUE(state->rom == romBefore);
    for (int k = 0; k < kUnitCount; ++k) {
        ASSERT_EQ(unit(k).unpacked, before.unitBlocks()[static_cast<std::size_t>(k)].unpacked) << k;
        ASSERT_EQ(unit(k).serial, kFirstUnitSerial + k);
    }
    expectEveryUnitPacked();
}

TEST_F(UnitImport, SlotsMapBackToTheirBlocksAndTheRegionGoesIntoTheImage) {
    auto& bytes = file();
    bytes[0] = 0xA1;
    bytes[185855] = 0xA2;
    std::fill_n(bytes.begin() + 185856 + 128, 128, 0xB1);  // slot 1 holds block 2
    std::fill_n(bytes.begin() + 185856 + 256, 128, 0xB2);  // slot 2 holds block 1
    std::fill_n(bytes.begin() + 940928, 128, 0xB3);        // the last slot holds block 5899
    importIt();
    EXPECT_TRUE(files.platform.messages().empty());
    // The region starts at 0x1B8000 in the image, so its last byte lands at 0x1B8000 + 185855 =
    // 0x1E55FF.
    EXPECT_EQ(state->rom[0x1B8000], 0xA1);
    EXPECT_EQ(state->rom[0x1E55FF], 0xA2);
    EXPECT_EQ(unit(2).unpacked, std::vector<std::uint8_t>(128, 0xB1));
    EXPECT_EQ(unit(1).unpacked, std::vector<std::uint8_t>(128, 0xB2));
    EXPECT_EQ(unit(5899).unpacked, std::vector<std::uint8_t>(128, 0xB3));
    // Slot 0 was not edited; its block must keep the pattern although its neighbours changed.
    EXPECT_EQ(unit(0).unpacked[5], test::unitByte(0, 5));
    expectEveryUnitPacked();
}

TEST_F(UnitImport, AFileOfAnotherSizeIsRefusedAndChangesNothing) {
    const RomImage romBefore = state->rom;
    const BlockCatalogue before = state->catalogue;
    // Has to be a copy, because the loop below overwrites the stored bytes that file() refers to.
    const std::vector<std::uint8_t> good = file();
    struct Case {
        std::vector<std::uint8_t> bytes;
        long long size;
    };
    const Case cases[] = {
        {{}, 0},
        {std::vector<std::uint8_t>(good.begin() + 185856, good.end()), 941056 - 185856},  // without the region
        {std::vector<std::uint8_t>(good.begin(), good.end() - 1), 941055},
        {std::vector<std::uint8_t>(941057, 0xCC), 941057},
    };
    for (const Case& c : cases) {
        file() = c.bytes;
        importIt();
        ASSERT_FALSE(files.platform.messages().empty());
        // Messages pile up over the rounds, so the newest one belongs to this case.
        EXPECT_EQ(files.platform.messages().back(),
                  formatText("units.figは%lldバイトです（941056バイトでなければなりません）", c.size));
        EXPECT_TRUE(state->rom == romBefore) << c.size;
        EXPECT_TRUE(state->catalogue == before) << c.size;
    }
}

}  // namespace
}  // namespace zelm
