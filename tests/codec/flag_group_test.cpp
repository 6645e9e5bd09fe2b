/*
 * Pins down the flag-group stream format byte by byte, in both directions, and the conditions
 * under which packing and unpacking are refused. A flag byte announces up to eight items, highest
 * bit first: a set bit is one literal byte, a clear bit a two-byte reference whose top lengthBits
 * bits hold the length minus 3 and whose other bits hold the offset from the dictionary base.
 * Tests place dictionary bytes and streams in a blank image, run the codec and compare exact
 * bytes. A refusal must leave the record as it was.
 */
#include "codec/flag_group.h"

#include <gtest/gtest.h>

#include "codec/dictionaries.h"
#include "codec_fixture.h"

namespace zelm::test {
namespace {

constexpr std::int32_t kStream = 0x300000;

// Unused low bits of the last flag byte stay clear: 3 literals give 0xE0, and a ninth literal
// opens a new group with flag 0x80. Empty input writes no flag byte, only the two header bytes
// when a header is asked for.
TEST(PackFlagGroup, LiteralsFillGroupsOfEight) {
    CodecImage image;
    struct Case {
        int size;
        bool withHeader;
        Bytes expected;
    };
    const Bytes b = distinctBytes(9);
    const Case cases[] = {
        {8, false, concat({{0xFF}, distinctBytes(8)})},
        {8, true, concat({{0x08, 0x00, 0xFF}, distinctBytes(8)})},
        {9, false, concat({{0xFF}, distinctBytes(8), {0x80, b[8]}})},
        {3, false, concat({{0xE0}, distinctBytes(3)})},
        {0, false, {}},
        {0, true, {0x00, 0x00}},
    };
    for (const int lengthBits : {3, 4}) {
        for (const Case& c : cases) {
            EXPECT_EQ(packedFlagGroup(image.rom(), kUnitDictionaryBase, distinctBytes(c.size), lengthBits, c.withHeader),
                      c.expected)
                << c.size << " " << c.withHeader << " " << lengthBits;
        }
    }
}

// 300 is 0x012C, so the header reads 2C 01. With no match in the blank dictionary all 300 bytes
// are literals, and they need 38 flag bytes: 37 full groups and one of 4.
TEST(PackFlagGroup, HeaderHoldsTheSizeLowByteFirst) {
    CodecImage image;
    const Bytes packed = packedFlagGroup(image.rom(), kTextDictionaryBase, distinctBytes(300), 3, true);
    EXPECT_EQ(packed[0], 0x2C);
    EXPECT_EQ(packed[1], 0x01);
    EXPECT_EQ(packed.size(), 2u + 300u + 38u);
}

TEST(PackFlagGroup, LongestReferenceForBothLengthSplits) {
    CodecImage image;
    const Bytes eighteen = distinctBytes(18, 0x40);
    image.put(kUnitDictionaryBase + 0xABC, eighteen);
    // 0xFABC split into 4 and 12 bits: 15 + 3 = 18 bytes from offset 0xABC.
    EXPECT_EQ(packedFlagGroup(image.rom(), kUnitDictionaryBase, eighteen, 4), (Bytes{0x00, 0xFA, 0xBC}));
    const Bytes ten = distinctBytes(10, 0x40);
    image.put(kTextDictionaryBase + 0x1ABC, ten);
    // The same value split into 3 and 13 bits: 7 + 3 = 10 bytes from offset 0x1ABC.
    EXPECT_EQ(packedFlagGroup(image.rom(), kTextDictionaryBase, ten, 3), (Bytes{0x00, 0xFA, 0xBC}));
    // The same two bytes name different lengths and offsets.
    for (const int lengthBits : {3, 4}) {
        const std::int32_t base = lengthBits == 4 ? kUnitDictionaryBase : kTextDictionaryBase;
        image.put(kStream, {0x00, 0xFA, 0xBC});
        RomBlock block;
        block.romOffset = kStream;
        const std::int32_t size = lengthBits == 4 ? 18 : 10;
        ASSERT_EQ(unpackFlagGroup(image.rom(), block, base, size, lengthBits), CodecError::None);
        EXPECT_EQ(block.unpacked, lengthBits == 4 ? eighteen : ten);
    }
}

TEST(PackFlagGroup, MixesReferencesAndLiteralsInOneGroup) {
    CodecImage image;
    image.put(kUnitDictionaryBase + 0x005, {0x50, 0x51, 0x52, 0x53});
    // literal, reference of 4, literal, and the last two bytes as literals
    // although they also start a match: the search needs three bytes.
    const Bytes input{0x99, 0x50, 0x51, 0x52, 0x53, 0x98, 0x50, 0x51};
    // Literal, reference and three literals give the bits 10111, which is 0xB8 once padded. The
    // reference 0x1005 means length 1 + 3 = 4 at offset 5.
    EXPECT_EQ(packedFlagGroup(image.rom(), kUnitDictionaryBase, input, 4),
              (Bytes{0xB8, 0x99, 0x10, 0x05, 0x98, 0x50, 0x51}));
}

TEST(UnpackFlagGroup, HeaderOfZeroReadsNoGroup) {
    CodecImage image;
    image.put(kStream, {0x00, 0x00, 0xFF, 1, 2, 3});
    RomBlock block = blockWith({5});
    block.romOffset = kStream;
    ASSERT_EQ(unpackFlagGroup(image.rom(), block, kTextDictionaryBase, 0, 3), CodecError::None);
    EXPECT_TRUE(block.unpacked.empty());
    EXPECT_EQ(block.packed, (Bytes{0x00, 0x00}));
}

TEST(UnpackFlagGroup, HeaderGivesTheSizeAndIsKeptInPacked) {
    CodecImage image;
    image.put(kStream, {0x03, 0x00, 0xE0, 7, 8, 9, 0xAA});
    RomBlock block;
    block.romOffset = kStream;
    // Size 0 makes the decoder read the size from the first two bytes, here 3. The trailing 0xAA
    // lies after the third literal and so stays out of packed.
    ASSERT_EQ(unpackFlagGroup(image.rom(), block, kEventDictionaryBase, 0, 3), CodecError::None);
    EXPECT_EQ(block.unpacked, (Bytes{7, 8, 9}));
    EXPECT_EQ(block.packed, (Bytes{0x03, 0x00, 0xE0, 7, 8, 9}));
}

TEST(UnpackFlagGroup, StopsMidGroupWhenTheSizeIsReached) {
    CodecImage image;
    const Bytes dictionary = distinctBytes(18, 0xB0);
    image.put(kUnitDictionaryBase + 0x321, dictionary);
    const Bytes literals = distinctBytes(123, 0x01);
    Bytes stream;
    for (int group = 0; group < 15; ++group) {
        stream.push_back(0xFF);
        stream.insert(stream.end(), literals.begin() + group * 8, literals.begin() + group * 8 + 8);
    }
    // The last group brings three literals, for 123 bytes so far, then the reference 0xF321: 18
    // bytes from offset 0x321. Only 5 fit before the size of 128, so the copy is cut short.
    stream.insert(stream.end(), {0xE0, literals[120], literals[121], literals[122], 0xF3, 0x21});
    const std::size_t consumed = stream.size();
    stream.insert(stream.end(), {0x44, 0x55, 0x66});  // the group's remaining items: never read
    image.put(kStream, stream);
    RomBlock block;
    block.romOffset = kStream;
    ASSERT_EQ(unpackFlagGroup(image.rom(), block, kUnitDictionaryBase, 128, 4), CodecError::None);
    EXPECT_EQ(block.unpacked, concat({literals, Bytes(dictionary.begin(), dictionary.begin() + 5)}));
    EXPECT_EQ(block.packed, Bytes(stream.begin(), stream.begin() + static_cast<long>(consumed)));
    // 15 full groups of 9 bytes make 135; the last flag byte, three literals and the reference add
    // 6.
    EXPECT_EQ(block.packedSize(), 141);
}

TEST(UnpackFlagGroup, NegativeSizeReadsNothing) {
    CodecImage image;
    RomBlock block = blockWith({1});
    block.packed = {2};
    // The offset lies just past the image, so reading even one byte would give StreamOutsideImage
    // instead of None.
    block.romOffset = RomImage::size();
    ASSERT_EQ(unpackFlagGroup(image.rom(), block, kTextDictionaryBase, -1, 3), CodecError::None);
    EXPECT_TRUE(block.packed.empty());
    EXPECT_TRUE(block.unpacked.empty());
}

struct BadStream {
    const char* what;
    std::int32_t romOffset;
    Bytes stream;
    std::int32_t dictionaryBase;
    std::int32_t size;
    CodecError expected;
};

TEST(UnpackFlagGroup, RefusesWhatLiesOutsideTheImageOrTheLimit) {
    const std::int32_t end = RomImage::size();
    // 520 groups supply more than the 512 that 4096 literals need, so the stream does not run out
    // first. The bytes consumed would reach 4096 + 512 = 4608.
    Bytes literalGroups;
    for (int i = 0; i < 520; ++i) {
        literalGroups.push_back(0xFF);
        const Bytes eight = distinctBytes(8, i);
        literalGroups.insert(literalGroups.end(), eight.begin(), eight.end());
    }
    const BadStream cases[] = {
        {"stream after the image", end, {}, kUnitDictionaryBase, 8, CodecError::StreamOutsideImage},
        {"stream before the image", -2, {}, kUnitDictionaryBase, 8, CodecError::StreamOutsideImage},
        {"header cut by the image's end", end - 1, {0x05}, kTextDictionaryBase, 0, CodecError::StreamOutsideImage},
        {"flag byte past the end", end - 2, {0x05, 0x00}, kTextDictionaryBase, 0, CodecError::StreamOutsideImage},
        {"literal past the end", end - 3, {0xFF, 1, 2}, kUnitDictionaryBase, 3, CodecError::StreamOutsideImage},
        {"reference cut by the end", end - 2, {0x00, 0x10}, kUnitDictionaryBase, 4, CodecError::StreamOutsideImage},
        {"reference past the image's end", kStream, {0x00, 0xF0, 0x00}, end - 5, 18,
         CodecError::ReferenceOutsideImage},
        {"reference before the image", kStream, {0x00, 0x00, 0x00}, -1, 3, CodecError::ReferenceOutsideImage},
        {"size over the limit", kStream, {0xFF, 1}, kUnitDictionaryBase, 4097, CodecError::UnpackedTooLarge},
        {"header over the limit", kStream, {0x01, 0x10, 0xFF, 1}, kTextDictionaryBase, 0,
         CodecError::UnpackedTooLarge},
        {"packed form over the limit", kStream, literalGroups, kUnitDictionaryBase, 4096,
         CodecError::PackedTooLarge},
    };
    for (const BadStream& c : cases) {
        CodecImage image;
        if (RomImage::contains(c.romOffset)) image.put(c.romOffset, c.stream);
        RomBlock block = blockWith({9, 9});
        block.packed = {8};
        block.romOffset = c.romOffset;
        // The snapshot is compared as a whole, so a refused decode may leave neither form half
        // written.
        const RomBlock before = block;
        EXPECT_EQ(unpackFlagGroup(image.rom(), block, c.dictionaryBase, c.size, 4), c.expected) << c.what;
        EXPECT_EQ(block, before) << c.what;
    }
}

TEST(PackFlagGroup, RefusesInputItCannotTake) {
    CodecImage image;
    for (const PackRefusal& c : packRefusals()) {
        RomBlock block = blockWith(c.unpacked);
        block.packed = {1, 2, 3};
        block.romOffset = 77;
        const RomBlock before = block;
        // 4096 bytes without a match would pack to 4096 literals, 512 flag bytes and 2 header
        // bytes, so that row is refused for its packed form although its input size is within the
        // limit.
        EXPECT_EQ(packFlagGroup(image.rom(), block, kTextDictionaryBase, c.size, 3, true), c.expected) << c.what;
        EXPECT_EQ(block, before) << c.what;
    }
}

}  // namespace
}  // namespace zelm::test
