/*
 * Checks the generated demo image against the SampleContent that comes with it, which lists what
 * the generator meant to store. The image is loaded into a catalogue and compared item by item,
 * directly, after a save has laid it out anew, and for other seeds. Further tests pin the image to
 * a fixed hash, keep the areas a save preserves apart from those it writes, and make sure the
 * content covers the cases the editor has to handle.
 */
#include "sample/sample_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "base/lorom.h"
#include "catalogue/rom_writer.h"
#include "base/save_layout.h"
#include "support/demo_image.h"
#include "base/cp932.h"

namespace zelm {
namespace {


// Events are read straight from the image: entry k of the pointer table has three bytes, is turned
// into a file offset and unpacked with the event dictionary. A failed unpacking is reported with
// EXPECT, because ASSERT needs a function that returns void, and the comparison in expectContent
// then gets whatever was unpacked.
std::vector<std::uint8_t> unpackedEvent(const RomImage& rom, int k) {
    RomBlock block;
    block.romOffset = loromToOffset(readLoromPointer(rom, kEventPointerTable + 3 * k));
    EXPECT_EQ(unpackFlagGroup(rom, block, kEventDictionaryBase, 0, kEventLengthBits), CodecError::None) << k;
    return block.unpacked;
}

// Every record of `catalogue` and every event of `rom` hold what the generator meant.
void expectContent(const SampleContent& meant, const BlockCatalogue& catalogue, const RomImage& rom) {
    // A failed ASSERT leaves only this helper, not the test that called it. Names are compared by
    // their `packed` bytes, the other catalogue items by their `unpacked` ones.
    for (int i = 0; i < kNameCount; ++i) {
        ASSERT_EQ(catalogue.nameBlocks[static_cast<std::size_t>(i)].packed, meant.names[static_cast<std::size_t>(i)].codes)
            << "name " << i;
    }
    for (int j = 0; j < kFaceCount; ++j) {
        ASSERT_EQ(catalogue.faceBlocks()[static_cast<std::size_t>(j)].unpacked, meant.faces[static_cast<std::size_t>(j)])
            << "face " << j;
    }
    for (int k = 0; k < kUnitCount; ++k) {
        ASSERT_EQ(catalogue.unitBlocks()[static_cast<std::size_t>(k)].unpacked, meant.units[static_cast<std::size_t>(k)])
            << "unit graphic " << k;
    }
    for (int n = 0; n < kTextCount; ++n) {
        ASSERT_EQ(catalogue.textBlocks()[static_cast<std::size_t>(n)].unpacked,
                  meant.messages[static_cast<std::size_t>(n)])
            << "message " << n;
    }
    for (int j = 0; j < kPaletteCount; ++j) {
        ASSERT_EQ(catalogue.paletteBlocks[static_cast<std::size_t>(j)].unpacked,
                  meant.palettes[static_cast<std::size_t>(j)])
            << "palette " << j;
    }
    for (int k = 0; k < kEventCount; ++k) {
        ASSERT_EQ(unpackedEvent(rom, k), meant.events[static_cast<std::size_t>(k)]) << "event " << k;
    }
}

// The parameter is the palette layout of the image before the save.
class SavedDemoImage : public ::testing::TestWithParam<PaletteLayout> {};

TEST_P(SavedDemoImage, LoadsAgainWithTheSameContentAndKeepsWhatASaveKeeps) {
    const SampleImage& sample = test::demoSample(1, GetParam());
    EditorState state = test::loadedDemoState(1, GetParam());
    // The save lays the image out anew inside state.rom. `sample` still holds the image as
    // generated and serves as the reference below.
    ASSERT_TRUE(layOutSavedImage(state));

    // Areas run from start up to but not including end. A kept area must hold the same bytes at
    // the same offset, not merely somewhere in the image.
    for (const RomArea& area : sample.content.keptAreas) {
        ASSERT_TRUE(std::equal(sample.rom.data() + area.start, sample.rom.data() + area.end, state.rom.data() + area.start))
            << std::hex << "kept area 0x" << area.start << " to 0x" << area.end;
    }
    // Reading the saved image back from its bytes proves that the new pointers and packed data fit
    // together, which the state in memory could not show.
    Result<BlockCatalogue> reloaded = loadCatalogue(state.rom, state.charTables);
    ASSERT_TRUE(reloaded) << reloaded.message();
    // A save writes the direct layout whichever layout the image had, so both parameters end here.
    EXPECT_EQ(paletteLayoutOf(state.rom), PaletteLayout::Direct);
    expectContent(sample.content, *reloaded, state.rom);
    for (std::size_t b = 0; b < movedBlocks.size(); ++b) {
        // The pointer must lead to the new place and the bytes must have arrived there. Either
        // check alone would miss a block that was copied without its pointer, or the reverse.
        const std::int32_t at = loromToOffset(readLoromPointer(state.rom, movedBlocks[b].pointerAt));
        EXPECT_EQ(at, movedBlocks[b].destination);
        EXPECT_TRUE(std::equal(sample.content.movedBlocks[b].begin(), sample.content.movedBlocks[b].end(),
                               state.rom.data() + at))
            << "moved block " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaletteLayouts, SavedDemoImage,
                         ::testing::Values(PaletteLayout::Shared, PaletteLayout::Direct),
                         [](const ::testing::TestParamInfo<PaletteLayout>& layout) {
                             // The returned text becomes part of the test's name, where GoogleTest
                             // allows letters and digits but no spaces or dashes.
                             return layout.param == PaletteLayout::Shared ? "Shared" : "Direct";
                         });

// The bytes a save keeps lie clear of everything a save writes, whatever the
// bytes it writes there.
TEST(DemoImage, KeptBytesLieOutsideEveryAreaASaveWrites) {
    const SampleContent& meant = test::demoSample().content;
    std::vector<RomArea> written(freeRegionTable.begin(), freeRegionTable.end());
    written.insert(written.end(), nameRegions.begin(), nameRegions.end());
    // The end of each area is exclusive, so a patch of one byte runs from its offset to offset +
    // 1. Pointers take three bytes, except in the name and direct palette tables with two. The
    // palette entry is one area from the marker to the end of the table. An area that a save newly
    // writes has to be added here, or the test no longer covers it.
    written.insert(written.end(), {
        RomArea{kHeaderSizeByteOffset, kHeaderSizeByteOffset + 1},
        RomArea{kCodePatchOffset, kCodePatchOffset + static_cast<std::int32_t>(kCodePatch.size())},
        RomArea{kPaletteBankPatchOffset, kPaletteBankPatchOffset + 1},
        RomArea{kTextPointerTable, kTextPointerTable + 3 * kTextCount},
        RomArea{kGlyphPointerTable, kGlyphPointerTable + 3 * kGlyphCount},
        RomArea{kUnitPointerTable, kUnitPointerTable + 3 * kUnitCount},
        RomArea{kNamePointerTable, kNamePointerTable + 2 * kNameCount},
        RomArea{kDirectPaletteMarkerOffset, kDirectPaletteTable + 2 * kPaletteCount},
        kPaletteArea, kGlyphArea, kMovedBlockArea,
    });
    for (const MovedBlock& block : movedBlocks) written.push_back({block.pointerAt, block.pointerAt + 3});
    // The face pointers of the faces a save lays out anew.
    for (int j = 0; j < 127; ++j) {
        // The slot follows from the face number, not from the index j: a face with number 5 has
        // its pointer 15 bytes into the table. Faces that share a number add the same slot twice,
        // which does no harm.
        const std::int32_t slot = kFacePointerTable + 3 * meant.faceNumbers[static_cast<std::size_t>(j)];
        written.push_back({slot, slot + 3});
    }
    for (const RomArea& kept : meant.keptAreas) {
        for (const RomArea& area : written) {
            EXPECT_FALSE(kept.overlaps(area)) << std::hex << "kept 0x" << kept.start << "-0x" << kept.end
                                              << " and written 0x" << area.start << "-0x" << area.end;
        }
    }
}

// The 64-bit FNV-1a hash: each byte is mixed in by XOR first and the multiplication follows,
// wrapping modulo 2 to the power of 64. Swapping the two steps would give a different hash and
// break the fixed value below.
std::uint64_t fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3ULL;
    return hash;
}

TEST(DemoImage, TheSameSeedGivesTheSameImageOnEveryMachine) {
    const RomImage again = buildSampleImage(1, PaletteLayout::Shared);
    EXPECT_EQ(again, test::demoImage(1, PaletteLayout::Shared));
    // Another seed must change the image, otherwise the equality above would also hold for a
    // generator that ignores its seed.
    EXPECT_NE(buildSampleImage(2, PaletteLayout::Shared), again);
    // The generator uses no floating point, no standard distribution and no
    // unordered container, so this value holds everywhere. It changes only
    // when the generator or an encoder changes what it makes.
    EXPECT_EQ(fnv1a(again.bytes()), 0x48C1AF0644527D76ULL);
}

// Any seed makes an image that loads with what was meant, not only the one
// the other tests use.
TEST(DemoImage, OtherSeedsLoadWithTheirContent) {
    // The two ends of the 64-bit seed range, all bits clear and all bits set, each with a
    // different layout.
    const std::pair<std::uint64_t, PaletteLayout> cases[] = {{0, PaletteLayout::Shared},
                                                             {~std::uint64_t{0}, PaletteLayout::Direct}};
    for (const auto& [seed, layout] : cases) {
        const SampleImage sample = generateSampleImage(seed, layout);
        CharTables tables;
        initCharTables(tables);
        Result<BlockCatalogue> loaded = loadCatalogue(sample.rom, tables);
        ASSERT_TRUE(loaded) << "seed " << seed << ": " << loaded.message();
        expectContent(sample.content, *loaded, sample.rom);
    }
}

// Code lengths of the game's text: what a walk over a message's codes needs.
int codeLength(std::uint8_t first, bool inName) {
    // A code is one byte long for 10 to 13, 15, 16 and 20 to EF in hex. From F0 up it is one byte
    // in a name but two in a message. What is left, 00 to 0F, 14 and 17 to 1F, takes two bytes.
    if (first == 0x10 || first == 0x16 || (first >= 0x11 && first <= 0x13) || first == 0x15) return 1;
    if (first >= 0x20 && first <= 0xEF) return 1;
    if (first >= 0xF0) return inName ? 1 : 2;
    return 2;
}

// `empty` counts whole texts, the other fields count single codes.
struct CodeKinds {
    int named = 0, oneByteControls = 0, twoByteControls = 0, lineBreaks = 0, nameReferences = 0, slotTen = 0;
    int empty = 0;
};

CodeKinds countKinds(const std::vector<std::vector<std::uint8_t>>& texts, bool inNames) {
    CodeKinds kinds;
    for (const auto& codes : texts) {
        if (codes.empty()) ++kinds.empty;
        for (std::size_t p = 0; p < codes.size();) {
            const std::uint8_t a = codes[p];
            // At the last byte there is no second one, and 0 stands in for it. It matches none of
            // the second bytes tested below.
            const std::uint8_t b = p + 1 < codes.size() ? codes[p + 1] : 0;
            const bool named = (a == 0x18 && (b == 0x0D || b == 0x0E)) || (a == 0x01 && (b == 0x0E || b == 0x13 || b == 0x1E));
            kinds.named += named;
            kinds.oneByteControls += a == 0x11 || a == 0x12 || a == 0x13 || a == 0x15;
            // 18 is both: followed by 0D or 0E it is a named code, with any other second byte a
            // control. Leaving out the named ones keeps a code from being counted twice.
            kinds.twoByteControls += !named && (a == 0x14 || a == 0x18 || (a >= 0x1A && a <= 0x1D));
            kinds.lineBreaks += a == 0x16;
            kinds.nameReferences += !inNames && a >= 0xF0;
            kinds.slotTen += a == 0x0A;
            // Stepping by whole codes keeps second bytes from being taken for first ones. In 0A
            // 16, for example, the 16 belongs to the code of slot ten and is no line break.
            p += static_cast<std::size_t>(codeLength(a, inNames));
        }
    }
    return kinds;
}

TEST(DemoImage, HoldsEveryKindOfItemTheEditorHandles) {
    const SampleContent& meant = test::demoSample().content;
    std::vector<std::vector<std::uint8_t>> names;
    for (const SampleText& name : meant.names) names.push_back(name.codes);
    // In names F0 and above are single bytes and no references, so neither line breaks nor name
    // references are asked for here.
    const CodeKinds inNames = countKinds(names, true);
    EXPECT_GT(inNames.empty, 0);
    EXPECT_GT(inNames.named, 0);
    EXPECT_GT(inNames.oneByteControls, 0);
    EXPECT_GT(inNames.twoByteControls, 0);
    EXPECT_GT(inNames.slotTen, 0);
    const CodeKinds inMessages = countKinds(meant.messages, false);
    EXPECT_GT(inMessages.empty, 0);
    EXPECT_GT(inMessages.named, 0);
    EXPECT_GT(inMessages.oneByteControls, 0);
    EXPECT_GT(inMessages.twoByteControls, 0);
    EXPECT_GT(inMessages.lineBreaks, 0);
    EXPECT_GT(inMessages.nameReferences, 0);
    EXPECT_GT(inMessages.slotTen, 0);

    // Faces sharing a number, and numbers beyond the face count.
    const std::set<std::uint8_t> faceNumbers(meant.faceNumbers.begin(), meant.faceNumbers.end());
    // Fewer different numbers than faces means that at least two faces share one. The set is
    // sorted, so its last element is the highest number.
    EXPECT_LT(faceNumbers.size(), meant.faceNumbers.size());
    EXPECT_GE(*faceNumbers.rbegin(), kFaceCount);
    // Palettes sharing a number in the shared layout.
    std::array<int, 256> carriers{};
    // carriers[n] counts the palettes with number n. More than 50 numbers must be used by two or
    // more palettes.
    for (std::uint8_t number : meant.paletteNumbers) ++carriers[number];
    EXPECT_GT(std::count_if(carriers.begin(), carriers.end(), [](int count) { return count > 1; }), 50);
    // Events of varied sizes, some empty.
    const auto [shortest, longest] = std::minmax_element(
        meant.events.begin(), meant.events.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    EXPECT_EQ(shortest->size(), 0u);
    EXPECT_GT(longest->size(), 800u);
}

// The items repeat their dictionaries' bytes, so packing finds references:
// each category packs well below its unpacked size.
TEST(DemoImage, PackedItemsReferToTheirDictionaries) {
    EditorState state = test::loadedDemoState();
    // The sums are taken over the whole category, so large blocks weigh more than small ones. They
    // are doubles because an integer division would give 0 for every ratio below 1.
    const auto ratio = [](std::span<const RomBlock> blocks) {
        double packed = 0, unpacked = 0;
        for (const RomBlock& block : blocks) {
            packed += block.packedSize();
            unpacked += block.unpackedSize();
        }
        return packed / unpacked;
    };
    EXPECT_LT(ratio(state.catalogue.faceBlocks()), 0.8);
    EXPECT_LT(ratio(state.catalogue.unitBlocks()), 0.5);
    EXPECT_LT(ratio(state.catalogue.textBlocks()), 0.8);
    EXPECT_LT(ratio(state.catalogue.paletteBlocks), 0.5);
    // And a save has room to spare.
    const FillReport fill = measureFill(state);
    EXPECT_FALSE(fill.refusal.has_value());
    // Faces, unit graphics and messages are added up and held against a single room, while names
    // and palettes are each measured against their own.
    EXPECT_LT(fill.faces.needed + fill.unitGraphics.needed + fill.messages.needed, fill.faces.room * 3 / 4);
    EXPECT_LT(fill.names.needed, fill.names.room * 3 / 4);
    EXPECT_LT(fill.palettes.needed, fill.palettes.room * 3 / 4);
}

}  // namespace
}  // namespace zelm
