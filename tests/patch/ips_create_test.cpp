/*
 * Checks the IPS patch writer: its output must turn the source back into the target, and its
 * records must fit the format. Images of ROM size go through the program's own parser; larger ones
 * are decoded by a loop in the test. A patch is PATCH, then records of a 3-byte offset and a
 * 2-byte length, then EOF; a zero length marks a run, followed by a 2-byte count and one value.
 * EOF read as an offset is a real position in a large image, so the last two tests build changes
 * that tempt a record to start there.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/test_support.h"
#include "patch/ips_patch.h"

namespace zelm {
namespace {

// Applies a created patch with the program's own IPS reader.
RomImage applied(const RomImage& source, std::span<const std::uint8_t> patch) {
    const IpsParseResult parsed = parseIpsPatch(patch);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a parse error is recorded
    // and the caller's comparison still runs.
    EXPECT_TRUE(parsed.ok()) << test::rendered(ipsErrorMessage(parsed.error));
    RomImage result = source;
    applyIpsRecords(parsed.patch, result);
    return result;
}

TEST(IpsCreate, AnUnchangedImageGivesHeaderAndEndMarkOnly) {
    RomImage image;
    const auto patch = createIpsPatch(image.bytes(), image.bytes());
    EXPECT_EQ(patch, (std::vector<std::uint8_t>{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}));
}

TEST(IpsCreate, RandomEditsComeBackThroughTheReader) {
    std::mt19937 random(3);
    for (int round = 0; round < 10; ++round) {
        RomImage source;
        for (std::int32_t i = 0; i < kRomSize; i += 1 + static_cast<std::int32_t>(random() % 64)) {
            source[i] = static_cast<std::uint8_t>(random());
        }
        RomImage target = source;
        for (int edit = 0; edit < 300; ++edit) {
            // Edits start more than 100000 bytes before the end and are shorter than 90000, so
            // they stay inside the image and cannot reach its last byte.
            const auto at = static_cast<std::int32_t>(random() % (kRomSize - 100000));
            // Round 0 can draw lengths above 65535, more than one record holds; the other rounds
            // make edits of 0 to 39 bytes.
            const auto length = static_cast<std::int32_t>(random() % (round == 0 ? 90000 : 40));
            const bool run = random() % 3 == 0;
            const auto value = static_cast<std::uint8_t>(random());
            for (std::int32_t i = 0; i < length; ++i) target[at + i] = run ? value : static_cast<std::uint8_t>(random());
        }
        target[kRomSize - 1] ^= 0xFF;  // the very last byte
        const auto patch = createIpsPatch(source.bytes(), target.bytes());
        EXPECT_EQ(applied(source, patch), target) << round;
    }
}

TEST(IpsCreate, LongRunsBecomeRunLengthRecordsAndLongStretchesAreSplit) {
    RomImage source, target;
    for (std::int32_t i = 0x1000; i < 0x1000 + 100000; ++i) target[i] = 0x5A;  // one long run
    // Neighbouring bytes differ by 7 modulo 256, so this stretch contains no run.
    for (std::int32_t i = 0x80000; i < 0x80000 + 70000; ++i) target[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const auto patch = createIpsPatch(source.bytes(), target.bytes());
    const IpsParseResult parsed = parseIpsPatch(patch);
    ASSERT_TRUE(parsed.ok());
    std::size_t runs = 0;
    for (const IpsRecord& record : parsed.patch.records) {
        EXPECT_LE(record.length(), 0xFFFF);
        EXPECT_NE(record.offset, kIpsEndMarker);
        if (record.run) ++runs;
    }
    // A run's count is a 2-byte field, so 100000 splits into 65535 + 34465.
    EXPECT_EQ(runs, 2u) << "100,000 bytes of one value: two run-length records";
    // Besides the 70000 plain bytes the patch needs 8 for header and end mark, 2 * 8 for the runs
    // and 2 * 5 for the heads of two plain records: 34, which leaves some room.
    EXPECT_LT(patch.size(), 70000u + 100u);
    EXPECT_EQ(applied(source, patch), target);
}

TEST(IpsCreate, ShortRunsInsideAStretchStayPlain) {
    RomImage source, target;
    const std::uint8_t bytes[] = {1, 2, 3, 7, 7, 7, 7, 7, 7, 4, 5};
    std::copy(std::begin(bytes), std::end(bytes), target.data() + 0x300);
    const auto patch = createIpsPatch(source.bytes(), target.bytes());
    const IpsParseResult parsed = parseIpsPatch(patch);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.patch.records.size(), 1u);
    EXPECT_FALSE(parsed.patch.records[0].run);
    // 24 bytes. Taking out the six 7s would save 6 bytes but add an 8-byte run record and another
    // 5-byte head.
    EXPECT_EQ(patch.size(), 5u + 5u + sizeof bytes + 3u);
}

TEST(IpsCreate, NoRecordStartsWhereItsOffsetWouldReadAsTheEndMark) {
    // An image larger than 4 MB, so that the offset exists.
    std::vector<std::uint8_t> source(kIpsEndMarker + 0x20000, 0), target = source;
    target[kIpsEndMarker] = 1;
    target[kIpsEndMarker + 1] = 2;
    // Fills the 65535 bytes before the mark, so a first record of full length would end right at
    // it and the next would open there. The low byte of i | 1 is never zero, so each byte differs
    // from the source, and no value stands more than twice in a row.
    for (std::size_t i = kIpsEndMarker - 0xFFFF; i < kIpsEndMarker; ++i) target[i] = static_cast<std::uint8_t>(i | 1);
    const auto patch = createIpsPatch(source, target);
    // Read the records by hand: the program's reader stops at 4 MB.
    std::size_t at = 5;
    std::vector<std::uint8_t> result = source;
    while (true) {
        const std::size_t offset = patch[at] << 16 | patch[at + 1] << 8 | patch[at + 2];
        // A record opened at this offset would also end the loop, but too early, and the length
        // check after the loop would fail.
        if (offset == static_cast<std::size_t>(kIpsEndMarker)) break;
        const std::size_t length = patch[at + 3] << 8 | patch[at + 4];
        // Zero would mark a run record, which this loop does not decode; the data has no run long
        // enough to be worth one.
        ASSERT_GT(length, 0u);
        std::copy_n(patch.begin() + static_cast<std::ptrdiff_t>(at + 5), length,
                    result.begin() + static_cast<std::ptrdiff_t>(offset));
        at += 5 + length;
    }
    EXPECT_EQ(at + 3, patch.size()) << "only the end mark follows";
    EXPECT_EQ(result, target);
}

TEST(IpsCreate, NoRecordInsideAStretchStartsAtTheEndMarksOffset) {
    // A run that begins at the end mark's offset, and one that ends there with
    // other bytes after it: neither the run nor the bytes after it may open a
    // record there.
    struct Case {
        std::size_t runFrom;
        std::size_t runTo;
    };
    const std::size_t mark = static_cast<std::size_t>(kIpsEndMarker);
    // The first case gives 50 mixed bytes, the run from the mark on, then 10 mixed bytes. The
    // second gives 10 mixed bytes, the run up to the mark, then 50 mixed bytes that would
    // naturally open a record at the mark.
    for (const Case c : {Case{mark, mark + 40}, Case{mark - 40, mark}}) {
        std::vector<std::uint8_t> source(mark + 0x100, 0), target = source;
        for (std::size_t i = mark - 50; i < mark + 50; ++i) target[i] = static_cast<std::uint8_t>(i | 1);
        // Laid over the mixed bytes. Forty equal bytes are worth a run record: 8 bytes, plus 5 for
        // the head of the plain record after it.
        for (std::size_t i = c.runFrom; i < c.runTo; ++i) target[i] = 0x77;
        const auto patch = createIpsPatch(source, target);
        std::size_t at = 5;
        std::vector<std::uint8_t> result = source;
        while (true) {
            const std::size_t offset = patch[at] << 16 | patch[at + 1] << 8 | patch[at + 2];
            if (offset == mark) break;
            const std::size_t length = patch[at + 3] << 8 | patch[at + 4];
            if (length == 0) {
                const std::size_t count = patch[at + 5] << 8 | patch[at + 6];
                std::fill_n(result.begin() + static_cast<std::ptrdiff_t>(offset), count, patch[at + 7]);
                // 3 bytes of offset, 2 of zero length, 2 of count and 1 of value.
                at += 8;
            } else {
                std::copy_n(patch.begin() + static_cast<std::ptrdiff_t>(at + 5), length,
                            result.begin() + static_cast<std::ptrdiff_t>(offset));
                at += 5 + length;
            }
        }
        EXPECT_EQ(at + 3, patch.size()) << "only the end mark follows, run " << c.runFrom;
        EXPECT_TRUE(result == target) << "run " << c.runFrom;
    }
}

}  // namespace
}  // namespace zelm
