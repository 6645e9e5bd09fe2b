/*
 * Checks the BPS patch writer by applying its patches with a test reader and comparing the result
 * with the target. Further tests put a limit on the patch size, since a patch made only of literal
 * bytes would also apply correctly, and check how damaged patches are reported. Random inputs come
 * from generators with fixed seeds, so every run sees the same bytes.
 */
#include "patch/bps_patch.h"

#include <gtest/gtest.h>

#include <random>

#include "support/bps_apply.h"
#include "support/bps_study.h"
#include "support/test_support.h"

namespace zelm {
namespace {

// Keeps the low byte of each draw and moves the caller's generator on, so the order of calls
// decides the data. Random bytes hold few useful repeats, so a small patch has to come from
// copying.
std::vector<std::uint8_t> randomBytes(std::mt19937& random, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(BpsPatch, Crc32IsTheStandardOne) {
    const std::string check = "123456789";
    EXPECT_EQ(crc32Of(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())), 0xCBF43926u);
}

TEST(BpsPatch, AppliesBackToTheTargetWithItsChecksums) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::uint8_t> source = randomBytes(random, 1 + random() % 5000);
        std::vector<std::uint8_t> target = source;
        // Can cut the copy short or lengthen it with zeros, so the target's size does not depend
        // on the source's.
        target.resize(1 + random() % 6000);
        for (int edit = 0; edit < 10; ++edit) target[random() % target.size()] = static_cast<std::uint8_t>(random());
        if (round % 3 == 0) target = randomBytes(random, random() % 100 + 1);  // nothing in common
        const auto patch = createBpsPatch(source, target);
        const auto applied = test::applyBps(source, patch);
        ASSERT_TRUE(applied) << round;
        EXPECT_EQ(*applied, target) << round;
        const test::BpsSummary summary = test::studyBpsPatch(patch);
        EXPECT_EQ(summary.error, BpsError::None);
        EXPECT_EQ(summary.sourceSize, source.size());
        EXPECT_EQ(summary.targetSize, target.size());
        EXPECT_EQ(summary.sourceCrc, crc32Of(source));
        EXPECT_EQ(summary.targetCrc, crc32Of(target));
    }
}

TEST(BpsPatch, MovedBlocksCostLittle) {
    std::mt19937 random(11);
    const std::vector<std::uint8_t> source = randomBytes(random, 1 << 20);
    std::vector<std::uint8_t> target = source;
    // Move 200 blocks of 2 KB each to other places: 400 KB of changed bytes.
    std::size_t changed = 0;
    for (int block = 0; block < 200; ++block) {
        // Stopping 2048 short of the end keeps both ranges inside. Blocks are read from the
        // untouched source, so each exists there whole even where earlier moves overlap.
        const std::size_t from = random() % (source.size() - 2048), to = random() % (source.size() - 2048);
        std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from), 2048, target.begin() + static_cast<std::ptrdiff_t>(to));
        changed += 2048;
    }
    const auto patch = createBpsPatch(source, target);
    EXPECT_EQ(test::applyBps(source, patch), target);
    // 200 * 2048 = 409600 counted bytes allow a patch below 20480, about 102 bytes a block: plenty
    // for copy commands, far too little for literal bytes.
    EXPECT_LT(patch.size(), changed / 20) << "moved blocks become source copies";
}

TEST(BpsPatch, EveryShapeOfChangeAppliesAndCostsLittle) {
    std::mt19937 random(5);
    const std::vector<std::uint8_t> base = randomBytes(random, 100000);
    struct Case {
        const char* shape;
        std::vector<std::uint8_t> source, target;
        std::size_t mostBytes;
    };
    std::vector<Case> cases;
    // The smallest patch is 19 bytes: 4 of mark, one each for source size, target size and
    // metadata size, and 12 of checksums.
    cases.push_back({"nothing to nothing", {}, {}, 19});
    cases.push_back({"from nothing", {}, randomBytes(random, 300), 330});
    // The source size of 100000 takes 3 bytes instead of 1, which makes 21.
    cases.push_back({"to nothing", base, {}, 21});
    // Both sizes take 3 bytes and a single source read over all 100000 bytes takes 3 more: 4 + 3 +
    // 3 + 1 + 3 + 12 = 26.
    cases.push_back({"unchanged", base, base, 26});
    {
        // A block the target repeats that the source never held: target copies.
        std::vector<std::uint8_t> target = base;
        const std::vector<std::uint8_t> block = randomBytes(random, 64);
        for (int i = 0; i < 200; ++i) std::copy(block.begin(), block.end(), target.begin() + 400 * i);
        // Allows the block to be stored once as 64 literal bytes, then 12 bytes at each of the 200
        // places for the copy and the return to the source.
        cases.push_back({"a new block repeated", base, target, 64 + 200 * 12});
    }
    {
        // A byte changed in every eight: the runs between still come from the source.
        std::vector<std::uint8_t> target = base;
        for (std::size_t i = 0; i < 8000; i += 8) target[i] ^= 0xFF;
        // 8000 / 8 = 1000 changed bytes, at 5 each. A single literal with its command takes 2
        // bytes, and the source read over the seven bytes after it takes 1.
        cases.push_back({"one byte in eight", base, target, 1000 * 5});
    }
    {
        // Three bytes inserted every 40: everything after each moves a little.
        std::vector<std::uint8_t> target;
        for (std::size_t i = 0; i < 40000; i += 40) {
            target.insert(target.end(), base.begin() + static_cast<std::ptrdiff_t>(i),
                          base.begin() + static_cast<std::ptrdiff_t>(i + 40));
            target.insert(target.end(), {1, 2, 3});
        }
        // Group n, counted from 0, lies 3 * n bytes later in the target than in the source. From
        // group 1 on, reading the source at the target's own position no longer matches, so the
        // copies must name another position.
        cases.push_back({"inserted bytes", base, target, 1000 * 7});
    }
    for (const Case& c : cases) {
        const auto patch = createBpsPatch(c.source, c.target);
        EXPECT_EQ(test::applyBps(c.source, patch), c.target) << c.shape;
        EXPECT_LE(patch.size(), c.mostBytes) << c.shape;
    }
}

TEST(BpsPatch, DamagedPatchesAreRecognised) {
    const std::vector<std::uint8_t> source(100, 1), target(100, 2);
    auto patch = createBpsPatch(source, target);
    EXPECT_EQ(test::studyBpsPatch(std::span(patch).first(10)).error, BpsError::TooShort);
    auto badMark = patch;
    // This breaks the patch's own checksum too, so the mark has to be tested before the checksum.
    badMark[0] = 'X';
    EXPECT_EQ(test::studyBpsPatch(badMark).error, BpsError::BadMark);
    // Byte 6 holds the metadata size, after 4 bytes of mark and the two sizes of 100 in one byte
    // each. The damage comes after badMark was copied, so the two faults stay apart.
    patch[6] ^= 0xFF;
    EXPECT_EQ(test::studyBpsPatch(patch).error, BpsError::BadChecksum);
}

TEST(BpsPatch, EveryErrorHasItsJapaneseText) {
    struct Case {
        BpsError error;
        const char* text;
    };
    const Case cases[] = {
        {BpsError::None, "エラーはありません"},
        {BpsError::TooShort, "BPSパッチが短すぎます"},
        {BpsError::BadMark, "BPSパッチがBPS1で始まっていません"},
        {BpsError::BadChecksum, "BPSパッチのチェックサムが正しくありません"},
        {BpsError::SourceMismatch, "BPSパッチの元のデータが違います"},
        {BpsError::BadAction, "BPSパッチの命令が壊れています"},
        {BpsError::OutOfRange, "BPSパッチが元のデータか結果の範囲外を指しています"},
    };
    for (const Case& c : cases) EXPECT_EQ(test::rendered(bpsErrorMessage(c.error)), c.text) << static_cast<int>(c.error);
}

}  // namespace
}  // namespace zelm
