/*
 * Checks the conversion between image offsets and three-byte pointers of low byte, high byte and
 * bank. Fixed pairs come first, then samples across the image, then pointers stored in a RomImage
 * and read back. Each bank shows 0x8000 bytes of the image at addresses 0x8000 to 0xFFFF.
 */
#include "base/lorom.h"

#include <gtest/gtest.h>

namespace zelm {
namespace {

struct PointerCase {
    std::int32_t offset;
    LoromPointer pointer;
};

class LoromConversion : public ::testing::TestWithParam<PointerCase> {};

TEST_P(LoromConversion, ConvertsBothWays) {
    const auto& [offset, pointer] = GetParam();
    EXPECT_EQ(offsetToLorom(offset), pointer);
    EXPECT_EQ(loromToOffset(pointer), offset);
}

// The pairs include both sides of a bank edge: 0x7FFF is the last byte of bank 0x80 and 0x8000 the
// first of bank 0x81. Offset 0x348000 is 0x69 banks in, which gives bank 0xE9.
INSTANTIATE_TEST_SUITE_P(Pointers, LoromConversion,
                         ::testing::Values(PointerCase{0x000000, {0x00, 0x80, 0x80}},
                                           PointerCase{0x007FFF, {0xFF, 0xFF, 0x80}},
                                           PointerCase{0x008000, {0x00, 0x80, 0x81}},
                                           PointerCase{0x208000, {0x00, 0x80, 0xC1}},
                                           PointerCase{0x320000, {0x00, 0x80, 0xE4}},
                                           PointerCase{0x348000, {0x00, 0x80, 0xE9}},
                                           PointerCase{0x3FFFFF, {0xFF, 0xFF, 0xFF}}));

TEST(Lorom, EveryOffsetOfTheImageRoundTripsInBanks80ToFF) {
    // The step is odd, so the samples fall at varying places within the banks.
    for (std::int32_t offset = 0; offset < kRomSize; offset += 0x1F3) {
        const LoromPointer p = offsetToLorom(offset);
        ASSERT_GE(p.bank, 0x80);
        ASSERT_GE(p.hi, 0x80);
        ASSERT_EQ(loromToOffset(p), offset);
        // The second form of the rule, for banks 0x80 to 0xFF and hi 0x80 to 0xFF.
        ASSERT_EQ((p.bank - 0x80) * 0x8000 + (p.hi * 256 + p.lo - 0x8000), offset);
    }
}

TEST(Lorom, PointersBelowTheImageGiveNegativeOffsets) {
    EXPECT_LT(loromToOffset({0x00, 0x00, 0x80}), 0);
    EXPECT_FALSE(RomImage::contains(loromToOffset({0x00, 0x00, 0x80})));
    // Two bytes from the last offset would end one past the image; one offset earlier they just
    // fit.
    EXPECT_FALSE(RomImage::contains(kRomSize - 1, 2));
    EXPECT_TRUE(RomImage::contains(kRomSize - 2, 2));
}

TEST(Lorom, PointerTablesAreReadAndWrittenLowByteFirst) {
    RomImage rom;
    writeLoromPointer(rom, 0x100, offsetToLorom(0x348000));
    EXPECT_EQ(rom[0x100], 0x00);
    EXPECT_EQ(rom[0x101], 0x80);
    EXPECT_EQ(rom[0x102], 0xE9);
    EXPECT_EQ(loromToOffset(readLoromPointer(rom, 0x100)), 0x348000);

    // Only two bytes are stored, the distance from the base: 0x60031 - 0x58000 = 0x8031, written
    // as 31 80. Reading needs the same base to get the offset back.
    writeShortPointer(rom, 0x200, 0x58000, 0x60031);
    EXPECT_EQ(rom[0x200], 0x31);
    EXPECT_EQ(rom[0x201], 0x80);
    EXPECT_EQ(readShortPointer(rom, 0x200, 0x58000), 0x60031);
}

}  // namespace
}  // namespace zelm
