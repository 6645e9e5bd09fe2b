/*
 * Loads generated demo images into a catalogue and compares the records with the sample content
 * behind the image and with the bytes their streams take in it. Hand-made items, moved pointers
 * and deliberate damage are written into copies, so the shared demo image stays as generated. The
 * table of damage drives both the whole load and a load record by record, which must refuse with
 * the same message. The last tests load files through an in-memory platform and check which editor
 * state a successful or refused load may change.
 */
#include "front/dispatch.h"
#include "catalogue/catalogue_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "codec/dictionaries.h"
#include "commands/operations.h"
#include "support/scripted_platform.h"
#include "base/lorom.h"
#include "catalogue/rom_file.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "base/char_tables.h"
#include "base/cp932.h"

namespace zelm {
namespace {

// Every call builds new tables, so no test sees characters that another one added.
CharTables builtinTables() {
    CharTables tables;
    initCharTables(tables);
    return tables;
}

// A loaded name keeps its ending zero in `unpacked`, while the sample's display text has none. An
// empty text becomes the single byte 0.
std::vector<std::uint8_t> withNul(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// The parameter selects the palette layout of the demo image, so each test written for this suite
// runs once per layout.
class DemoImageLoad : public ::testing::TestWithParam<PaletteLayout> {};

TEST_P(DemoImageLoad, EveryRecordHoldsWhatTheGeneratorPutThere) {
    const PaletteLayout layout = GetParam();
    const SampleContent& meant = test::demoSample(1, layout).content;
    const RomImage& rom = test::demoImage(1, layout);
    Result<BlockCatalogue> loaded = loadCatalogue(rom, builtinTables());
    ASSERT_TRUE(loaded) << loaded.message();
    const BlockCatalogue& catalogue = *loaded;

    for (int i = 0; i < kNameCount; ++i) {
        const RomBlock& name = catalogue.nameBlocks[static_cast<std::size_t>(i)];
        const SampleText& text = meant.names[static_cast<std::size_t>(i)];
        ASSERT_EQ(name.packed, text.codes) << "name " << i;
        ASSERT_EQ(name.unpacked, withNul(text.display)) << "name " << i;
        // Serials continue from a base that belongs to the category, whereas `index` starts again
        // at 0: name 3 has serial kFirstNameSerial + 3 and index 3.
        ASSERT_EQ(name.serial, kFirstNameSerial + i);
        ASSERT_EQ(name.index, i);
        // Name pointers take two bytes each and are relative to kNamePointerBase, hence the step
        // of 2 * i. Face pointers below are three-byte LoROM addresses.
        ASSERT_EQ(name.romOffset, readShortPointer(rom, kNamePointerTable + 2 * i, kNamePointerBase));
    }
    for (int j = 0; j < kFaceCount; ++j) {
        const RomBlock& face = catalogue.faceBlocks()[static_cast<std::size_t>(j)];
        ASSERT_EQ(face.unpacked, meant.faces[static_cast<std::size_t>(j)]) << "face " << j;
        // A face's index is its face number, not its position j. The pointer table is read by that
        // number, so several faces may lead to one stream.
        ASSERT_EQ(face.index, meant.faceNumbers[static_cast<std::size_t>(j)]);
        ASSERT_EQ(face.serial, j);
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
        // `unpacked` holds the message text alone; the two header bytes are counted only in the
        // packed form.
        ASSERT_EQ(text.unpacked, meant.messages[static_cast<std::size_t>(n)]) << "message " << n;
        ASSERT_EQ(text.serial, kFirstTextSerial + n);
        ASSERT_EQ(text.index, n);
    }
    for (int j = 0; j < kPaletteCount; ++j) {
        const RomBlock& palette = catalogue.paletteBlocks[static_cast<std::size_t>(j)];
        ASSERT_EQ(palette.unpacked, meant.palettes[static_cast<std::size_t>(j)]) << "palette " << j;
        ASSERT_EQ(palette.serial, j);
        // In the direct layout the index is simply the position. In the shared layout it is the
        // palette number, which need not equal j.
        ASSERT_EQ(palette.index, layout == PaletteLayout::Direct ? j : meant.paletteNumbers[static_cast<std::size_t>(j)]);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaletteLayouts, DemoImageLoad,
                         ::testing::Values(PaletteLayout::Shared, PaletteLayout::Direct),
                         [](const ::testing::TestParamInfo<PaletteLayout>& layout) {
                             // Gives the instances readable names, so a failure tells which layout
                             // broke instead of showing a running number.
                             return layout.param == PaletteLayout::Shared ? "Shared" : "Direct";
                         });


// What a record holds as `packed` are exactly the bytes its stream takes in the image.
TEST(CatalogueLoader, PackedBytesAreTheStreamAsTheImageHoldsIt) {
    const RomImage& rom = test::demoImage();
    Result<BlockCatalogue> loaded = loadCatalogue(rom, builtinTables());
    ASSERT_TRUE(loaded);
    const auto expectStream = [&](const RomBlock& block) {
        // The range is checked first because std::equal would otherwise read past the image. A
        // failed assertion leaves only the lambda, so the loops below go on to the next record.
        ASSERT_TRUE(RomImage::contains(block.romOffset, block.packedSize()));
        ASSERT_TRUE(std::equal(block.packed.begin(), block.packed.end(), rom.data() + block.romOffset))
            << "serial " << block.serial;
    };
    for (const RomBlock& block : loaded->catalogueRun2) expectStream(block);
    for (const RomBlock& block : loaded->paletteBlocks) expectStream(block);
    for (const RomBlock& name : loaded->nameBlocks) {
        expectStream(name);
        // The ending zero is not part of `packed`; it is the byte right after it in the image.
        ASSERT_EQ(rom[name.romOffset + name.packedSize()], 0) << "the zero after name " << name.index;
    }
    // A message's size comes from its header, and packedSize counts the header.
    int empty = 0;
    for (const RomBlock& text : loaded->textBlocks()) {
        // At least the header must be there before packed[0] and packed[1] are read.
        ASSERT_GE(text.packedSize(), 2);
        // The header is the unpacked size, low byte first, and the shift binds tighter than the
        // OR: 03 00 gives 3, and 01 10 gives 0x1001 = 4097.
        ASSERT_EQ(text.packed[0] | text.packed[1] << 8, text.unpackedSize()) << "message " << text.index;
        // An empty message is a bare header with no stream after it.
        if (text.unpackedSize() == 0) {
            EXPECT_EQ(text.packedSize(), 2);
            ++empty;
        }
    }
    EXPECT_GT(empty, 0) << "the demo image has empty messages";
}

// Room in the demo image that no table refers to, for hand-made items.
constexpr std::int32_t kScratch = 0x3F0000;

TEST(CatalogueLoader, HandMadeItemsDecodeAsTheirTablesSay) {
    // A copy, since the test writes into it and demoImage() is shared with other tests.
    RomImage rom = test::demoImage();
    // Message 0: a 3-byte message of three literals, after its 2-byte header.
    const std::array<std::uint8_t, 6> message = {0x03, 0x00, 0xE0, 0x21, 0x22, 0x23};
    std::copy(message.begin(), message.end(), rom.data() + kScratch);
    // Redirects entry 0 only; the other messages still lead to their generated streams.
    writeLoromPointer(rom, kTextPointerTable, offsetToLorom(kScratch));
    // Name 1: a name whose first byte is the zero that ends it.
    writeShortPointer(rom, kNamePointerTable + 2, kNamePointerBase, 0x58000);
    rom[0x58000] = 0;
    Result<BlockCatalogue> loaded = loadCatalogue(rom, builtinTables());
    ASSERT_TRUE(loaded) << loaded.message();

    const RomBlock& text = loaded->textBlocks()[0];
    EXPECT_EQ(text.romOffset, kScratch);
    // Two header bytes, the control byte E0 and three literals: 2 + 1 + 3 = 6.
    EXPECT_EQ(text.packedSize(), 6);
    EXPECT_EQ(text.unpacked, (std::vector<std::uint8_t>{0x21, 0x22, 0x23}));
    const RomBlock& name = loaded->nameBlocks[1];
    EXPECT_EQ(name.romOffset, 0x58000);
    // The very first byte ends the name, so nothing is packed, yet `unpacked` still holds its
    // ending zero.
    EXPECT_EQ(name.packedSize(), 0);
    EXPECT_EQ(name.unpacked, (std::vector<std::uint8_t>{0}));
}

TEST(CatalogueLoader, TheMarkerChoosesThePaletteLayout) {
    const SampleContent& meant = test::demoSample(1, PaletteLayout::Direct).content;
    RomImage rom = test::demoImage(1, PaletteLayout::Direct);
    ASSERT_EQ(paletteLayoutOf(rom), PaletteLayout::Direct);
    // With the marker, palette j is found through entry j of the direct table.
    const std::int32_t seventh = readShortPointer(rom, kDirectPaletteTable + 2 * 7, kDirectPaletteBase);
    // Entry 5 now leads to palette 7's bytes. Record 5 must take over that offset and those
    // colours but keep index 5, which shows that the loader goes by entry j.
    writeShortPointer(rom, kDirectPaletteTable + 2 * 5, kDirectPaletteBase, seventh);
    Result<BlockCatalogue> direct = loadCatalogue(rom, builtinTables());
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->paletteBlocks[5].romOffset, seventh);
    EXPECT_EQ(direct->paletteBlocks[5].unpacked, meant.palettes[7]);
    EXPECT_EQ(direct->paletteBlocks[5].index, 5);

    // Without it (either byte changed), palette j goes through its palette number.
    for (std::int32_t markerByte : {kDirectPaletteMarkerOffset, kDirectPaletteMarkerOffset + 1}) {
        // A new copy each round, so that just one of the two marker bytes is changed at a time.
        RomImage unmarked = rom;
        unmarked[markerByte] = 0x41;
        // Also proves that 0x41 differs from the marker byte it replaced; otherwise the layout
        // would still be Direct.
        ASSERT_EQ(paletteLayoutOf(unmarked), PaletteLayout::Shared);
        Result<BlockCatalogue> shared = loadCatalogue(unmarked, builtinTables());
        ASSERT_TRUE(shared);
        for (int j = 0; j < kPaletteCount; ++j) {
            const RomBlock& palette = shared->paletteBlocks[static_cast<std::size_t>(j)];
            const std::uint8_t number = meant.paletteNumbers[static_cast<std::size_t>(j)];
            ASSERT_EQ(palette.index, number);
            ASSERT_EQ(palette.romOffset, readShortPointer(rom, kSharedPaletteTable + 2 * number, kSharedPaletteBase));
            // The redirected entry 5 of the direct table has no effect here: palette 5 has its own
            // colours again, reached through its number in the shared table.
            ASSERT_EQ(palette.unpacked, meant.palettes[static_cast<std::size_t>(j)]);
        }
    }
}

TEST(CatalogueLoader, FacesSharingANumberShareTheirBytes) {
    const SampleContent& meant = test::demoSample().content;
    Result<BlockCatalogue> loaded = loadCatalogue(test::demoImage(), builtinTables());
    ASSERT_TRUE(loaded);
    int shared = 0;
    for (int j = 0; j < kFaceCount; ++j) {
        for (int k = 0; k < j; ++k) {
            // Looks for the first earlier face with the same number and stops there, so `shared`
            // counts faces that have an earlier partner. Three faces with one number add 2.
            if (meant.faceNumbers[static_cast<std::size_t>(j)] != meant.faceNumbers[static_cast<std::size_t>(k)]) continue;
            const RomBlock& a = loaded->faceBlocks()[static_cast<std::size_t>(j)];
            const RomBlock& b = loaded->faceBlocks()[static_cast<std::size_t>(k)];
            EXPECT_EQ(a.romOffset, b.romOffset);
            EXPECT_EQ(a.index, b.index);
            EXPECT_EQ(a.unpacked, b.unpacked);
            ++shared;
            break;
        }
    }
    EXPECT_GT(shared, 0) << "the demo image has faces that share a number";
}

// Damage to the demo image and the message the load refuses it with.
struct Refusal {
    // Used only to label failures.
    const char* what;
    // Changes the image it is given in place, so callers pass a copy.
    void (*damage)(RomImage&);
    const char* message;  // UTF-8; a prefix when `prefixOnly`
    bool prefixOnly = false;
};

// Spoils the entry of unit graphic 12. The refusal quotes these three bytes in the same order, 00
// 80 00.
void unitPointerBeforeTheImage(RomImage& rom) { writeLoromPointer(rom, kUnitPointerTable + 3 * 12, {0x00, 0x80, 0x00}); }
// Face 0 finds its pointer through its face number, which is the first byte at kFaceNumberBytes.
// Entry 0 of the pointer table would be the wrong one whenever that number is not 0.
void facePointerBeforeTheImage(RomImage& rom) {
    writeLoromPointer(rom, kFacePointerTable + 3 * rom[kFaceNumberBytes], {0x34, 0x12, 0x80});
}
// Entry 5606 belongs to the last message, so a load has to get through every other message before
// it can refuse.
void messagePointerBeforeTheImage(RomImage& rom) {
    writeLoromPointer(rom, kTextPointerTable + 3 * 5606, {0xFF, 0xFF, 0x7F});
}
// The two-byte header starts on the last byte of the image, so its second byte already lies
// outside.
void messageRunningOffTheImage(RomImage& rom) {
    rom[0x3FFFFF] = 0x05;  // the header's first byte is the image's last
    writeLoromPointer(rom, kTextPointerTable + 3 * 7, offsetToLorom(0x3FFFFF));
}
// Sixteen bytes are left from 0x3FFFF0. The first one announces 128 literals and only 15 bytes
// follow, so the stream leaves the image.
void faceRunningOffTheImage(RomImage& rom) {
    std::fill(rom.data() + 0x3FFFF0, rom.data() + kRomSize, 0xFF);  // a 128-byte literal run
    writeLoromPointer(rom, kFacePointerTable + 3 * rom[kFaceNumberBytes], offsetToLorom(0x3FFFF0));
}
// Eight bytes remain before the end of the image, too few for the literals they announce.
void unitRunningOffTheImage(RomImage& rom) {
    std::fill(rom.data() + 0x3FFFF8, rom.data() + kRomSize, 0xFF);  // literals only
    writeLoromPointer(rom, kUnitPointerTable + 3 * 4, offsetToLorom(0x3FFFF8));
}
// Exceeds the limit of 4096 by exactly one. The fixture for file loads uses the same damage for
// bad.smc.
void messageHeaderOverTheLimit(RomImage& rom) {
    rom[kScratch] = 0x01;  // 4097 bytes
    rom[kScratch + 1] = 0x10;
    writeLoromPointer(rom, kTextPointerTable + 3 * 9, offsetToLorom(kScratch));
}
// A name grows when it is unpacked: each 0x11 is shown as four characters, so 1100 codes become
// 4400. The zero after them ends the name, so it stays inside the image.
void nameOverTheLimit(RomImage& rom) {
    std::fill(rom.data() + 0x58000, rom.data() + 0x58000 + 1100, 0x11);  // "!11!" 1100 times
    rom[0x58000 + 1100] = 0;
    writeShortPointer(rom, kNamePointerTable + 2 * 5, kNamePointerBase, 0x58000);
}

// Messages name an item by its number in hexadecimal and then in decimal, as in 15E6（5606）.
// Pointer refusals quote the pointer's bytes, and stream refusals give the reason in brackets.
const Refusal kRefusals[] = {
    {"a unit graphic pointer before the image", unitPointerBeforeTheImage,
     "ユニットグラフィック C（12）のポインタ 00 80 00 はROMの外を指しています"},
    {"a face pointer before the image", facePointerBeforeTheImage,
     "顔グラフィック 0（0）のポインタ 34 12 80 はROMの外を指しています"},
    {"the last message's pointer before the image", messagePointerBeforeTheImage,
     "メッセージ 15E6（5606）のポインタ FF FF 7F はROMの外を指しています"},
    {"a message running off the image", messageRunningOffTheImage,
     "メッセージ 7（7）のデータが壊れています（圧縮データがROMの範囲外にあります）"},
    {"a face running off the image", faceRunningOffTheImage,
     "顔グラフィック 0（0）のデータが壊れています（圧縮データがROMの範囲外にあります）"},
    {"a unit graphic running off the image", unitRunningOffTheImage,
     "ユニットグラフィック 4（4）のデータが壊れています（圧縮データがROMの範囲外にあります）"},
    {"a message header over the limit", messageHeaderOverTheLimit,
     "メッセージ 9（9）のデータが壊れています（展開後のデータが4096バイトを超えています）"},
    {"a name over the limit", nameOverTheLimit, "名前 5（5）のデータが壊れています（", true},
};

TEST(CatalogueLoader, RefusesDamagedImagesNamingTheItem) {
    for (const Refusal& refusal : kRefusals) {
        // Starts from the undamaged image each time, so one row's damage cannot cause another
        // row's refusal.
        RomImage rom = test::demoImage();
        refusal.damage(rom);
        Result<BlockCatalogue> loaded = loadCatalogue(rom, builtinTables());
        ASSERT_FALSE(loaded) << refusal.what;
        const std::string expected = refusal.message;
        if (refusal.prefixOnly) {
            EXPECT_EQ(loaded.message().substr(0, expected.size()), expected) << refusal.what;
        } else {
            EXPECT_EQ(loaded.message(), expected) << refusal.what;
        }
    }
}

// One record at a time, the loader gives what the whole load gives.
TEST_P(DemoImageLoad, OneRecordLoadsAsTheWholeLoadFillsIt) {
    const RomImage& rom = test::demoImage(1, GetParam());
    const CharTables tables = builtinTables();
    Result<BlockCatalogue> loaded = loadCatalogue(rom, tables);
    ASSERT_TRUE(loaded);
    for (const LoadedCategory category : kLoadedCategories) {
        const int count = recordCount(category);
        const std::span<const RomBlock> records = recordsOf(*loaded, category);
        ASSERT_EQ(records.size(), static_cast<std::size_t>(count));
        // Takes the first two records, the middle one and the last, which covers both ends of the
        // category's tables.
        for (const int item : {0, 1, count / 2, count - 1}) {
            const RomBlock& whole = records[static_cast<std::size_t>(item)];
            RomBlock one;
            ASSERT_TRUE(loadRecord(rom, tables, category, item, one)) << item;
            // Compares the complete records, so loadRecord must also set the serial, the index and
            // the offset.
            EXPECT_EQ(one, whole) << item;
            RomBlock place;
            ASSERT_TRUE(locateRecord(rom, category, item, place)) << item;
            EXPECT_EQ(place.romOffset, whole.romOffset) << item;
            EXPECT_EQ(place.serial, whole.serial) << item;
            EXPECT_EQ(place.index, whole.index) << item;
            // locateRecord finds a record's place without reading its contents, so both byte
            // vectors stay empty.
            EXPECT_TRUE(place.packed.empty() && place.unpacked.empty()) << item;
        }
    }
}

// The first record that does not load gives the message that ends the whole load.
TEST(CatalogueLoader, OneRecordRefusesAsTheWholeLoad) {
    const CharTables tables = builtinTables();
    for (const Refusal& refusal : kRefusals) {
        RomImage rom = test::demoImage();
        refusal.damage(rom);
        Result<BlockCatalogue> loaded = loadCatalogue(rom, tables);
        ASSERT_FALSE(loaded) << refusal.what;
        std::optional<std::string> first;
        for (const LoadedCategory category : kLoadedCategories) {
            // Once a refusal is found, `!first` ends this loop and keeps the loops of the
            // remaining categories from starting, so `first` is the earliest in the order of
            // kLoadedCategories.
            for (int item = 0; item < recordCount(category) && !first; ++item) {
                RomBlock block;
                if (Status one = loadRecord(rom, tables, category, item, block); !one) first = one.message();
            }
        }
        ASSERT_TRUE(first.has_value()) << refusal.what;
        // Damage can reach several records, for instance faces that share a number. The whole load
        // must then report the same one that comes first here.
        EXPECT_EQ(*first, loaded.message()) << refusal.what;
    }
}

std::vector<std::uint8_t> fileBytes(const RomImage& rom) { return {rom.bytes().begin(), rom.bytes().end()}; }

// Offers one file that loads and one that is refused, both kept in the scripted platform's memory,
// so the bare names need no directory on disk.
class LoadingAFile : public ::testing::Test {
protected:
    void SetUp() override {
        platform.setMemoryOnly(true);
        platform.putFile("good.smc", fileBytes(test::demoImage()));
        RomImage bad = test::demoImage();
        messageHeaderOverTheLimit(bad);
        platform.putFile("bad.smc", fileBytes(bad));
    }
    // The same text as the row for an oversized message header in kRefusals; the two have to
    // change together.
    const std::string refusal = ("メッセージ 9（9）のデータが壊れています（展開後のデータが4096バイトを超えています）");
    ScriptedPlatform platform;
};

TEST_F(LoadingAFile, EveryLoadClearsTheGlyphFlag) {
    EditorState state;
    state.glyphSheetLoaded = 1;
    ASSERT_TRUE(openRom(state, platform, "good.smc"));
    EXPECT_EQ(state.glyphSheetLoaded, 0);
    EXPECT_EQ(state.catalogue.nameBlocks[0].packed, test::demoSample().content.names[0].codes);

    // Set again because the first load has just cleared it, so the reload must do so by itself.
    state.glyphSheetLoaded = 1;
    platform.answer("good.smc");
    reportStatus(platform, commandFor(Operation::ReloadRom)(state, platform));
    // A refused reload would leave its message here, as ARefusedReloadLeavesTheEditorAsItWas
    // shows.
    EXPECT_TRUE(platform.messages().empty());
    EXPECT_EQ(state.glyphSheetLoaded, 0);
}

TEST_F(LoadingAFile, ARefusedImageAtStartUpChangesNothing) {
    EditorState state;
    Status opened = openRom(state, platform, "bad.smc");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.message(), refusal);
    // Compares with freshly constructed values, so a load that filled part of the state before
    // refusing would be noticed.
    EXPECT_EQ(state.rom, RomImage{});
    EXPECT_EQ(state.catalogue, BlockCatalogue{});
    EXPECT_TRUE(state.loadedImage.empty());
}

TEST_F(LoadingAFile, ARefusedReloadLeavesTheEditorAsItWas) {
    EditorState state;
    ASSERT_TRUE(openRom(state, platform, "good.smc"));
    // Edits since the load: an imported name, an added character, glyphs, a patch.
    state.catalogue.nameBlocks[3].packed = {0x22};
    // Each of these edits touches a different part of the state, so a reload that replaced just
    // one part before refusing would still fail a comparison below.
    state.charTables.slots[8][0] = 0x88;
    state.glyphSheetLoaded = 1;
    // XOR with a nonzero value changes the byte whatever it held, so the image surely differs from
    // good.smc.
    state.rom[kScratch] ^= 0x5A;
    // Taken after the edits: the refused reload must bring back neither the file's contents nor
    // the state before the edits.
    const EditorState before = state;

    platform.answer("bad.smc");
    reportStatus(platform, commandFor(Operation::ReloadRom)(state, platform));
    ASSERT_EQ(platform.messages(), std::vector<std::string>{refusal});
    EXPECT_EQ(state.rom, before.rom);
    EXPECT_EQ(state.catalogue, before.catalogue);
    EXPECT_EQ(state.charTables, before.charTables);
    EXPECT_EQ(state.glyphSheetLoaded, 1);
    EXPECT_EQ(state.loadedImage, before.loadedImage);
}

}  // namespace
}  // namespace zelm
