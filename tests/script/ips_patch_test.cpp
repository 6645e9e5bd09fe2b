/*
 * Checks the IPS parser and the step that applies its records to a ROM image. Patches are built
 * byte by byte, parsed, and either applied to a fresh image, whose bytes are then read, or
 * expected to fail with a given error. Parsing does all the refusing: a failed parse must return
 * no records, even when good ones came before the fault, so nothing of a bad patch can reach the
 * image.
 */
#include "patch/ips_patch.h"

#include <gtest/gtest.h>

#include "script_fixture.h"

namespace zelm {
namespace {

using test::bytesOf;
using test::ipsPatch;

// Builds patches from raw pieces, for run records, cut records and missing end markers. `ipsPatch`
// cannot make these, as it writes whole plain records and always ends with EOF.
std::vector<std::uint8_t> joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> bytes;
    for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

TEST(IpsPatch, HeaderAndEndMarkerAloneHoldNoRecords) {
    const auto parsed = parseIpsPatch(ipsPatch({}));
    ASSERT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.patch.records.empty());
}

TEST(IpsPatch, PlainRecordWritesItsBytes) {
    RomImage rom;
    const auto parsed = parseIpsPatch(ipsPatch({{0x000010, {0xAB, 0xCD}}}));
    ASSERT_TRUE(parsed.ok());
    applyIpsRecords(parsed.patch, rom);
    // The bytes on either side are checked too, so a write that is shifted or too long fails.
    EXPECT_EQ(rom[0x0F], 0);
    EXPECT_EQ(rom[0x10], 0xAB);
    EXPECT_EQ(rom[0x11], 0xCD);
    EXPECT_EQ(rom[0x12], 0);
}

TEST(IpsPatch, AFileThatDoesNotBeginWithPatchIsRefused) {
    // A BPS patch or any other file read as IPS records would write garbage.
    for (const char* header : {"xyzzy", "BPS1\x80", "patch", "PATCX", " PATCH"}) {
        const auto parsed = parseIpsPatch(ipsPatch({{0x123456, {0x77}}}, header));
        EXPECT_EQ(parsed.error, IpsError::NotIps) << header;
        EXPECT_TRUE(parsed.patch.records.empty()) << header;
    }
    EXPECT_EQ(test::rendered(ipsErrorMessage(IpsError::NotIps)), "IPSパッチではありません（先頭がPATCHではありません）");
    // The same record under the right header is accepted, so the header alone caused the refusals
    // above. The three bytes of its offset differ, which also tests that they are read high byte
    // first.
    const auto parsed = parseIpsPatch(ipsPatch({{0x123456, {0x77}}}));
    ASSERT_TRUE(parsed.ok());
    RomImage rom;
    applyIpsRecords(parsed.patch, rom);
    EXPECT_EQ(rom[0x123456], 0x77);
}

TEST(IpsPatch, RunLengthRecordRepeatsItsValue) {
    // offset 00 20 00, length 00 00, count 00 05, value 9C
    const auto bytes = joined({bytesOf("PATCH"), {0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x05, 0x9C}, bytesOf("EOF")});
    const auto parsed = parseIpsPatch(bytes);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.patch.records.size(), 1u);
    // A length of zero marks a run: a two-byte count and one value follow in place of data. Here
    // it fills 0x2000 to 0x2004.
    EXPECT_TRUE(parsed.patch.records[0].run);
    RomImage rom;
    applyIpsRecords(parsed.patch, rom);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rom[0x2000 + i], 0x9C) << i;
    EXPECT_EQ(rom[0x1FFF], 0);
    EXPECT_EQ(rom[0x2005], 0);
}

TEST(IpsPatch, LaterRecordsWinWhereTheyOverlap) {
    RomImage rom;
    const auto run = std::vector<std::uint8_t>{0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x02, 0xEE};
    const auto bytes = joined({bytesOf("PATCH"), {0x00, 0x00, 0x40, 0x00, 0x04, 1, 2, 3, 4}, run, bytesOf("EOF")});
    const auto parsed = parseIpsPatch(bytes);
    ASSERT_TRUE(parsed.ok());
    applyIpsRecords(parsed.patch, rom);
    // Records are applied in file order: 1 2 3 4 is written from 0x40, then the run puts two EE
    // from 0x41.
    EXPECT_EQ((std::vector<int>{rom[0x40], rom[0x41], rom[0x42], rom[0x43]}), (std::vector<int>{1, 0xEE, 0xEE, 4}));
}

TEST(IpsPatch, NothingAfterTheEndMarkerIsRead) {
    auto bytes = ipsPatch({{0x10, {0x01}}});
    bytes.insert(bytes.end(), {0x00, 0x00, 0x20, 0x00, 0x01, 0x02});  // a stray record
    const auto parsed = parseIpsPatch(bytes);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.patch.records.size(), 1u);
}

TEST(IpsPatch, RecordEndingAtTheLastByteOfTheImageIsAccepted) {
    RomImage rom;
    // 0x3FFFFE + 2 is 0x400000, exactly the size of the image, so this is the last place where two
    // bytes fit.
    const auto parsed = parseIpsPatch(ipsPatch({{0x3FFFFE, {0x11, 0x22}}}));
    ASSERT_TRUE(parsed.ok());
    applyIpsRecords(parsed.patch, rom);
    EXPECT_EQ(rom[0x3FFFFF], 0x22);
}

TEST(IpsPatch, RecordsPastTheImageAreRefusedWithTheirOffset) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> record;
        std::int64_t where;
    };
    // `where` is the start of the refused record in the image, not its place in the patch file.
    // For the run, 0x3FFFF0 + 0x20 = 0x400010, so the count has to be checked just as a length is.
    const Case cases[] = {
        {"plain record over the end", {0x3F, 0xFF, 0xFF, 0x00, 0x02, 0xAA, 0xBB}, 0x3FFFFF},
        {"plain record wholly past the end", {0x40, 0x00, 0x00, 0x00, 0x01, 0xAA}, 0x400000},
        {"run over the end", {0x3F, 0xFF, 0xF0, 0x00, 0x00, 0x00, 0x20, 0x55}, 0x3FFFF0},
    };
    for (const Case& c : cases) {
        // A good record first: the refusal must drop it too.
        const auto bytes = joined({bytesOf("PATCH"), {0x00, 0x00, 0x10, 0x00, 0x01, 0x99}, c.record, bytesOf("EOF")});
        const auto parsed = parseIpsPatch(bytes);
        EXPECT_EQ(parsed.error, IpsError::RecordOutsideImage) << c.what;
        EXPECT_EQ(parsed.where, c.where) << c.what;
        EXPECT_TRUE(parsed.patch.records.empty()) << c.what;
    }
}

TEST(IpsPatch, PatchesThatEndBeforeTheirEndMarkerAreRefused) {
    const std::vector<std::uint8_t> good = {0x00, 0x00, 0x10, 0x00, 0x01, 0x99};
    // An empty file or part of the header counts as ended early, not as a foreign file. The others
    // stop where a record or the marker is due, inside the marker, inside a length, inside the
    // data, and before the value of a run.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        bytesOf("PAT"),
        bytesOf("PATCH"),
        joined({bytesOf("PATCH"), good}),
        joined({bytesOf("PATCH"), good, bytesOf("EO")}),
        joined({bytesOf("PATCH"), {0x00, 0x00, 0x10, 0x00}}),
        joined({bytesOf("PATCH"), {0x00, 0x00, 0x10, 0x00, 0x03, 0x01, 0x02}}),
        joined({bytesOf("PATCH"), {0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x04}}),
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto parsed = parseIpsPatch(cases[i]);
        EXPECT_EQ(parsed.error, IpsError::EndsEarly) << "case " << i;
        EXPECT_TRUE(parsed.patch.records.empty()) << "case " << i;
        EXPECT_FALSE(test::rendered(ipsErrorMessage(parsed.error)).empty());
    }
}

}  // namespace
}  // namespace zelm
