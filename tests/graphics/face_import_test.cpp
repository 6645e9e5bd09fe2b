/*
 * Checks the import of face tiles and palettes from files that the fixture has just exported from
 * a patterned state. A test edits, removes or resizes those in-memory files, runs the import and
 * compares the catalogue with a copy taken beforehand. Accepted imports must also leave packed
 * bytes equal to those of the reference packer, while refused ones must leave the whole catalogue
 * alone. The dictionaries are filled before the export, since the packed results depend on them.
 */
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

// A colour is stored low byte first, so the bytes 1F 00 read as 0x001F. A palette record has 15
// colours in 30 bytes, which keeps `k` within 0 to 14.
std::uint16_t colourOf(const RomBlock& palette, int k) {
    return static_cast<std::uint16_t>(palette.unpacked[static_cast<std::size_t>(2 * k)] |
                                      (palette.unpacked[static_cast<std::size_t>(2 * k + 1)] << 8));
}

// The packed form the reference finder gives for a record's unpacked bytes.
std::vector<std::uint8_t> referencePacking(const RomImage& rom, const RomBlock& block, std::int32_t dictionaryBase) {
    // Packing works on a copy, so the record under test keeps the packed bytes that are about to
    // be compared with this result.
    RomBlock copy = block;
    EXPECT_EQ(packRunRef(rom, copy, dictionaryBase, copy.unpackedSize()), CodecError::None);
    return copy.packed;
}

class FaceImport : public ::testing::Test {
protected:
    std::unique_ptr<EditorState> state = test::patternedState();
    test::MemoryPlatform files;

    // The 4096 dictionary bytes cover faces 0 to 4 and the first 256 bytes of face 5. The 1166
    // palette bytes run through palettes 0 to 37 and the first 26 bytes of palette 38. The export
    // comes last, so that each test starts with a full set of files.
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

    // The platform hands out its files as const. Casting that away lets a test edit the stored
    // bytes in place, and the next import reads the edited bytes. The name must belong to a file
    // that exists.
    std::vector<std::uint8_t>& file(const char* name) {
        return const_cast<std::vector<std::uint8_t>&>(*files.file(name));
    }
    RomBlock& face(int i) { return state->catalogue.faceBlocks()[static_cast<std::size_t>(i)]; }
    RomBlock& palette(int j) { return state->catalogue.paletteBlocks[static_cast<std::size_t>(j)]; }
    void importFrom(const char* name) {
        files.platform.answer(files / name);
        reportStatus(files.platform, commandFor(Operation::ImportFaceGraphics)(*state, files.platform));
    }
    // Packs the current unpacked bytes again and compares, which catches a record whose tiles or
    // colours were replaced while its packed form stayed stale. Faces and palettes use different
    // dictionaries, so the base has to match the kind of record.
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
        // The import must leave the record's place in the list intact as well as its colours.
        ASSERT_EQ(palette(j).serial, j);
    }
    expectEveryRecordPacked();
    EXPECT_NE(face(0).packed, before.catalogueRun2[0].packed) << "the made-up packed bytes are replaced";
}

TEST_F(FaceImport, EditedTilesAndColoursArrive) {
    auto& tiles = file("faces.fig");
    // Face 9 is the second face of page 1, so this is byte 8192 + 768 + 100 = 9060, beyond the
    // first page's padding.
    tiles[static_cast<std::size_t>(faceFileOffset(9) + 100)] ^= 0x5A;
    // This is the last byte of the last face, just before the final padding.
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
    // Only the files have been edited so far, so this copy still holds the state from before the
    // import.
    const BlockCatalogue before = state->catalogue;

    importFrom("faces.fig");
    EXPECT_TRUE(files.platform.messages().empty());
    EXPECT_EQ(face(9).unpacked[100], before.catalogueRun2[9].unpacked[100] ^ 0x5A);
    EXPECT_EQ(face(156).unpacked[767], 0x42);
    // Palette 26 is 8 * 3 + 2. Each channel value of 255 loses its low three bits and becomes 31,
    // and three times 31 gives 0x7FFF.
    EXPECT_EQ(colourOf(palette(26), 4), 0x7FFF);
    // Palette 31 is 8 * 3 + 7. A channel value of 7 lies below the first step of 8, so it becomes
    // 0.
    EXPECT_EQ(colourOf(palette(31), 14), 0x0000);
    for (int j = 0; j < kPaletteCount; ++j) {
        for (int k = 0; k < 15; ++k) {
            // Skipping just the two edited colours makes this loop prove that the 0x99 bytes
            // written to unread entries reached no palette.
            if ((j == 26 && k == 4) || (j == 31 && k == 14)) continue;
            ASSERT_EQ(colourOf(palette(j), k), test::paletteColour(j, k)) << j << " " << k;
        }
    }
    expectEveryRecordPacked();
}

TEST_F(FaceImport, AMissingPaletteFileChangesNothingAndNamesTheFile) {
    // A memory-only platform holding every exported file but faces57.pal.
    file("faces.fig")[0] ^= 0xFF;
    // A second platform is filled by hand, leaving out one file. The tile file it receives already
    // carries the edit above, so an import that stored faces before checking the palettes would be
    // noticed.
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
    EXPECT_EQ(without.platform.messages()[0], "faces57.palが読み込めません");
    EXPECT_TRUE(state->catalogue == before) << "neither the faces nor the palettes change";
}

TEST_F(FaceImport, FilesOfAnotherSizeAreRefusedAndChangeNothing) {
    struct Case {
        const char* file;
        std::size_t size;
        const char* says;
    };
    // The sizes include an empty file, half a tile file, one byte too many and one byte too few,
    // so a check for a minimum size alone would not pass.
    const Case cases[] = {
        {"faces.fig", 0, "faces.figは0バイトです（163840バイトでなければなりません）"},
        {"faces.fig", 81920, "faces.figは81920バイトです（163840バイトでなければなりません）"},
        {"faces.fig", 163841, "faces.figは163841バイトです（163840バイトでなければなりません）"},
        {"faces9C.pal", 767, "faces9C.palは767バイトです（768バイトでなければなりません）"},
        {"faces00.pal", 0, "faces00.palは0バイトです（768バイトでなければなりません）"},
    };
    const BlockCatalogue before = state->catalogue;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::uint8_t>& bytes = file(c.file);
        // `bytes` refers to the stored file itself, so the good content has to be copied before
        // the resize and put back afterwards for the next case.
        const std::vector<std::uint8_t> good = bytes;
        bytes.resize(c.size, 0x5A);
        // An edit elsewhere must not land either.
        file("faces.fig")[5] ^= 0x11;
        // Messages pile up on the one platform across the cases, so the count is compared with its
        // value before this import.
        const std::size_t shown = files.platform.messages().size();
        importFrom("faces.fig");
        ASSERT_EQ(files.platform.messages().size(), shown + 1);
        EXPECT_EQ(files.platform.messages().back(), c.says);
        EXPECT_TRUE(state->catalogue == before);
        file("faces.fig")[5] ^= 0x11;
        bytes = good;
    }
}

TEST(RepackFailure, NamesTheItemAndTheCodecsReason) {
    // The item appears in hexadecimal and in decimal: 77 is 4D. The codec's own message is
    // rendered separately and must appear inside the brackets.
    const std::string message = test::rendered(repackFailureMessage(MessageId::WhatPalette, 77, CodecError::InputTooLarge));
    EXPECT_EQ(message, "パレット 4D（77）を圧縮できません（" + test::rendered(codecErrorMessage(CodecError::InputTooLarge)) + "）");
}

}  // namespace
}  // namespace zelm
