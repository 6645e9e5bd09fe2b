/*
 * Checks how a ROM image gets from disk into the editor. readRomFile takes a bare image of
 * kRomSize bytes or the same behind a 512-byte copier header, and a refusal must leave the
 * caller's image and flag as they were. openRom and the ReloadRom command build on it to fill an
 * EditorState. Paths for the command are queued on the ScriptedPlatform before it runs, and
 * whatever reportStatus shows is collected there as messages.
 */
#include "front/dispatch.h"
#include "catalogue/rom_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "commands/operations.h"
#include "support/scripted_platform.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "base/char_tables.h"

namespace zelm {
namespace {

// Opening without append mode truncates, so the loops over lengths can write the same file name
// again and get exactly count bytes each time.
void writeBytes(const std::filesystem::path& path, std::size_t count, std::uint8_t value) {
    std::ofstream out(path, std::ios::binary);
    std::vector<char> bytes(count, static_cast<char>(value));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An image that loads: the demo image.
void writeDemoImage(const std::filesystem::path& path) {
    const RomImage& rom = test::demoImage();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(rom.data()), rom.size());
}

TEST(RomFile, AFileOfAnyOtherSizeThanAnImagesIsRefusedAndChangesNothing) {
    test::TempDir dir;
    ScriptedPlatform platform;
    RomImage rom;
    // Marks in the first and the last byte of the 4 MB image. The files hold 0x77, so a read that
    // copied before checking the size would overwrite one or both.
    rom[0] = 0x11;
    rom[0x3FFFFF] = 0x22;
    // A 3 MB file would save as an image whose last megabyte is zeros.
    for (std::size_t length : {std::size_t{0}, std::size_t{0x300000}, std::size_t{kRomSize} - 1,
                               std::size_t{kRomSize} + 10, std::size_t{kRomSize} + 511, std::size_t{kRomSize} + 513}) {
        writeBytes(dir / "odd.smc", length, 0x77);
        // Starts as true so that a refusal which cleared the flag would be noticed.
        bool skipped = true;
        const Status status = readRomFile(platform, dir / "odd.smc", rom, &skipped);
        ASSERT_FALSE(status) << length;
        EXPECT_EQ(status.message(),
                  ("odd.smcは" + std::to_string(length) +
                             "バイトです。ROMは4194304バイト（ヘッダ付きは4194816バイト）でなければなりません"))
            << length;
        EXPECT_EQ(rom[0], 0x11) << length;
        EXPECT_EQ(rom[0x3FFFFF], 0x22) << length;
        EXPECT_TRUE(skipped) << "a refused file reports nothing";
    }
    // The same rom object now takes a file of the exact size. Both ends change, so the marks above
    // survived because of the refusals and not because nothing is ever copied.
    writeBytes(dir / "whole.smc", kRomSize, 0x55);
    ASSERT_TRUE(readRomFile(platform, dir / "whole.smc", rom));
    EXPECT_EQ(rom[0], 0x55);
    EXPECT_EQ(rom[0x3FFFFF], 0x55);
}

TEST(RomFile, AnUnreadableFileIsReportedWithItsNameAndChangesNothing) {
    test::TempDir dir;
    ScriptedPlatform platform;
    RomImage rom;
    rom[5] = 7;
    Status status = readRomFile(platform, dir / "missing.smc", rom);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.message(), ("missing.smcが読み込めません（ファイルかフォルダがありません）"));
    EXPECT_EQ(rom[5], 7);
    // A folder is not a readable image either.
    EXPECT_FALSE(readRomFile(platform, dir.path(), rom));
}

TEST(RomFile, ReloadResetsAddedCharactersAndKeepsTheOtherSlots) {
    test::TempDir dir;
    writeDemoImage(dir / "a.smc");
    ScriptedPlatform platform;
    EditorState state;
    ASSERT_TRUE(openRom(state, platform, dir / "a.smc"));
    // Sets the baseline: the slots are built-in right after opening, so what differs later comes
    // from the two edits or from the reload.
    for (int k = 0; k < kCharTableSlots; ++k) EXPECT_EQ(state.charTables.slots[k], builtinCharTable(k)) << k;

    state.charTables.slots[8][0] = 0x88;  // as added characters would
    state.charTables.slots[3][0] = 0x99;  // no command does this; a reload must not undo it either
    state.glyphSheetLoaded = 1;
    // The answer has to be queued before the command runs, because the command asks for its path
    // while running.
    platform.answer(dir / "a.smc");
    reportStatus(platform, commandFor(Operation::ReloadRom)(state, platform));
    EXPECT_TRUE(platform.messages().empty());
    EXPECT_EQ(state.charTables.slots[8], builtinCharTable(8));
    EXPECT_EQ(state.charTables.slots[3][0], 0x99);
    EXPECT_EQ(state.glyphSheetLoaded, 0);
}

TEST(RomFile, ACancelledOrFailedReloadChangesNothing) {
    test::TempDir dir;
    writeDemoImage(dir / "a.smc");
    ScriptedPlatform platform;
    EditorState state;
    ASSERT_TRUE(openRom(state, platform, dir / "a.smc"));
    state.rom[0] = 0x42;
    state.charTables.slots[8][0] = 0x88;

    // The cancelled attempt must stay silent and the missing file must give one message. The count
    // of one below, together with the name gone.smc, tells the two apart.
    platform.cancelNext();
    reportStatus(platform, commandFor(Operation::ReloadRom)(state, platform));
    platform.answer(dir / "gone.smc");
    reportStatus(platform, commandFor(Operation::ReloadRom)(state, platform));

    EXPECT_EQ(state.rom[0], 0x42);
    EXPECT_EQ(state.charTables.slots[8][0], 0x88);
    ASSERT_EQ(platform.messages().size(), 1u);
    EXPECT_EQ(platform.messages()[0], ("gone.smcが読み込めません（ファイルかフォルダがありません）"));
}

}  // namespace
}  // namespace zelm

namespace zelm {
namespace {

TEST(RomFile, AFileWithACopierHeaderLoadsLikeTheHeaderlessImage) {
    test::TempDir dir;
    const RomImage& rom = test::demoImage();
    {
        // The inner block closes the stream, so the bytes are on disk before openRom reads them.
        // The file is 512 + 4194304 = 4194816 bytes long.
        std::ofstream out(dir / "headered.smc", std::ios::binary);
        const std::vector<char> header(512, '\x55');
        out.write(header.data(), 512);
        out.write(reinterpret_cast<const char*>(rom.data()), rom.size());
    }
    ScriptedPlatform platform;
    EditorState headered, plain;
    ASSERT_TRUE(openRom(headered, platform, dir / "headered.smc"));
    EXPECT_TRUE(headered.copierHeaderSkipped);
    EXPECT_EQ(headered.rom, rom);
    EXPECT_TRUE(std::equal(headered.loadedImage.begin(), headered.loadedImage.end(), rom.data()));
    EXPECT_EQ(headered.catalogue, test::loadedDemoState().catalogue);

    // One byte more or less than image and header is no image at all.
    for (std::size_t length : {std::size_t{kRomSize} + 511, std::size_t{kRomSize} + 513}) {
        writeBytes(dir / "odd.smc", length, 0x77);
        RomImage read;
        EXPECT_FALSE(readRomFile(platform, dir / "odd.smc", read)) << length;
        EXPECT_EQ(read[0], 0x00) << length;
    }
    // The headered file is opened first to set the mark; without that, finding it cleared after
    // the reload would prove nothing.
    ASSERT_TRUE(openRom(plain, platform, dir / "headered.smc"));
    writeDemoImage(dir / "plain.smc");
    platform.answer(dir / "plain.smc");
    reportStatus(platform, commandFor(Operation::ReloadRom)(plain, platform));
    EXPECT_FALSE(plain.copierHeaderSkipped) << "a reload of a headerless image clears the mark";
}

}  // namespace
}  // namespace zelm
