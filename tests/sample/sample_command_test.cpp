/*
 * Runs the program's sample and run commands through runZelm and checks the exit status, the error
 * text and the files left on disk. Written images are read back and compared byte for byte with
 * images built in memory from the same seed and palette layout. Failures at work end with status
 * 1, an unknown option value with status 2.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/lorom.h"
#include "batch/batch_run.h"
#include "sample/sample_image.h"
#include "support/demo_image.h"
#include "support/test_support.h"

namespace zelm {
namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> bytesOf(const RomImage& rom) { return {rom.bytes().begin(), rom.bytes().end()}; }

TEST(SampleCommand, WritesTheDemoImageOfTheSeedAndLayout) {
    test::TempDir dir;
    ASSERT_EQ(test::runZelm({"sample", (dir / "a.smc").string()}).status, 0);
    ASSERT_EQ(test::runZelm({"sample", (dir / "b.smc").string()}).status, 0);
    const std::vector<std::uint8_t> first = readFile(dir / "a.smc");
    // The size also proves that the file was read: two missing files would compare equal below.
    EXPECT_EQ(first.size(), 4194304u);
    EXPECT_EQ(first, readFile(dir / "b.smc"));
    // Without options the command uses seed 1 and the shared layout.
    EXPECT_EQ(first, bytesOf(test::demoImage(1, PaletteLayout::Shared)));

    ASSERT_EQ(test::runZelm({"sample", (dir / "c.smc").string(), "--seed", "7", "--palettes", "direct"}).status, 0);
    EXPECT_EQ(readFile(dir / "c.smc"), bytesOf(buildSampleImage(7, PaletteLayout::Direct)));
    EXPECT_NE(readFile(dir / "c.smc"), first);
}

TEST(SampleCommand, ReportsAFileItCannotWrite) {
    test::TempDir dir;
    const test::BatchRun run = test::runZelm({"sample", (dir / "no-such-folder" / "demo.smc").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "demo.smcに書き込めませんでした（ファイルかフォルダがありません）\n");
    EXPECT_EQ(test::runZelm({"sample", (dir / "x.smc").string(), "--palettes", "mixed"}).status, 2);
}

TEST(SampleCommand, ARefusedImageEndsABatchRunWithStatusOne) {
    test::TempDir dir;
    RomImage rom = test::demoImage();
    // Entries have three bytes, so entry 12 starts 36 bytes into the table. The message gives the
    // index in hex and in decimal, C and 12.
    writeLoromPointer(rom, kUnitPointerTable + 3 * 12, {0x00, 0x80, 0x00});
    {
        std::ofstream out(dir / "bad.smc", std::ios::binary);
        out.write(reinterpret_cast<const char*>(rom.data()), rom.size());
    }
    const test::BatchRun run = test::runZelm({"run", (dir / "bad.smc").string(), "--save", (dir / "saved.smc").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "ユニットグラフィック C（12）のポインタ 00 80 00 はROMの外を指しています\n");
    // The load is refused before the save, so no output file may appear.
    EXPECT_FALSE(std::filesystem::exists(dir / "saved.smc"));
}

}  // namespace
}  // namespace zelm
