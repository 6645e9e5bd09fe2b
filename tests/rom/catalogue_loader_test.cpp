/*
 * Loads the generated demo image of seed 1 in each palette layout and compares the catalogue,
 * record by record, with the content the generator reports for that image. The test parameter
 * picks the layout for both the expected content and the image, so the two must be requested with
 * the same seed and layout. Name and face offsets are worked out again from the image's own
 * pointer tables. An assertion ends the test at the first record that differs.
 */
#include "rom/catalogue_loader.h"

#include <gtest/gtest.h>

#include "codec/dictionaries.h"
#include "rom/lorom.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "text/char_table_contents.h"
#include "text/cp932.h"

namespace zelm {
namespace {

CharTables builtinTables() {
    CharTables tables;
    initCharTables(tables);
    return tables;
}

// A name unpacks to its display text plus a closing zero, so an empty text gives one byte, not an
// empty vector.
std::vector<std::uint8_t> withNul(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

class DemoImageLoad : public ::testing::TestWithParam<PaletteLayout> {};

TEST_P(DemoImageLoad, EveryRecordHoldsWhatTheGeneratorPutThere) {
    const PaletteLayout layout = GetParam();
    const SampleContent& meant = test::demoSample(1, layout).content;
    const RomImage& rom = test::demoImage(1, layout);
    Result<BlockCatalogue> loaded = loadCatalogue(rom, builtinTables());
    ASSERT_TRUE(loaded) << utf8FromCp932(loaded.message());
    const BlockCatalogue& catalogue = *loaded;

    for (int i = 0; i < kNameCount; ++i) {
        const RomBlock& name = catalogue.nameBlocks[static_cast<std::size_t>(i)];
        const SampleText& text = meant.names[static_cast<std::size_t>(i)];
        ASSERT_EQ(name.packed, text.codes) << "name " << i;
        ASSERT_EQ(name.unpacked, withNul(text.display)) << "name " << i;
        ASSERT_EQ(name.serial, kFirstNameSerial + i);
        ASSERT_EQ(name.index, i);
        // Name pointers take two bytes and count from a base, so the pointer of name 3 is read at
        // table + 6.
        ASSERT_EQ(name.romOffset, readShortPointer(rom, kNamePointerTable + 2 * i, kNamePointerBase));
    }
    for (int j = 0; j < kFaceCount; ++j) {
        const RomBlock& face = catalogue.faceBlocks()[static_cast<std::size_t>(j)];
        ASSERT_EQ(face.unpacked, meant.faces[static_cast<std::size_t>(j)]) << "face " << j;
        ASSERT_EQ(face.index, meant.faceNumbers[static_cast<std::size_t>(j)]);
        ASSERT_EQ(face.serial, j);
        // The slot follows the face's number, not its position: number 5 has its three bytes at
        // table + 15.
        ASSERT_EQ(face.romOffset, loromToOffset(readLoromPointer(rom, kFacePointerTable + 3 * face.index)));
    }
    for (int k = 0; k < kUnitCount; ++k) {
        const RomBlock& unit = catalogue.unitBlocks()[static_cast<std::size_t>(k)];
        ASSERT_EQ(unit.unpacked, meant.units[static_cast<std::size_t>(k)]) << "unit graphic " << k;
        ASSERT_EQ(unit.serial, kFirstUnitSerial + k);
        ASSERT_EQ(unit.index, k);
    }
    for (int n = 0; n < kTextCount; ++n) {
        const RomBlock& text = catalogue.textBlocks()[static_cast<std::size_t>(n)];
        ASSERT_EQ(text.unpacked, meant.messages[static_cast<std::size_t>(n)]) << "message " << n;
        ASSERT_EQ(text.serial, kFirstTextSerial + n);
        ASSERT_EQ(text.index, n);
    }
    for (int j = 0; j < kPaletteCount; ++j) {
        const RomBlock& palette = catalogue.paletteBlocks[static_cast<std::size_t>(j)];
        ASSERT_EQ(palette.unpacked, meant.palettes[static_cast<std::size_t>(j)]) << "palette " << j;
        ASSERT_EQ(palette.serial, j);
        // In the direct layout the index is the palette's position; in the shared one it is the
        // number the generator gave it.
        ASSERT_EQ(palette.index, layout == PaletteLayout::Direct ? j : meant.paletteNumbers[static_cast<std::size_t>(j)]);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaletteLayouts, DemoImageLoad,
                         ::testing::Values(PaletteLayout::Shared, PaletteLayout::Direct),
                         [](const ::testing::TestParamInfo<PaletteLayout>& layout) {
                             // The returned word becomes part of the test's name, where GoogleTest
                             // accepts only letters, digits and underscores.
                             return layout.param == PaletteLayout::Shared ? "Shared" : "Direct";
                         });

}  // namespace
}  // namespace zelm
