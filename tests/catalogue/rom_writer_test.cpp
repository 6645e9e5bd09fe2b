/*
 * Checks what layOutSavedImage writes into an image, that it refuses before changing anything, and
 * that the SaveRom command passes the result on as an image or a patch. Most tests build a
 * syntheticState, lay it out, and follow the pointer tables in the image back to the bytes, often
 * with offsets written as plain numbers so that a wrong shared constant shows. One seed gives one
 * state, so a second call yields an equal state to compare with. The last tests hold the figures
 * of measureFill against sums taken from the catalogue and against the text of a refusal.
 */
#include "front/dispatch.h"
#include "catalogue/rom_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "base/messages.h"
#include "commands/operations.h"
#include "support/scripted_platform.h"
#include "catalogue/header_checksum.h"
#include "base/lorom.h"
#include "base/save_layout.h"
#include "support/test_support.h"
#include "front/file_dialogs.h"

namespace zelm {
namespace {

// Made-up bytes, the same for the same seed.
class MadeUpBytes {
public:
    // The seed is the whole state, so two generators with one seed give the same bytes as long as
    // they are asked for the same things in the same order.
    explicit MadeUpBytes(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        // These are the steps of SplitMix64: the state moves on by a fixed constant and the result
        // is mixed from a copy of it. A seed of 0 therefore works like any other.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Draws once per byte and keeps the low eight bits, so changing the size of one block changes
    // the bytes of the blocks drawn after it. The size must not be negative, because the cast
    // would turn it into a huge count. A size of 0 gives an empty block.
    std::vector<std::uint8_t> block(std::int32_t size, bool noZero = false) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(next());
            // A name ends at its zero byte in the image, so a zero inside made-up text would cut
            // it short.
            if (noZero && b == 0) b = 1;
        }
        return bytes;
    }

private:
    std::uint64_t state_;
};

// Where the synthetic image keeps the blocks before a save. They lie 0x1100 bytes apart, more than
// the 0x666 bytes of the longest block, so the sources do not overlap.
constexpr std::array<std::int32_t, 3> kMovedSources = {0x1E0100, 0x1E1200, 0x1E2300};
constexpr std::int32_t kKeptFaceData = 0x300000;  // outside every area a save writes
// Faces from here to 156 stay where they are on a save, bytes and pointer alike.
constexpr std::int32_t kFirstKept = 127;

// Keeps sums with serials, indices and offsets in signed 32-bit arithmetic instead of mixing in
// std::size_t.
std::int32_t at(std::size_t i) { return static_cast<std::int32_t>(i); }

// An image of made-up bytes and a catalogue as the loader would give it:
// serials and indices per category, made-up packed bytes, the moved blocks'
// pointers in place and faces 127 to 156 stored where their pointers say.
EditorState syntheticState(std::uint64_t seed = 1) {
    EditorState state;
    MadeUpBytes random(seed);
    // Each draw fills eight bytes, low byte first. The image size must be a multiple of eight,
    // which 4194304 is, or the inner loop would run past the end.
    for (std::size_t i = 0; i < state.rom.bytes().size(); i += 8) {
        const std::uint64_t word = random.next();
        for (std::size_t k = 0; k < 8; ++k) state.rom.bytes()[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    // Must come after the random fill, which would overwrite the pointers. Without valid pointers
    // here a layout is refused.
    for (std::size_t b = 0; b < movedBlocks.size(); ++b) {
        writeLoromPointer(state.rom, movedBlocks[b].pointerAt, offsetToLorom(kMovedSources[b]));
    }
    auto& catalogue = state.catalogue;
    for (std::size_t j = 0; j < catalogue.paletteBlocks.size(); ++j) {
        auto& palette = catalogue.paletteBlocks[j];
        // Sizes run from 8 to 20 bytes. Over 1256 palettes that makes 17564 bytes, well within the
        // 30254 of the palette area.
        palette.packed = random.block(8 + at(j) % 13);
        palette.serial = at(j);
        palette.index = at(j);
    }
    for (std::size_t i = 0; i < catalogue.nameBlocks.size(); ++i) {
        auto& name = catalogue.nameBlocks[i];
        // Sizes run from 0 to 8, so empty names occur too. The 2510 names come to 10036 bytes, or
        // 12546 with their zeros, which fits in the first region of 16534 bytes.
        name.packed = random.block(at(i) % 9, true);
        name.serial = kFirstNameSerial + at(i);
        name.index = at(i);
    }
    std::int32_t keptAt = kKeptFaceData;
    for (std::size_t p = 0; p < catalogue.catalogueRun2.size(); ++p) {
        auto& block = catalogue.catalogueRun2[p];
        const std::int32_t position = at(p);
        block.serial = position;
        if (position < kFirstUnitSerial) {
            block.index = position;  // its face number
            // Sizes run from 150 to 399 bytes. The smallest block of the whole run is a message of
            // 8 bytes, which the test of the smallest regions relies on.
            block.packed = random.block(150 + (position * 37) % 250);
            if (position >= kFirstKept) {
                // A kept face needs three things that agree: its offset in the record, its bytes
                // in the image and its entry in the pointer table. The thirty faces take at most
                // 30 * 399 = 11970 bytes, so they stay within one 0x8000-byte bank.
                block.romOffset = keptAt;
                std::copy(block.packed.begin(), block.packed.end(), state.rom.data() + keptAt);
                writeLoromPointer(state.rom, kFacePointerTable + 3 * position, offsetToLorom(keptAt));
                keptAt += block.packedSize();
            }
        } else if (position < kFirstTextSerial) {
            // The index starts again at 0 in each category because each has its own pointer table,
            // while the serial runs on through all three.
            block.index = position - kFirstUnitSerial;
            block.packed = random.block(16 + (position * 7) % 48);
        } else {
            block.index = position - kFirstTextSerial;
            block.packed = random.block(8 + (position * 13) % 90);
        }
    }
    return state;
}

// The category is chosen by serial, since an index such as 5 occurs among faces, units and
// messages alike.
std::int32_t tableOf(const RomBlock& block) {
    if (block.serial < kFirstUnitSerial) return kFacePointerTable;
    if (block.serial < kFirstTextSerial) return kUnitPointerTable;
    return kTextPointerTable;
}

// Where the image's pointer table sends a record of catalogueRun2.
std::int32_t pointerTarget(const RomImage& rom, const RomBlock& block) {
    // An entry takes three bytes, so the record with index 10 has its pointer 30 bytes into its
    // table.
    return loromToOffset(readLoromPointer(rom, tableOf(block) + 3 * block.index));
}

// The range is checked first, so a pointer that leads out of the image gives false instead of a
// read beyond its end.
bool holds(const RomImage& rom, std::int32_t offset, std::span<const std::uint8_t> bytes) {
    return RomImage::contains(offset, static_cast<std::int64_t>(bytes.size())) &&
           std::equal(bytes.begin(), bytes.end(), rom.data() + offset);
}

// Does not check the range; the caller must pass one that lies inside the image.
std::vector<std::uint8_t> bytesAt(const RomImage& rom, std::int32_t offset, std::int32_t length) {
    return {rom.data() + offset, rom.data() + offset + length};
}

// ASSERT_TRUE returns from this helper alone. After a refusal the test is marked as failed but
// goes on with the image unchanged, so further failures may follow the first.
void layOut(EditorState& state) {
    const Status laidOut = layOutSavedImage(state);
    ASSERT_TRUE(laidOut.ok()) << laidOut.message();
}

// A save places blocks by size but has to leave the records at their positions; this holds when
// position and serial still agree.
bool inSerialOrder(const BlockCatalogue& catalogue) {
    for (std::size_t p = 0; p < catalogue.catalogueRun2.size(); ++p) {
        if (catalogue.catalogueRun2[p].serial != at(p)) return false;
    }
    return true;
}

// ---------------------------------------------------------------- layout data

TEST(SaveLayout, FreeRegionsAreOrderedDisjointAndInsideTheirBanks) {
    std::int64_t total = 0;
    for (std::size_t r = 0; r < freeRegionTable.size(); ++r) {
        const RomArea& region = freeRegionTable[r];
        ASSERT_LT(region.start, region.end) << r;
        // The end is exclusive, so the last byte is end - 1. A region that ends at 0x8000 has its
        // last byte at 0x7FFF and still lies in the first bank, though its end divided by 0x8000
        // gives 1.
        EXPECT_EQ(region.start / 0x8000, (region.end - 1) / 0x8000) << "region " << r << " crosses a bank";
        // Sizes must not fall from one entry to the next. The placement goes through the table in
        // order, so the small gaps get their chance before the large regions.
        if (r > 0) {
            EXPECT_LE(freeRegionTable[r - 1].size(), region.size()) << r;
        }
        for (std::size_t s = r + 1; s < freeRegionTable.size(); ++s) {
            EXPECT_FALSE(region.overlaps(freeRegionTable[s])) << r << " and " << s;
        }
        total += region.size();
    }
    // The game's 842,789 bytes less the 82 of the region left out.
    EXPECT_EQ(total, 842789 - 82);
    // The last region runs right up to the palette marker at 0x340000; one byte more and a block
    // could cover it.
    EXPECT_EQ(freeRegionTable.back().end, kDirectPaletteMarkerOffset);
}

TEST(SaveLayout, FreeRegionsStayClearOfDictionariesAndEveryFixedArea) {
    // Half-open ranges that no block may be placed in. Only what is listed here is checked, so a
    // new fixed area has to be added by hand.
    const std::vector<std::pair<const char*, RomArea>> fixed = {
        {"face dictionary", {0x204345, 0x204345 + 4096}},
        {"palette dictionary", {0x24FB72, 0x250000}},
        {"unit dictionary", {0x208006, 0x208006 + 4096}},
        {"text dictionary", {0x10D402, 0x10D402 + 8192}},
        {"event dictionary", {0x1F4C7F, 0x1F4C7F + 8192}},
        {"text pointers", {kTextPointerTable, kTextPointerTable + 3 * kTextCount}},
        {"unit pointers", {kUnitPointerTable, kUnitPointerTable + 3 * kUnitCount}},
        {"face pointers", {kFacePointerTable, kFacePointerTable + 3 * kFaceNumberCount}},
        {"glyph pointers", {kGlyphPointerTable, kGlyphPointerTable + 3 * kGlyphCount}},
        {"name pointers", {kNamePointerTable, kNamePointerTable + 2 * kNameCount}},
        {"first name region", nameRegions[0]},
        {"second name region", nameRegions[1]},
        {"moved blocks", kMovedBlockArea},
        {"palette table", {kDirectPaletteMarkerOffset, kPaletteArea.start}},
        {"palette area", kPaletteArea},
        {"glyph area", kGlyphArea},
    };
    for (const auto& [name, area] : fixed) {
        for (std::size_t r = 0; r < freeRegionTable.size(); ++r) {
            EXPECT_FALSE(freeRegionTable[r].overlaps(area)) << "region " << r << " overlaps the " << name;
        }
    }
    // The name pointer table sits between the two name regions: 2510 entries of two bytes take
    // 0x640C7 up to 0x65463, where the second region begins.
    EXPECT_EQ(nameRegions[0].end, kNamePointerTable);
    EXPECT_EQ(nameRegions[1].start, kNamePointerTable + 2 * kNameCount);
    // The table starts at 0x340002 and has 1256 entries of two bytes, which puts the first palette
    // at 0x3409D2.
    EXPECT_EQ(kPaletteArea.start, kDirectPaletteTable + 2 * kPaletteCount);
    // 256 glyphs of 36 stored bytes are 0x2400 bytes, counted from 0x348000.
    EXPECT_EQ(kGlyphArea.end, 0x34A400);
}

TEST(SaveLayout, MovedBlocksLieBackToBackInTheirArea) {
    // Carries the end of one block to the start of the following one, so a gap fails as well as an
    // overlap.
    std::int32_t next = kMovedBlockArea.start;
    for (const MovedBlock& block : movedBlocks) {
        EXPECT_EQ(block.destination, next);
        next += block.length;
    }
    EXPECT_EQ(next, kMovedBlockArea.end);
}

// ---------------------------------------------------------------- fixed areas

TEST(RomWriter, WritesHeaderByteCodePatchAndMarker) {
    EditorState state = syntheticState();
    layOut(state);
    EXPECT_EQ(state.rom[0x7FD7], 0x0D);
    const std::vector<std::uint8_t> patch = {0x0A, 0xAA, 0x68, 0xBF, 0x02, 0x80, 0xE8, 0xEA,
                                             0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA};
    // The fifteen bytes cover 0xE9F0 to 0xE9FE, the same range that writableBytes lets a save
    // change.
    EXPECT_EQ(bytesAt(state.rom, 0xE9F0, 15), patch);
    EXPECT_EQ(state.rom[0xEA0C], 0xE8);
    EXPECT_EQ(bytesAt(state.rom, 0x340000, 2), (std::vector<std::uint8_t>{0x42, 0x42}));
}

TEST(RomWriter, CopiesTheMovedBlocksAndPointsTheGameAtTheirCopies) {
    EditorState state = syntheticState();
    // The copy keeps the source bytes as they were, so the comparison does not depend on what the
    // save does to that part of the image.
    const EditorState before = state;
    layOut(state);
    // Pointers are stored low byte first: 0x66, 0x86, 0xE4 is address 0x8666 in bank 0xE4, which
    // is offset 0x320666.
    const std::array<std::array<std::uint8_t, 3>, 3> newPointers = {
        {{0x00, 0x80, 0xE4}, {0x66, 0x86, 0xE4}, {0xBE, 0x8C, 0xE4}}};
    for (std::size_t b = 0; b < movedBlocks.size(); ++b) {
        const MovedBlock& block = movedBlocks[b];
        const auto pointer = bytesAt(state.rom, block.pointerAt, 3);
        EXPECT_EQ(pointer, std::vector<std::uint8_t>(newPointers[b].begin(), newPointers[b].end())) << b;
        // Follows the new pointer in the saved image and expects the bytes that lay at the old
        // source, so a right pointer to wrong bytes fails too.
        EXPECT_EQ(bytesAt(state.rom, loromToOffset(readLoromPointer(state.rom, block.pointerAt)), block.length),
                  bytesAt(before.rom, kMovedSources[b], block.length))
            << b;
    }
    // Worked by hand: bank 0xE4 without its top bit is 0x64, 0x64 * 0x8000 is 0x320000, and
    // address 0x8000 is the start of the bank.
    EXPECT_EQ(loromToOffset(LoromPointer{0x00, 0x80, 0xE4}), 0x320000);
}

TEST(RomWriter, MovedBlocksOverlappingTheirDestinationAreGatheredFirst) {
    EditorState state = syntheticState();
    // The third block read from where the first one goes.
    writeLoromPointer(state.rom, movedBlocks[2].pointerAt, offsetToLorom(kMovedBlockArea.start));
    const EditorState before = state;
    layOut(state);
    // Copying the blocks one after the other would put the first block over the source of the
    // third before it was read. The expected bytes come from the image before the save, so that
    // order would fail here.
    EXPECT_EQ(bytesAt(state.rom, movedBlocks[2].destination, movedBlocks[2].length),
              bytesAt(before.rom, kMovedBlockArea.start, movedBlocks[2].length));
}

// --------------------------------------------------------------------- glyphs

TEST(RomWriter, StoresGlyphsAsLiteralFlagGroupsWhenLoaded) {
    EditorState state = syntheticState();
    MadeUpBytes random(7);
    const auto sheet = random.block(kGlyphSheetBytes);
    std::copy(sheet.begin(), sheet.end(), state.glyphSheet.begin());
    // The sheet alone is not enough; a save writes glyphs only when this flag is set.
    state.glyphSheetLoaded = 1;
    layOut(state);
    for (std::int32_t g = 0; g < 256; ++g) {
        // Rows of 256 bytes; a glyph's first half in one row, its second half in the next.
        const std::int32_t first = 512 * (g / 16) + 16 * (g % 16);
        std::vector<std::uint8_t> glyph(sheet.begin() + first, sheet.begin() + first + 16);
        glyph.insert(glyph.end(), sheet.begin() + first + 256, sheet.begin() + first + 272);
        std::vector<std::uint8_t> stored;
        // Each group is a flag byte of 0xFF followed by eight bytes as they are. Four groups turn
        // the 32 bytes of a glyph into 36.
        for (int q = 0; q < 4; ++q) {
            stored.push_back(0xFF);
            stored.insert(stored.end(), glyph.begin() + 8 * q, glyph.begin() + 8 * q + 8);
        }
        const std::int32_t where = loromToOffset(readLoromPointer(state.rom, 0x11D6B5 + 3 * g));
        // Glyphs have a fixed stored size, so glyph 2 must start at 0x348000 + 72, whatever the
        // glyphs before it contain.
        ASSERT_EQ(where, 0x348000 + 36 * g) << g;
        ASSERT_EQ(bytesAt(state.rom, where, 36), stored) << g;
    }
    // The flag has to survive, or the next save would leave the glyphs out.
    EXPECT_EQ(state.glyphSheetLoaded, 1);
}

TEST(RomWriter, LeavesGlyphAreaAndTableAloneWhenNoGlyphsAreLoaded) {
    EditorState state = syntheticState();
    // Fills the sheet but leaves the flag unset, which shows that the flag decides and not the
    // contents.
    state.glyphSheet.fill(0x5A);
    const EditorState before = state;
    layOut(state);
    EXPECT_EQ(bytesAt(state.rom, kGlyphArea.start, kGlyphArea.size()),
              bytesAt(before.rom, kGlyphArea.start, kGlyphArea.size()));
    EXPECT_EQ(bytesAt(state.rom, kGlyphPointerTable, 3 * 256), bytesAt(before.rom, kGlyphPointerTable, 3 * 256));
}

// ------------------------------------------------------------------- palettes

TEST(RomWriter, LaysPalettesBackToBackBehindTheDirectTable) {
    EditorState state = syntheticState();
    // Two palettes with the same bytes, as the shared layout gives them.
    state.catalogue.paletteBlocks[5].packed = state.catalogue.paletteBlocks[4].packed;
    layOut(state);
    // Behind the two marker bytes and 1256 two-byte entries. From here each palette must start
    // where the one before it ends.
    std::int32_t expected = 0x3409D2;
    for (std::size_t j = 0; j < kPaletteCount; ++j) {
        const RomBlock& palette = state.catalogue.paletteBlocks[j];
        // The base is 0x8000 below the bank's start at 0x340000, because two-byte addresses in a
        // bank begin at 0x8000. An entry of 0x89D2 thus means 0x3409D2.
        const std::int32_t where = readShortPointer(state.rom, 0x340002 + 2 * at(j), 0x338000);
        ASSERT_EQ(where, expected) << j;
        ASSERT_TRUE(holds(state.rom, where, palette.packed)) << j;
        expected += palette.packedSize();
    }
    // Entries 4 and 5 lie at 8 and 10 bytes into the table. Equal palettes still get a copy each,
    // so that one can later change without the other.
    EXPECT_NE(readShortPointer(state.rom, 0x340002 + 8, 0x338000), readShortPointer(state.rom, 0x340002 + 10, 0x338000));
}

TEST(RomWriter, PalettesThatExactlyFillTheirAreaAreLaidOut) {
    EditorState state = syntheticState();
    auto& palettes = state.catalogue.paletteBlocks;
    std::int32_t total = 0;
    // Sums all palettes but the last: 17549 bytes. The condition j + 1 < size also avoids
    // subtracting from an unsigned size.
    for (std::size_t j = 0; j + 1 < palettes.size(); ++j) total += palettes[j].packedSize();
    // The last palette takes what is left, 30254 - 17549 = 12705 bytes. One byte more would run
    // into the glyph area at 0x348000.
    palettes.back().packed.assign(static_cast<std::size_t>(kPaletteArea.size() - total), 0x77);
    layOut(state);
    EXPECT_EQ(readShortPointer(state.rom, 0x340002 + 2 * (kPaletteCount - 1), 0x338000) + palettes.back().packedSize(),
              0x348000);
}

// ---------------------------------------------------------------------- names

TEST(RomWriter, EveryNameIsFollowedByAZeroWhereItsPointerSays) {
    EditorState state = syntheticState();
    state.catalogue.nameBlocks[9].packed = state.catalogue.nameBlocks[8].packed;  // same text twice
    layOut(state);
    // The synthetic names fit into the first region even with the repeated one, 12554 bytes of
    // 16534, so the expected offset never has to move to the second region.
    std::int32_t expected = nameRegions[0].start;
    for (std::size_t i = 0; i < kNameCount; ++i) {
        const RomBlock& name = state.catalogue.nameBlocks[i];
        const std::int32_t where = readShortPointer(state.rom, 0x640C7 + 2 * at(i), 0x58000);
        ASSERT_EQ(where, expected) << i;
        ASSERT_TRUE(holds(state.rom, where, name.packed)) << i;
        ASSERT_EQ(state.rom[where + name.packedSize()], 0) << i;
        // One more than the packed size, for the zero that ends the name. An empty name therefore
        // still takes a byte.
        expected += name.packedSize() + 1;
    }
}

// One situation at the end of the first name region. Name 0 is sized to leave roomLeft bytes
// there, and name 1 then either fits together with its zero or moves on.
struct NameRoomCase {
    const char* what;
    std::int32_t roomLeft;        // bytes left in the first region before name 1
    std::int32_t nameSize;        // name 1
    bool goesToSecondRegion;
};

// GoogleTest finds this by argument-dependent lookup and prints the label of a case instead of its
// raw bytes.
void PrintTo(const NameRoomCase& c, std::ostream* out) { *out << c.what; }

class NameRegionTest : public ::testing::TestWithParam<NameRoomCase> {};

TEST_P(NameRegionTest, ANameNeedsRoomForItsZeroByte) {
    const NameRoomCase& c = GetParam();
    EditorState state = syntheticState();
    auto& names = state.catalogue.nameBlocks;
    for (auto& name : names) name.packed.clear();
    // The further 1 is for the zero of name 0. With 4 bytes to be left, the name gets 16534 - 4 -
    // 1 = 16529 bytes.
    names[0].packed.assign(static_cast<std::size_t>(nameRegions[0].size() - c.roomLeft - 1), 0x11);
    names[1].packed.assign(static_cast<std::size_t>(c.nameSize), 0x22);
    names[2].packed.assign(1, 0x33);  // would still fit in the first region's rest
    layOut(state);
    auto where = [&](std::int32_t i) { return readShortPointer(state.rom, 0x640C7 + 2 * i, 0x58000); };
    EXPECT_EQ(where(0), nameRegions[0].start);
    // With 3 bytes left, a name of 3 needs 4 and moves on. Name 2 would need only 2 of those 3
    // bytes but must follow it, because the names are laid out in a single pass.
    if (c.goesToSecondRegion) {
        EXPECT_EQ(where(1), nameRegions[1].start) << c.what;
        // The first region is not visited again.
        EXPECT_EQ(where(2), nameRegions[1].start + c.nameSize + 1) << c.what;
    } else {
        // In these cases name 1 and its zero use up the rest exactly, 3 + 1 of 4 bytes or 0 + 1 of
        // 1, so name 2 opens the second region.
        EXPECT_EQ(where(1), nameRegions[0].end - c.roomLeft) << c.what;
        EXPECT_EQ(where(2), nameRegions[1].start) << c.what;
    }
    EXPECT_TRUE(holds(state.rom, where(1), names[1].packed));
    EXPECT_EQ(state.rom[where(1) + c.nameSize], 0);
    // Name 2 takes two bytes with its zero. The names from 3 to the last but one are empty and
    // take a byte each, which makes kNameCount - 4 bytes more.
    EXPECT_EQ(where(kNameCount - 1), where(2) + 2 + (kNameCount - 4));
}

// The cases sit right at the limit: an exact fit, one byte too few, and an empty name that still
// needs the last byte for its zero.
INSTANTIATE_TEST_SUITE_P(Cases, NameRegionTest,
                         ::testing::Values(NameRoomCase{"room for the name and its zero", 4, 3, false},
                                           NameRoomCase{"room for the name but not its zero", 3, 3, true},
                                           NameRoomCase{"an empty name in the last byte", 1, 0, false}));

// ------------------------------------------------- faces, units and messages

// The placement told plainly: every region in turn, every waiting record in
// order of size (largest first, lower serial first among equals).
std::vector<std::int32_t> plainPlacement(const BlockCatalogue& catalogue) {
    // Works out the expected offsets on its own, as a check on the writer. The result has one
    // entry per position of catalogueRun2 and -1 where nothing was placed, which includes the kept
    // faces.
    const auto& run2 = catalogue.catalogueRun2;
    std::vector<std::int32_t> order(run2.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps equal sizes in order of position. That is also the order of serials as
    // long as the two agree, as they do in a synthetic state.
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return run2[static_cast<std::size_t>(a)].packedSize() > run2[static_cast<std::size_t>(b)].packedSize();
    });
    std::vector<std::int32_t> starts(run2.size(), -1);
    std::vector<bool> placed(run2.size(), false);
    // Kept faces count as placed from the start, so they take no room in any region.
    for (std::int32_t p = 127; p < 157; ++p) placed[static_cast<std::size_t>(p)] = true;
    for (const RomArea& region : freeRegionTable) {
        std::int32_t used = 0;
        for (std::int32_t p : order) {
            const auto i = static_cast<std::size_t>(p);
            // A block that does not fit is passed over, not the end of the region: smaller ones
            // after it may still fit. One pass per region is enough, since the used part only
            // grows and a block once too large stays so.
            if (placed[i] || region.start + used + run2[i].packedSize() > region.end) continue;
            starts[i] = region.start + used;
            used += run2[i].packedSize();
            placed[i] = true;
        }
    }
    return starts;
}

TEST(RomWriter, PlacesEveryBlockAsTheRegionByRegionRuleSays) {
    EditorState state = syntheticState();
    // Taken before the layout, so it rests on the catalogue as it was handed to the writer.
    const auto expected = plainPlacement(state.catalogue);
    layOut(state);
    for (std::size_t p = 0; p < kRun2Count; ++p) {
        if (p >= 127 && p < 157) continue;
        const RomBlock& block = state.catalogue.catalogueRun2[p];
        ASSERT_EQ(pointerTarget(state.rom, block), expected[p]) << p;
        ASSERT_TRUE(holds(state.rom, expected[p], block.packed)) << p;
        ASSERT_EQ(block.placed, 1);
    }
}

TEST(RomWriter, ABlockThatExactlyFillsARegionGoesThereAndEqualSizesGoByLowerSerial) {
    EditorState state = syntheticState();
    auto texts = state.catalogue.textBlocks();
    // The three smallest regions hold 2, 5 and 5 bytes; every other block is larger.
    texts[40].packed.assign(5, 0xA1);
    texts[30].packed.assign(5, 0xA2);
    texts[10].packed.assign(2, 0xA4);
    layOut(state);
    EXPECT_EQ(pointerTarget(state.rom, texts[10]), freeRegionTable[0].start);
    EXPECT_EQ(pointerTarget(state.rom, texts[30]), freeRegionTable[1].start);  // lower serial of the two
    EXPECT_EQ(pointerTarget(state.rom, texts[40]), freeRegionTable[2].start);

    // The serial decides among equal sizes, not the position: a catalogue
    // whose serials run against its positions places by serial.
    EditorState swapped = syntheticState();
    auto swappedTexts = swapped.catalogue.textBlocks();
    swappedTexts[40].packed.assign(5, 0xA1);
    swappedTexts[30].packed.assign(5, 0xA2);
    // Only the serials change places. Each record keeps its position and its index, so
    // pointerTarget still reads the record's own entry, and message 40 now goes first.
    std::swap(swappedTexts[30].serial, swappedTexts[40].serial);
    layOut(swapped);
    EXPECT_EQ(pointerTarget(swapped.rom, swappedTexts[40]), freeRegionTable[1].start);
    EXPECT_EQ(pointerTarget(swapped.rom, swappedTexts[30]), freeRegionTable[2].start);
}

TEST(RomWriter, KeepsFaces127To156AsTheyWereEvenWhenEdited) {
    EditorState state = syntheticState();
    const EditorState before = state;
    auto faces = state.catalogue.faceBlocks();
    // Only the catalogue is edited here. The comparisons below use the state from before the edit,
    // so both the old pointers and the old bytes must still be in the image.
    faces[130].packed.assign(40, 0xEE);  // an imported edit that a save does not write
    layOut(state);
    for (std::int32_t j = 127; j < 157; ++j) {
        const RomBlock& face = before.catalogue.catalogueRun2[static_cast<std::size_t>(j)];
        EXPECT_EQ(bytesAt(state.rom, kFacePointerTable + 3 * j, 3), bytesAt(before.rom, kFacePointerTable + 3 * j, 3));
        EXPECT_TRUE(holds(state.rom, face.romOffset, face.packed)) << j;
    }
}

// Offsets a save may write: the fixed areas, the tables, the regions.
std::vector<bool> writableBytes(bool withGlyphs) {
    // One flag per byte of the image, false unless a range below covers it. The ranges are half
    // open and mostly plain numbers, so that an error in the layout constants does not widen what
    // is allowed here.
    std::vector<bool> writable(static_cast<std::size_t>(kRomSize), false);
    auto mark = [&](std::int32_t start, std::int32_t end) {
        std::fill(writable.begin() + start, writable.begin() + end, true);
    };
    mark(0x7FD7, 0x7FD8);
    mark(0x7FDC, 0x7FE0);  // the header's checksum complement and checksum
    mark(0xE9F0, 0xE9FF);
    mark(0xEA0C, 0xEA0D);
    mark(0x118000, 0x11C1B5);
    // The glyph table is 256 entries of three bytes. Without loaded glyphs it stays unmarked, so
    // writing it then counts as a stray.
    if (withGlyphs) mark(0x11D6B5, 0x11D9B5);
    for (std::int32_t pointerAt : {0x1E7DAB, 0x1E7DDB, 0x1E7F52}) mark(pointerAt, pointerAt + 3);
    mark(0x1F8003, 0x1FC527);
    // Stops after the entry of face 126. The entries of the kept faces that follow stay unmarked,
    // so a change to them is caught.
    mark(0x255987, 0x255987 + 3 * 127);  // face numbers of the synthetic faces 0 to 126
    mark(0x640C7, 0x65463);
    mark(0x60031, 0x640C7);
    mark(0x65463, 0x68000);
    mark(0x320000, 0x32130F);
    // Covers the marker, the palette table and the palette area in one stretch.
    mark(0x340000, 0x348000);
    if (withGlyphs) mark(0x348000, 0x34A400);
    for (const RomArea& region : freeRegionTable) mark(region.start, region.end);
    return writable;
}

TEST(RomWriter, ChangesNothingOutsideTheAreasItWrites) {
    for (int glyphs : {0, 1}) {
        EditorState state = syntheticState();
        state.glyphSheetLoaded = glyphs == 1;
        const EditorState before = state;
        layOut(state);
        const auto writable = writableBytes(glyphs == 1);
        // Counts the strays and checks once at the end; a failing check per byte could print
        // millions of lines.
        std::int32_t strays = 0;
        for (std::int32_t offset = 0; offset < kRomSize; ++offset) {
            // Compares values, so a stray byte that happens to equal the old one goes unnoticed.
            // The image is filled with made-up bytes, which makes a longer stray write show up.
            if (!writable[static_cast<std::size_t>(offset)] && state.rom[offset] != before.rom[offset]) ++strays;
        }
        EXPECT_EQ(strays, 0) << "glyphs " << glyphs;
    }
}

TEST(RomWriter, SavingTwiceGivesTheSameImageAndKeepsTheCatalogue) {
    EditorState state = syntheticState();
    state.glyphSheetLoaded = 1;
    state.glyphSheet.fill(0x3C);
    const BlockCatalogue catalogueBefore = state.catalogue;
    layOut(state);
    const RomImage first = state.rom;
    // This time the pointers of the moved blocks already lead to their destinations, so the blocks
    // are gathered from and written back to the same place.
    layOut(state);
    EXPECT_TRUE(state.rom == first);
    // Only the writer's bookkeeping changes.
    for (std::size_t p = 0; p < kRun2Count; ++p) {
        RomBlock block = state.catalogue.catalogueRun2[p];
        // Takes over the old value of placed so that the comparison of whole records covers each
        // of the other fields.
        block.placed = catalogueBefore.catalogueRun2[p].placed;
        ASSERT_EQ(block, catalogueBefore.catalogueRun2[p]) << p;
    }
    EXPECT_EQ(state.catalogue.nameBlocks, catalogueBefore.nameBlocks);
    EXPECT_EQ(state.catalogue.paletteBlocks, catalogueBefore.paletteBlocks);
    // The same catalogue in another image of the same bytes lays out the same.
    EditorState other = syntheticState();
    other.glyphSheetLoaded = 1;
    other.glyphSheet.fill(0x3C);
    layOut(other);
    EXPECT_TRUE(other.rom == first);
}

TEST(RomWriter, FacesOfOneFaceNumberWithTheSameContentsShareOnePointer) {
    EditorState state = syntheticState();
    auto faces = state.catalogue.faceBlocks();
    // Both faces now claim the single table entry of number 4. That is allowed because their bytes
    // are equal: whichever copy the pointer names, the game reads the same face. With different
    // bytes the save is refused, as a refusal case shows.
    faces[5].index = 4;
    faces[5].packed = faces[4].packed;
    layOut(state);
    EXPECT_TRUE(holds(state.rom, pointerTarget(state.rom, faces[4]), faces[4].packed));
}

// ------------------------------------------------------------------ refusals

struct RefusalCase {
    const char* what;
    // Turns a state that would be accepted into one that must be refused, by changing the
    // catalogue or a pointer in the image.
    std::function<void(EditorState&)> spoil;
    // Tells the refusals that carry figures of room from those about bad pointers, indices or
    // serials.
    bool forLackOfRoom;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, IsCheckedBeforeAnythingIsWritten) {
    const RefusalCase& c = GetParam();
    EditorState state = syntheticState();
    // With glyphs loaded there is more for the writer to write, so a glyph written ahead of the
    // checks would change the image and be seen.
    state.glyphSheetLoaded = 1;
    c.spoil(state);
    // Copied after the spoiling, so the comparisons measure what the refused layout did and
    // nothing else.
    const EditorState before = state;

    const Status laidOut = layOutSavedImage(state);
    ASSERT_FALSE(laidOut.ok()) << c.what;
    // A refusal for lack of room opens with "容量が足りません" and goes on with
    // its figures (their values are checked below).
    const bool lackOfRoom = laidOut.message().starts_with(test::rendered(notEnoughRoomMessage()));
    EXPECT_EQ(lackOfRoom, c.forLackOfRoom) << c.what << ": " << laidOut.message();
    EXPECT_FALSE(laidOut.message().empty());
    // The opening words alone do not tell the user what to shorten, so something must follow them.
    EXPECT_NE(laidOut.message(), test::rendered(notEnoughRoomMessage())) << c.what;
    EXPECT_TRUE(state.rom == before.rom) << c.what;
    EXPECT_EQ(state.catalogue, before.catalogue) << c.what;

    // The command reports it once and writes no file.
    test::TempDir dir;
    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    platform.answer(dir / "out.smc");
    // The refused layout left state unchanged, so the command meets the same condition and must
    // show the same text, once.
    reportStatus(platform, commandFor(Operation::SaveRom)(state, platform));
    EXPECT_EQ(platform.messages(), std::vector<std::string>{laidOut.message()}) << c.what;
    EXPECT_EQ(platform.file(dir / "out.smc"), nullptr) << c.what;
    EXPECT_TRUE(state.rom == before.rom) << c.what;
    EXPECT_EQ(state.catalogue, before.catalogue) << c.what;
}

// Replaces the contents as well as the length. All blocks come out equal, so only their sizes and
// their order matter to the placement.
void resizeAll(std::span<RomBlock> blocks, std::int32_t size) {
    for (auto& block : blocks) block.packed.assign(static_cast<std::size_t>(size), 0x5C);
}

// A region never crosses a bank of 0x8000 bytes, so a block of 0x8001 fits in none. A pointer to
// kRomSize - 100 is inside the image but leaves 100 bytes, fewer than a moved block has. Face 6
// given number 140 collides with a kept face, whose entry a save must not change. kRun2Count is
// one past the last serial. The names of the tests are numbers because the descriptions contain
// spaces, which GoogleTest does not accept in a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        RefusalCase{"names overflow both regions",
                    [](EditorState& s) { resizeAll(s.catalogue.nameBlocks, 12); }, true},
        RefusalCase{"a name too long even for the second region",
                    [](EditorState& s) {
                        // Name 0 and its zero take 16001 of the 16534 bytes in the first region.
                        // Name 1 is as long as the whole second region, so its zero is one byte
                        // too many.
                        s.catalogue.nameBlocks[0].packed.assign(16000, 0x11);
                        s.catalogue.nameBlocks[1].packed.assign(static_cast<std::size_t>(nameRegions[1].size()), 0x22);
                    },
                    true},
        RefusalCase{"palettes run into the glyph area",
                    [](EditorState& s) {
                        // Growing one palette by the size of the whole area puts the total over by
                        // what the palettes took before, 17564 bytes.
                        s.catalogue.paletteBlocks[0].packed.resize(s.catalogue.paletteBlocks[0].packed.size() +
                                                                   30254);
                    },
                    true},
        RefusalCase{"a message larger than every free region",
                    [](EditorState& s) { s.catalogue.textBlocks()[5].packed.assign(0x8001, 0x01); }, true},
        RefusalCase{"a face larger than every free region",
                    [](EditorState& s) { s.catalogue.faceBlocks()[3].packed.assign(0x8001, 0x01); }, true},
        RefusalCase{"unit graphics that each fit but together overflow",
                    [](EditorState& s) { resizeAll(s.catalogue.unitBlocks(), 150); }, true},
        RefusalCase{"a moved block's pointer outside the image",
                    [](EditorState& s) { writeLoromPointer(s.rom, 0x1E7F52, LoromPointer{0x00, 0x00, 0x00}); }, false},
        RefusalCase{"a moved block running off the image's end",
                    [](EditorState& s) { writeLoromPointer(s.rom, 0x1E7DAB, offsetToLorom(kRomSize - 100)); }, false},
        RefusalCase{"a unit graphic whose slot lies past its table",
                    [](EditorState& s) { s.catalogue.unitBlocks()[2].index = kUnitCount; }, false},
        RefusalCase{"a face number past the face table",
                    [](EditorState& s) { s.catalogue.faceBlocks()[2].index = 256; }, false},
        RefusalCase{"two faces of one face number with different contents",
                    [](EditorState& s) { s.catalogue.faceBlocks()[5].index = 4; }, false},
        RefusalCase{"a re-laid face and a kept face of one number with different contents",
                    [](EditorState& s) { s.catalogue.faceBlocks()[6].index = 140; }, false},
        RefusalCase{"a record whose serial names no category",
                    [](EditorState& s) { s.catalogue.textBlocks()[kTextCount - 1].serial = kRun2Count; }, false}),
    [](const ::testing::TestParamInfo<RefusalCase>& caseInfo) { return "case" + std::to_string(caseInfo.index); });

// -------------------------------------------------------------- the command

// The dialog and a cancel: in tests/commands/command_refusals_test.cpp.

TEST(SaveRom, ThePatchTypesOfTheFilterWriteAPatchOfTheSave) {
    EditorState expected = syntheticState();
    // Laid out without the command, so the file written through the command is held against an
    // independent run.
    layOut(expected);
    test::TempDir dir;
    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    platform.answer(dir / "out.bps", 1);  // "BPSパッチ(*.bps)"
    platform.answer(dir / "out.ips", 2);  // "IPSパッチ(*.ips)"
    platform.answer(dir / "out.any", 3);  // "全て(*.*)" writes the image
    for (int i = 0; i < 3; ++i) {
        // Each form starts from a fresh state, because a save changes state.rom and the next one
        // would no longer start from the same image.
        EditorState state = syntheticState();
        reportStatus(platform, commandFor(Operation::SaveRom)(state, platform));
    }
    EXPECT_TRUE(platform.messages().empty());
    const auto* bps = platform.file(dir / "out.bps");
    const auto* ips = platform.file(dir / "out.ips");
    const auto* image = platform.file(dir / "out.any");
    ASSERT_TRUE(bps && ips && image);
    // Checks only the marks of the two formats: BPS1 at the start of one, PATCH at the start and
    // EOF at the end of the other.
    EXPECT_TRUE(std::equal(bps->begin(), bps->begin() + 4, "BPS1"));
    EXPECT_TRUE(std::equal(ips->begin(), ips->begin() + 5, "PATCH"));
    EXPECT_TRUE(std::equal(ips->end() - 3, ips->end(), "EOF"));
    EXPECT_TRUE(std::equal(image->begin(), image->end(), expected.rom.bytes().begin()));
    EXPECT_EQ(saveFormForFilter(0), SaveForm::Image);
    // The extension counts in capitals too, and a path that ends in neither patch extension gives
    // no patch form.
    EXPECT_EQ(patchFormForPath("a/b.BPS"), SaveForm::BpsPatch);
    EXPECT_EQ(patchFormForPath("b.ips"), SaveForm::IpsPatch);
    EXPECT_EQ(patchFormForPath("b.smc"), std::nullopt);
}

TEST(SaveRom, WritesTheWholeLaidOutImageToTheChosenFile) {
    EditorState state = syntheticState();
    EditorState expected = syntheticState();
    layOut(expected);
    test::TempDir dir;
    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    platform.answer(dir / "first.smc");
    platform.answer(dir / "second.smc");
    reportStatus(platform, commandFor(Operation::SaveRom)(state, platform));
    // Saves the same state again, now with its image already laid out. The two files must be
    // equal, so repeated saving does not let the image drift.
    reportStatus(platform, commandFor(Operation::SaveRom)(state, platform));
    EXPECT_TRUE(platform.messages().empty());
    ASSERT_EQ(platform.saveRequests().size(), 2U);
    EXPECT_EQ(platform.saveRequests()[0].filter, romSaveRequest().filter);
    const auto* first = platform.file(dir / "first.smc");
    const auto* second = platform.file(dir / "second.smc");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->size(), 4194304U);
    EXPECT_TRUE(std::equal(first->begin(), first->end(), expected.rom.bytes().begin()));
    EXPECT_EQ(*first, *second);
    EXPECT_TRUE(inSerialOrder(state.catalogue));
}

TEST(SaveRom, WritesTheFileOnDisk) {
    EditorState state = syntheticState();
    test::TempDir dir;
    ScriptedPlatform platform;
    // Memory-only mode is left off here, so the save really creates a file, which is then read
    // back from the directory.
    platform.answer(dir / "saved.smc");
    reportStatus(platform, commandFor(Operation::SaveRom)(state, platform));
    ASSERT_TRUE(platform.messages().empty());
    const auto written = readWholeFile(platform, dir / "saved.smc");
    ASSERT_TRUE(written.ok());
    // Passing both ends compares the lengths as well. It also shows that after a save state.rom
    // holds what was written, checksum included.
    EXPECT_TRUE(std::equal(written->begin(), written->end(), state.rom.bytes().begin(), state.rom.bytes().end()));
}

// The usual rule, worked out here on its own: the complement and checksum
// words taken as FF FF 00 00, then the low 16 bits of the sum of all bytes.
std::uint16_t independentChecksum(std::vector<std::uint8_t> image) {
    // The image is passed by value, so the caller's bytes stay as they are. It must have at least
    // 0x7FE0 bytes. The four bytes set here add 0xFF + 0xFF = 510, and so does any checksum stored
    // with its complement, since each pair of bytes adds up to 0xFF. Storing the result therefore
    // does not change the sum.
    image[0x7FDC] = 0xFF;
    image[0x7FDD] = 0xFF;
    image[0x7FDE] = 0x00;
    image[0x7FDF] = 0x00;
    const std::uint64_t sum = std::accumulate(image.begin(), image.end(), std::uint64_t{0});
    return static_cast<std::uint16_t>(sum % 0x10000);
}

// The sum goes by blocks with a byte-by-byte tail: lengths around the block
// sizes, and bytes of 0xFF, where a lane would overflow first.
TEST(HeaderChecksum, SumsEveryByteWhateverTheLength) {
    // Both sides of 16, 64 and 1024 are tried, and 0 for empty input. The last two lengths reach
    // past the header words and end in an odd tail.
    for (const std::size_t length : {0, 1, 15, 16, 63, 64, 65, 1023, 1024, 1025, 0x7FE0 + 77, 0x400000 - 3}) {
        for (const bool allOnes : {false, true}) {
            std::vector<std::uint8_t> bytes(length);
            for (std::size_t i = 0; i < length; ++i) {
                bytes[i] = allOnes ? 0xFF : static_cast<std::uint8_t>((i * 2654435761u) >> 11);
            }
            // Shorter inputs have no header words to replace, so the plain sum is expected. For
            // 1025 bytes of 0xFF that is 261375, whose low 16 bits are 64767.
            const std::uint16_t expected = length >= 0x7FE0
                                               ? independentChecksum(bytes)
                                               : static_cast<std::uint16_t>(
                                                     std::accumulate(bytes.begin(), bytes.end(), std::uint64_t{0}));
            EXPECT_EQ(headerChecksumOf(bytes), expected) << length << " bytes" << (allOnes ? " of 0xFF" : "");
        }
    }
}

TEST(SaveRom, TheSavedFileCarriesTheHeaderChecksumOfItsBytes) {
    for (std::uint64_t seed : {1, 2}) {
        EditorState state = syntheticState(seed);
        // The second seed also saves glyphs, so the checksum has to be taken after they are in the
        // image.
        state.glyphSheetLoaded = seed == 2;
        test::TempDir dir;
        ScriptedPlatform platform;
        platform.setMemoryOnly(true);
        platform.answer(dir / "saved.smc");
        reportStatus(platform, commandFor(Operation::SaveRom)(state, platform));
        ASSERT_TRUE(platform.messages().empty());
        const auto* saved = platform.file(dir / "saved.smc");
        ASSERT_NE(saved, nullptr);
        ASSERT_EQ(saved->size(), 4194304U);
        const std::uint16_t checksum = independentChecksum(*saved);
        // Stored low byte first. The shift binds tighter than the bitwise or, so only the second
        // byte is moved up.
        const std::uint16_t stored = static_cast<std::uint16_t>((*saved)[0x7FDE] | (*saved)[0x7FDF] << 8);
        const std::uint16_t complement = static_cast<std::uint16_t>((*saved)[0x7FDC] | (*saved)[0x7FDD] << 8);
        EXPECT_EQ(stored, checksum) << "seed " << seed;
        EXPECT_EQ(complement, checksum ^ 0xFFFF) << "seed " << seed;
        // The made-up image before the save does not carry it.
        const EditorState before = syntheticState(seed);
        // Shows that the made-up image does not satisfy the rule by chance, so it is the save that
        // makes it hold.
        EXPECT_FALSE(readHeaderChecksum(before.rom).holds());
        EXPECT_TRUE(readHeaderChecksum(state.rom).holds());
    }
}

TEST(SaveRom, CancellingChangesNothing) {
    EditorState state = syntheticState();
    // Makes sure there would be glyphs to write if the layout ran before the dialog was answered.
    state.glyphSheetLoaded = 1;
    const EditorState before = state;
    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    platform.cancelNext();
    reportStatus(platform, commandFor(Operation::SaveRom)(state, platform));
    EXPECT_TRUE(state.rom == before.rom);
    EXPECT_EQ(state.catalogue, before.catalogue);
    EXPECT_TRUE(platform.messages().empty());
    // The dialog was shown once, so nothing changed because the user cancelled and not because the
    // command never asked.
    EXPECT_EQ(platform.saveRequests().size(), 1U);
}

TEST(SaveRom, ReportsAFileThatCannotBeWrittenByItsName) {
    EditorState state = syntheticState();
    test::TempDir dir;
    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    // Shorter than any image and easy to recognise, so a file that was truncated or partly
    // overwritten would differ.
    const std::vector<std::uint8_t> earlier = {1, 2, 3};
    platform.putFile(dir / "locked.smc", earlier);  // the image saved before
    platform.failCreating(dir / "locked.smc");
    platform.answer(dir / "locked.smc");
    reportStatus(platform, commandFor(Operation::SaveRom)(state, platform));
    EXPECT_EQ(platform.messages(), std::vector<std::string>{test::rendered(cannotWriteMessage("locked.smc"))});
    ASSERT_NE(platform.file(dir / "locked.smc"), nullptr);
    // A save that cannot create its file must leave the earlier one under that name complete.
    EXPECT_EQ(*platform.file(dir / "locked.smc"), earlier);
    EXPECT_TRUE(inSerialOrder(state.catalogue));
}

// --------------------------------------------------------------- fill report

TEST(MeasureFill, CountsWhatASaveLaysIntoEachArea) {
    const EditorState state = syntheticState();
    const FillReport report = measureFill(state);
    std::int64_t names = 0, palettes = 0, faces = 0, units = 0, texts = 0;
    // Counts the zero after each name, which takes room in the regions just as the text does.
    for (const auto& name : state.catalogue.nameBlocks) names += name.packedSize() + 1;
    for (const auto& palette : state.catalogue.paletteBlocks) palettes += palette.packedSize();
    // Stops at 126: the thirty faces from 127 to 156 take nothing from the free regions and are
    // reported as keptFaces instead.
    for (std::int32_t j = 0; j < 127; ++j) faces += state.catalogue.faceBlocks()[static_cast<std::size_t>(j)].packedSize();
    for (const auto& unit : state.catalogue.unitBlocks()) units += unit.packedSize();
    for (const auto& text : state.catalogue.textBlocks()) texts += text.packedSize();
    EXPECT_EQ(report.names.needed, names);
    EXPECT_EQ(report.names.room, nameRegions[0].size() + nameRegions[1].size());
    EXPECT_EQ(report.palettes.needed, palettes);
    // The distance from 0x3409D2 to the glyph area at 0x348000.
    EXPECT_EQ(report.palettes.room, 30254);
    EXPECT_EQ(report.faces.needed, faces);
    EXPECT_EQ(report.unitGraphics.needed, units);
    EXPECT_EQ(report.messages.needed, texts);
    // The room of all free regions together. Faces and unit graphics draw on the same bytes, so
    // these rooms must not be added up.
    EXPECT_EQ(report.messages.room, 842789 - 82);
    EXPECT_EQ(report.keptFaces, 30);
    EXPECT_EQ(report.unplacedBlocks, 0);
    for (const AreaFill* fill : {&report.names, &report.palettes, &report.faces, &report.unitGraphics, &report.messages}) {
        EXPECT_TRUE(fill->fits);
    }
    EXPECT_FALSE(report.refusal.has_value());
}

TEST(MeasureFill, TellsWhichAreaWouldRefuseTheSave) {
    EditorState state = syntheticState();
    resizeAll(state.catalogue.nameBlocks, 12);
    // 0x9000 is 36864 bytes, more than a bank of 0x8000, so neither message fits anywhere however
    // much room is left in total.
    state.catalogue.textBlocks()[7].packed.assign(0x9000, 0);
    state.catalogue.textBlocks()[8].packed.assign(0x9000, 0);
    const FillReport report = measureFill(state);
    EXPECT_FALSE(report.names.fits);
    EXPECT_TRUE(report.palettes.fits);
    EXPECT_TRUE(report.faces.fits);
    // Faces and unit graphics share the regions with the messages but are still reported as
    // fitting, because only messages were left without a place.
    EXPECT_TRUE(report.unitGraphics.fits);
    EXPECT_FALSE(report.messages.fits);
    EXPECT_EQ(report.unplacedBlocks, 2);
    ASSERT_TRUE(report.refusal.has_value());
    // Both areas are told, with their figures.
    const std::int64_t names = 13LL * kNameCount;
    std::int64_t shared = 0;
    // Adds up all that is laid into the shared regions, which is each record except the kept
    // faces.
    for (std::int32_t p = 0; p < kRun2Count; ++p) {
        if (p < 127 || p >= kFaceCount) shared += state.catalogue.catalogueRun2[static_cast<std::size_t>(p)].packedSize();
    }
    // The names need 13 * 2510 = 32630 bytes, 4931 over the room of 27699. Of the two equal
    // messages the one with the lower serial is named, followed by the count of two.
    EXPECT_EQ(failureText(*report.refusal),
              ("容量が足りません（名前: 必要 " + std::to_string(names) + " バイト、空き 27699 バイト、" +
                         std::to_string(names - 27699) +
                         " バイト超過）（顔グラフィック・ユニットグラフィック・テキストの空き領域: 必要 " +
                         std::to_string(shared) + " バイト、空き 842707 バイト、テキスト 7（7）の 36864 "
                         "バイトなど 2 件が入る場所がありません）"));
}

// The figures of a refusal for lack of room, in both languages: the area, the
// bytes it needs, the room it has, and how much it is over or which item
// fits nowhere.
struct RoomCase {
    // Not just a label: it picks the area whose figures are used. "names" and "palettes" are
    // matched by their text, and anything else means the shared regions.
    const char* what;
    std::function<void(EditorState&)> spoil;
    const char* japanese;  // UTF-8, with {needed} for the area's need
    const char* english;
};

std::int64_t neededOf(const EditorState& state, const char* what) {
    const FillReport report = measureFill(state);
    // Made a std::string so that the comparisons below look at the text; two const char pointers
    // would be compared by address.
    const std::string area = what;
    if (area == "names") return report.names.needed;
    if (area == "palettes") return report.palettes.needed;
    return report.faces.needed + report.unitGraphics.needed + report.messages.needed;
}

// Replaces the first occurrence of each key and leaves a text without the key alone, so the cases
// that name an item simply have no {over}. For the palette case, 47818 needed with room for 30254
// gives 17564 over.
std::string withNeeded(std::string text, std::int64_t needed, std::int64_t room) {
    const auto put = [&](const std::string& key, std::int64_t value) {
        if (const auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), std::to_string(value));
    };
    put("{needed}", needed);
    put("{over}", needed - room);
    return text;
}

TEST(RomWriter, ARefusalForLackOfRoomTellsTheAreaItsFiguresAndTheItemThatFitsNowhere) {
    // A text says how far an area is over when the total exceeds its room. When the total would
    // fit, it names the item that finds no place.
    const RoomCase cases[] = {
        {"names", [](EditorState& s) { resizeAll(s.catalogue.nameBlocks, 12); },
         "容量が足りません（名前: 必要 {needed} バイト、空き 27699 バイト、{over} バイト超過）",
         "not enough room (names: {needed} bytes needed, room for 27699, {over} bytes over)"},
        {"names",
         [](EditorState& s) {
             // Fits in total, but name 0 is longer than either region.
             resizeAll(s.catalogue.nameBlocks, 0);
             // With its zero the name takes 17001 bytes, more than the 16534 of the larger region.
             // The 2509 empty names add a byte each, so the total of 19510 is still below 27699.
             s.catalogue.nameBlocks[0].packed.assign(17000, 0x22);
         },
         "容量が足りません（名前: 必要 {needed} バイト、空き 27699 バイト、名前 0（0）の 17001 バイトが入る場所がありません）",
         "not enough room (names: {needed} bytes needed, room for 27699; name 0 (0) of 17001 bytes fits nowhere)"},
        {"palettes",
         [](EditorState& s) { s.catalogue.paletteBlocks[1255].packed.resize(s.catalogue.paletteBlocks[1255].packed.size() + 30254); },
         "容量が足りません（パレット: 必要 {needed} バイト、空き 30254 バイト、{over} バイト超過）",
         "not enough room (palettes: {needed} bytes needed, room for 30254, {over} bytes over)"},
        {"shared", [](EditorState& s) { s.catalogue.textBlocks()[5].packed.assign(0x8001, 0x01); },
         "容量が足りません（顔グラフィック・ユニットグラフィック・テキストの空き領域: 必要 {needed} バイト、空き 842707 "
         "バイト、テキスト 5（5）の 32769 バイトが入る場所がありません）",
         "not enough room (free regions of faces, unit graphics and messages: {needed} bytes needed, room for "
         "842707; message 5 (5) of 32769 bytes fits nowhere)"},
        {"shared", [](EditorState& s) { s.catalogue.faceBlocks()[3].packed.assign(0x8001, 0x01); },
         "容量が足りません（顔グラフィック・ユニットグラフィック・テキストの空き領域: 必要 {needed} バイト、空き 842707 "
         "バイト、顔グラフィック 3（3）の 32769 バイトが入る場所がありません）",
         "not enough room (free regions of faces, unit graphics and messages: {needed} bytes needed, room for "
         "842707; face graphic 3 (3) of 32769 bytes fits nowhere)"},
        {"shared", [](EditorState& s) { resizeAll(s.catalogue.unitBlocks(), 150); },
         "容量が足りません（顔グラフィック・ユニットグラフィック・テキストの空き領域: 必要 {needed} バイト、空き 842707 "
         "バイト、{over} バイト超過）",
         "not enough room (free regions of faces, unit graphics and messages: {needed} bytes needed, room for "
         "842707, {over} bytes over)"},
    };
    for (const RoomCase& c : cases) {
        EditorState state = syntheticState();
        c.spoil(state);
        const std::int64_t needed = neededOf(state, c.what);
        // The rooms are plain numbers here and not read from the report, so a wrong room in the
        // message cannot agree with itself.
        const std::int64_t room = std::string(c.what) == "names"      ? 27699
                                  : std::string(c.what) == "palettes" ? 30254
                                                                      : 842707;
        {
            // The inner block limits the language setting to one check. A refusal leaves state as
            // it was, so the same state can be refused again in the other language.
            const test::ScopedEnvironment language("ZELM_LANG", "ja");
            const Status refused = layOutSavedImage(state);
            EXPECT_EQ(refused.message(), (withNeeded(c.japanese, needed, room))) << c.japanese;
        }
        {
            const test::ScopedEnvironment language("ZELM_LANG", "en");
            const Status refused = layOutSavedImage(state);
            EXPECT_EQ(refused.message(), withNeeded(c.english, needed, room));
        }
    }
}

}  // namespace
}  // namespace zelm
