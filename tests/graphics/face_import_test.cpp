#include <gtest/gtest.h>

#include "front/dispatch.h"
#include "codec/dictionaries.h"
#include "codec/run_ref.h"
#include "commands/operations.h"
#include "graphics/face_graphics.h"
#include "graphics/repack_failure.h"
#include "graphics_fixture.h"
#include "support/test_support.h"
#include "base/cp932.h"

namespace zelm {
namespace {

using test::sjis;

std::uint16_t colourOf(const RomBlock& palette, int k) {
    return static_cast<std::uint16_t>(palette.unpacked[static_cast<std::size_t>(2 * k)] |
                                      (palette.unpacked[static_cast<std::size_t>(2 * k + 1)] << 8));
}

// The packed form the reference finder gives for a record's unpacked bytes.
std::vector<std::uint8_t> referencePacking(const RomImage& rom, const RomBlock& block, std::int32_t dictionaryBase) {
    RomBlock copy = block;
    EXPECT_EQ(packRunRef(rom, copy, dictionaryBase, copy.unpackedSize()), CodecError::None);
    return copy.packed;
}

class FaceImport : public ::testing::Test {
protected:
    std::unique_ptr<EditorState> state = test::patternedState();
    test::MemoryPlatform files;

    FaceImport() {
        // The dictionaries hold something the faces and palettes partly repeat.
        for (int k = 0; k < 4096; ++k) state->rom[kFaceDictionaryBase + k] = test::faceByte(k / 768, k % 768);
        for (int k = 0; k < 1166; ++k) {
            state->rom[kPaletteDictionaryBase + k] = state->catalogue.paletteBlocks[static_cast<std::size_t>(k / 30)]
                                                         .unpacked[static_cast<std::size_t>(k % 30)];
        }
        files.platform.answer(files / "faces.fig");
        reportStatus(files.platform, commandFor(Operation::ExportFaceGraphics)(*state, files.platform));
    }

    std::vector<std::uint8_t>& file(const char* name) {
        return const_cast<std::vector<std::uint8_t>&>(*files.file(name));
    }
    RomBlock& face(int i) { return state->catalogue.faceBlocks()[static_cast<std::size_t>(i)]; }
    RomBlock& palette(int j) { return state->catalogue.paletteBlocks[static_cast<std::size_t>(j)]; }
    void importFrom(const char* name) {
        files.platform.answer(files / name);
        reportStatus(files.platform, commandFor(Operation::ImportFaceGraphics)(*state, files.platform));
    }
    void expectEveryRecordPacked() {
        for (int i = 0; i < kFaceCount; ++i) {
            ASSERT_EQ(face(i).packed, referencePacking(state->rom, face(i), kFaceDictionaryBase)) << "face " << i;
        }
        for (int j = 0; j < kPaletteCount; ++j) {
            ASSERT_EQ(palette(j).packed, referencePacking(state->rom, palette(j), kPaletteDictionaryBase)) << j;
        }
    }
};

TEST_F(FaceImport, WhatWasExportedComesBackUnchangedAndRepacked) {
    const BlockCatalogue before = state->catalogue;
    importFrom("faces.fig");
    EXPECT_TRUE(files.platform.messages().empty());
    for (int i = 0; i < kFaceCount; ++i) ASSERT_EQ(face(i).unpacked, before.catalogueRun2[static_cast<std::size_t>(i)].unpacked);
    for (int j = 0; j < kPaletteCount; ++j) {
        ASSERT_EQ(palette(j).unpacked, before.paletteBlocks[static_cast<std::size_t>(j)].unpacked) << j;
        ASSERT_EQ(palette(j).serial, j);
    }
    expectEveryRecordPacked();
    EXPECT_NE(face(0).packed, before.catalogueRun2[0].packed) << "the made-up packed bytes are replaced";
}

TEST_F(FaceImport, EditedTilesAndColoursArrive) {
    auto& tiles = file("faces.fig");
    tiles[static_cast<std::size_t>(faceFileOffset(9) + 100)] ^= 0x5A;
    tiles[static_cast<std::size_t>(faceFileOffset(156) + 767)] = 0x42;
    auto& colours = file("faces03.pal");
    // Face 3, palette 2, colour 4 is entry 16 * 2 + 1 + 4.
    colours[3 * 37] = 255;
    colours[3 * 37 + 1] = 255;
    colours[3 * 37 + 2] = 255;
    // Face 3, palette 7, colour 14 is entry 127.
    colours[3 * 127] = 7;
    colours[3 * 127 + 1] = 7;
    colours[3 * 127 + 2] = 7;
    // Entries of colour number 0 and the shared half are not read.
    colours[0] = colours[3 * 16] = colours[3 * 200] = 0x99;
    const BlockCatalogue before = state->catalogue;

    importFrom("faces.fig");
    EXPECT_TRUE(files.platform.messages().empty());
    EXPECT_EQ(face(9).unpacked[100], before.catalogueRun2[9].unpacked[100] ^ 0x5A);
    EXPECT_EQ(face(156).unpacked[767], 0x42);
    EXPECT_EQ(colourOf(palette(26), 4), 0x7FFF);
    EXPECT_EQ(colourOf(palette(31), 14), 0x0000);
    for (int j = 0; j < kPaletteCount; ++j) {
        for (int k = 0; k < 15; ++k) {
            if ((j == 26 && k == 4) || (j == 31 && k == 14)) continue;
            ASSERT_EQ(colourOf(palette(j), k), test::paletteColour(j, k)) << j << " " << k;
        }
    }
    expectEveryRecordPacked();
}

TEST_F(FaceImport, AMissingPaletteFileKeepsEveryFaceAndPaletteAndNamesTheFile) {
    // A memory-only platform holding every exported file but faces57.pal.
    file("faces.fig")[0] ^= 0xFF;
    test::MemoryPlatform without;
    for (int i = 0; i < kFaceCount; ++i) {
        if (i == 0x57) continue;
        const std::string name = formatText("faces%02X.pal", i);
        without.platform.putFile(without / name.c_str(), *files.file(name.c_str()));
    }
    without.platform.putFile(without / "faces.fig", *files.file("faces.fig"));
    const BlockCatalogue before = state->catalogue;

    without.platform.answer(without / "faces.fig");
    reportStatus(without.platform, commandFor(Operation::ImportFaceGraphics)(*state, without.platform));
    ASSERT_EQ(without.platform.messages().size(), 1u);
    EXPECT_EQ(without.platform.messages()[0], ("faces57.palが読み込めません"));
    EXPECT_TRUE(state->catalogue == before) << "neither the changed face nor any palette is taken";
}

TEST_F(FaceImport, ShortFilesKeepWhatTheyLack) {
    auto& tiles = file("faces.fig");
    tiles.resize(1000);
    std::fill(tiles.begin(), tiles.end(), 0xEE);
    auto& colours = file("faces00.pal");
    colours.resize(3 * 5 + 1);  // entries 0 to 4 and the red of entry 5
    std::fill(colours.begin(), colours.end(), 0xFF);
    const BlockCatalogue before = state->catalogue;

    importFrom("faces.fig");
    EXPECT_TRUE(files.platform.messages().empty());
    for (int b = 0; b < 768; ++b) ASSERT_EQ(face(0).unpacked[static_cast<std::size_t>(b)], 0xEE);
    for (int b = 0; b < 768; ++b) {
        ASSERT_EQ(face(1).unpacked[static_cast<std::size_t>(b)], b < 232 ? 0xEE : test::faceByte(1, b)) << b;
    }
    EXPECT_EQ(face(2).unpacked, before.catalogueRun2[2].unpacked);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(colourOf(palette(0), k), 0x7FFF) << k;
    // Entry 5 gets its red from the file and keeps its green and blue.
    const std::uint16_t old = test::paletteColour(0, 4);
    EXPECT_EQ(colourOf(palette(0), 4), (old & 0x7FE0) | 0x1F);
    for (int k = 5; k < 15; ++k) EXPECT_EQ(colourOf(palette(0), k), test::paletteColour(0, k)) << k;
    expectEveryRecordPacked();
}

TEST(RepackFailure, NamesTheItemAndTheCodecsReason) {
    const std::string message = test::rendered(repackFailureMessage(MessageId::WhatPalette, 77, CodecError::InputTooLarge));
    EXPECT_EQ(message, "パレット 77 を圧縮できません（" + test::rendered(codecErrorMessage(CodecError::InputTooLarge)) + "）");
}

}  // namespace
}  // namespace zelm
