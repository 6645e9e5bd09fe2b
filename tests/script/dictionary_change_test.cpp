// Patches and graphics areas that reach into a dictionary: the records packed
// against it are packed again, so a saved image unpacks to the same items.

#include <gtest/gtest.h>

#include "codec/flag_group.h"
#include "catalogue/catalogue_loader.h"
#include "catalogue/rom_writer.h"
#include "script_fixture.h"
#include "support/demo_image.h"
#include "base/cp932.h"

namespace zelm {
namespace {

class DictionaryChange : public test::ScriptTest {
protected:
    void SetUp() override { state = test::loadedDemoState(); }

    // Saves, loads the saved image and compares every record's unpacked bytes.
    void expectSavedImageHoldsTheCatalogue() {
        Status laidOut = layOutSavedImage(state);
        ASSERT_TRUE(laidOut) << laidOut.message();
        Result<BlockCatalogue> reloaded = loadCatalogue(state.rom, state.charTables);
        ASSERT_TRUE(reloaded) << reloaded.message();
        auto same = [](std::span<const RomBlock> a, std::span<const RomBlock> b, std::size_t count) {
            std::size_t differing = 0;
            for (std::size_t i = 0; i < count; ++i) differing += a[i].unpacked != b[i].unpacked;
            return differing;
        };
        EXPECT_EQ(same(state.catalogue.textBlocks(), reloaded->textBlocks(), kTextCount), 0u);
        EXPECT_EQ(same(state.catalogue.unitBlocks(), reloaded->unitBlocks(), kUnitCount), 0u);
        EXPECT_EQ(same(state.catalogue.faceBlocks(), reloaded->faceBlocks(), 127), 0u);
        EXPECT_EQ(same(state.catalogue.paletteBlocks, reloaded->paletteBlocks, kPaletteCount), 0u);
    }
};

TEST_F(DictionaryChange, APatchOverEveryDictionaryRepacksWhatReferredToIt) {
    std::vector<std::uint8_t> scrambled(300);
    for (std::size_t i = 0; i < scrambled.size(); ++i) scrambled[i] = static_cast<std::uint8_t>(i * 37 + 11);
    putFile("dictionaries.ips",
            test::ipsPatch({{0x10D402, scrambled}, {0x10E402, scrambled}, {0x208006, scrambled},
                            {0x204345, scrambled}, {0x24FB72, scrambled}}));
    const BlockCatalogue before = state.catalogue;
    ASSERT_TRUE(run(";;IPSパッチ @@dictionaries.ips ;;終了"));
    // The items themselves are unchanged; only how they are packed.
    for (int i = 0; i < kTextCount; ++i) ASSERT_EQ(state.catalogue.textBlocks()[i].unpacked, before.textBlocks()[i].unpacked);
    expectSavedImageHoldsTheCatalogue();
}

TEST_F(DictionaryChange, APatchWhoseRepackingFailsChangesNothing) {
    // Message 0 holds the first 4000 bytes of the text dictionary, so it packs
    // into references. Once a patch fills the window with 0xFF it no longer
    // packs within 4096 bytes: the patch must not stay half applied, with the
    // messages before it re-packed and the rest stale.
    RomBlock& message = state.catalogue.textBlocks()[0];
    message.unpacked.assign(state.rom.data() + 0x10D402, state.rom.data() + 0x10D402 + 4000);
    ASSERT_EQ(packFlagGroup(state.rom, message, 0x10D402, 4000, 3, true), CodecError::None);
    putFile("first.ips", test::ipsPatch({{0x000200, {1, 2, 3}}}));
    putFile("window.ips", test::ipsPatch({{0x10D402, std::vector<std::uint8_t>(8192, 0xFF)}, {0x000300, {4}}}));
    const BlockCatalogue before = state.catalogue;
    const RomImage expected = state.rom;
    const Status status = run(";;IPSパッチ @@first.ips @@window.ips ;;終了");
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.message().starts_with("メッセージ 0（0）")) << status.message();
    EXPECT_TRUE(std::equal(expected.bytes().begin(), expected.bytes().end(), state.rom.bytes().begin()))
        << "nothing of either patch stays: the script is refused whole";
    EXPECT_EQ(state.catalogue, before) << "no record was re-packed";
}

TEST_F(DictionaryChange, ARepackingAfterAPatchThatWasNotAppliedIsNotReported) {
    // What fails to pack after a patch that could not be read may pack on the
    // image that patch would have made: only the missing patch is reported.
    RomBlock& message = state.catalogue.textBlocks()[0];
    message.unpacked.assign(state.rom.data() + 0x10D402, state.rom.data() + 0x10D402 + 4000);
    ASSERT_EQ(packFlagGroup(state.rom, message, 0x10D402, 4000, 3, true), CodecError::None);
    putFile("window.ips", test::ipsPatch({{0x10D402, std::vector<std::uint8_t>(8192, 0xFF)}}));
    const Status status = run(";;IPSパッチ @@missing.ips @@window.ips ;;終了");
    expectRefused(status, "missing.ipsが読み込めません");
    EXPECT_TRUE(run(";;IPSパッチ @@window.ips ;;終了").message().starts_with("メッセージ 0（0）")) << "on its own it is";
}

TEST_F(DictionaryChange, APatchOutsideTheDictionariesRepacksNothing) {
    putFile("elsewhere.ips", test::ipsPatch({{0x000200, {1, 2, 3}}}));
    const BlockCatalogue before = state.catalogue;
    ASSERT_TRUE(run(";;IPSパッチ @@elsewhere.ips ;;終了"));
    EXPECT_EQ(state.catalogue, before);
}

TEST_F(DictionaryChange, AnSClassAreaInTheUnitDictionaryRepacksTheUnitGraphics) {
    // The fourth number's second area, 0x1E4000 + 0x200 × N4, reaches the unit
    // dictionary at 0x208006 from N4 = 0x120 on.
    std::vector<std::uint8_t> sheet(16384);
    for (std::size_t i = 0; i < sheet.size(); ++i) sheet[i] = static_cast<std::uint8_t>(i * 13 + 5);
    putFile("sheet.bin", sheet);
    putFile("palette.pal", std::vector<std::uint8_t>(768, 0x80));
    ASSERT_TRUE(run(";;Sクラスキャラグラ @@sheet.bin @@palette.pal #.FF.FF.FF.120.FF ;;終了"));
    EXPECT_EQ(state.rom[0x208006], sheet[512 * 14 + 256 + 6]) << "the area was written";
    expectSavedImageHoldsTheCatalogue();
}

}  // namespace
}  // namespace zelm
