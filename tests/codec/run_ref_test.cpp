/*
 * Pins the run-and-reference form byte by byte, with streams written out by hand on both sides. A
 * byte of 0x80 or more opens a run of 1 to 128 literals; a lower byte together with the next names
 * 3 to 10 bytes of the dictionary. Each test has an image of its own, puts dictionary bytes or a
 * stream into it and then packs or unpacks, so the bytes must be in place before the call. For
 * refusals the record is copied first and compared afterwards, which shows that a failed call
 * leaves it as it was.
 */
#include "codec/run_ref.h"

#include <gtest/gtest.h>

#include "codec/dictionaries.h"
#include "codec/match_finder.h"
#include "codec_fixture.h"

namespace zelm::test {
namespace {

constexpr std::int32_t kStream = 0x300000;

TEST(PackRunRef, LiteralRunsFlushAt128AndAtTheEnd) {
    // Nothing is put into the image, so the inputs find no reference and the expected streams
    // consist of literal runs alone.
    CodecImage image;
    struct Case {
        int size;
        Bytes expectedHeads;  // the run bytes in order; each is followed by its literals
    };
    // A full run is closed at 128 literals and the rest starts a new one: 300 = 128 + 128 + 44,
    // and 44 + 0x7F = 0xAB. An exact multiple such as 256 leaves no empty run behind.
    const Case cases[] = {{1, {0x80}}, {2, {0x81}}, {5, {0x84}}, {127, {0xFE}}, {128, {0xFF}},
                          {129, {0xFF, 0x80}}, {256, {0xFF, 0xFF}}, {300, {0xFF, 0xFF, 0xAB}}};
    for (const Case& c : cases) {
        const Bytes input = distinctBytes(c.size);
        Bytes expected;
        std::size_t at = 0;
        for (const std::uint8_t head : c.expectedHeads) {
            // Reverses the run byte: 0xFE - 0x7F = 127 literals follow it.
            const std::size_t run = head - 0x7Fu;
            expected.push_back(head);
            expected.insert(expected.end(), input.begin() + static_cast<long>(at),
                            input.begin() + static_cast<long>(at + run));
            at += run;
        }
        EXPECT_EQ(packedRunRef(image.rom(), kFaceDictionaryBase, input), expected) << c.size;
    }
}

// The decoder writes in stream order, so literals still waiting must go out before the reference.
// Here 0x81 carries the two literals, then 0x10 0x10 means length 1 + 3 = 4 at offset 0x010.
TEST(PackRunRef, RunIsFlushedBeforeAReference) {
    CodecImage image;
    image.put(kFaceDictionaryBase + 0x010, {0x21, 0x22, 0x23, 0x24});
    EXPECT_EQ(packedRunRef(image.rom(), kFaceDictionaryBase, {0x31, 0x32, 0x21, 0x22, 0x23, 0x24}),
              (Bytes{0x81, 0x31, 0x32, 0x10, 0x10}));
}

// The two ends of the length nibble: 0x7A 0xBC is 7 + 3 = 10 bytes at 0xABC, and 0x01 0x23 is 0 +
// 3 = 3 bytes at 0x123. A nibble of 8 or more would read as a run byte, which is why 10 is the
// longest.
TEST(PackRunRef, ReferenceFormOfLongestAndShortest) {
    CodecImage image;
    const Bytes ten = distinctBytes(10, 0x40);
    image.put(kFaceDictionaryBase + 0xABC, ten);
    image.put(kFaceDictionaryBase + 0x123, {0x90, 0x91, 0x92});
    EXPECT_EQ(packedRunRef(image.rom(), kFaceDictionaryBase, ten), (Bytes{0x7A, 0xBC}));
    EXPECT_EQ(packedRunRef(image.rom(), kFaceDictionaryBase, {0x90, 0x91, 0x92}), (Bytes{0x01, 0x23}));
    // Eleven bytes: a 10-byte reference, then the last byte as a literal.
    Bytes eleven = ten;
    eleven.push_back(0xEE);
    EXPECT_EQ(packedRunRef(image.rom(), kFaceDictionaryBase, eleven), (Bytes{0x7A, 0xBC, 0x80, 0xEE}));
}

// A reference yields at least three bytes, so a remainder of one or two can only be literals. 0x22
// 0x00 covers five bytes at 0x200 and leaves two; 0x02 0x00 covers three and leaves one.
TEST(PackRunRef, LastOneOrTwoBytesAreLiterals) {
    CodecImage image;
    image.put(kFaceDictionaryBase + 0x200, {0x50, 0x51, 0x52, 0x53, 0x54});
    // The tail bytes 0x53 0x54 also stand in the dictionary, but two bytes are never searched.
    EXPECT_EQ(packedRunRef(image.rom(), kFaceDictionaryBase, {0x50, 0x51, 0x52, 0x53, 0x54, 0x53, 0x54}),
              (Bytes{0x22, 0x00, 0x81, 0x53, 0x54}));
    EXPECT_EQ(packedRunRef(image.rom(), kFaceDictionaryBase, {0x50, 0x51, 0x52, 0x77}),
              (Bytes{0x02, 0x00, 0x80, 0x77}));
}

TEST(PackRunRef, PaletteReferencesStayBeforeOffset1165) {
    CodecImage image;
    const Bytes palette = distinctBytes(30, 0x60);
    // The first three bytes stand in the dictionary only where they would use offset 1165.
    image.put(kPaletteDictionaryBase + 1163, {palette[0], palette[1], palette[2]});
    // 0x9D is a run of 30, so the whole palette went out as literals and the match at 1163 to 1165
    // was passed over.
    EXPECT_EQ(packedRunRef(image.rom(), kPaletteDictionaryBase, palette), concat({{0x9D}, palette}));
    // One byte lower they may be referenced.
    image.put(kPaletteDictionaryBase + 1162, {palette[0], palette[1], palette[2]});
    // 1162 is 0x48A, hence 0x04 0x8A for three bytes that end at offset 1164. The other 27 follow
    // as a run, 27 + 0x7F = 0x9A.
    EXPECT_EQ(packedRunRef(image.rom(), kPaletteDictionaryBase, palette),
              concat({{0x04, 0x8A, 0x9A}, Bytes(palette.begin() + 3, palette.end())}));
}

// The size, not the stream, ends the decoding. After 26 literals only 4 of the reference's 10
// bytes are wanted and the other 6 are dropped, yet both reference bytes count as consumed: 1 + 26
// + 2 = 29.
TEST(UnpackRunRef, LastReferenceOverrunsTheSize) {
    CodecImage image;
    const Bytes dictionary = distinctBytes(10, 0xA0);
    image.put(kPaletteDictionaryBase + 0x123, dictionary);
    const Bytes literals = distinctBytes(26, 0x10);
    // The two bytes at the end belong to no token that is needed. They show that the recorded
    // packed form stops right after the reference.
    const Bytes stream = concat({{0x99}, literals, {0x71, 0x23}, {0xDE, 0xAD}});
    image.put(kStream, stream);
    RomBlock block;
    block.romOffset = kStream;
    block.serial = 77;
    block.index = 12;
    ASSERT_EQ(unpackRunRef(image.rom(), block, kPaletteDictionaryBase, 30), CodecError::None);
    EXPECT_EQ(block.unpacked, concat({literals, Bytes(dictionary.begin(), dictionary.begin() + 4)}));
    EXPECT_EQ(block.packed, Bytes(stream.begin(), stream.end() - 2));
    EXPECT_EQ(block.packedSize(), 29);
    EXPECT_EQ(block.serial, 77);
    EXPECT_EQ(block.index, 12);
    EXPECT_EQ(block.romOffset, kStream);
}

// Such a size is a success, not an error: both byte lists are emptied, and the stream's position
// is not even checked.
TEST(UnpackRunRef, SizeOfZeroOrLessReadsNothing) {
    CodecImage image;
    for (const std::int32_t size : {0, -3}) {
        RomBlock block = blockWith({1, 2});
        block.packed = {3};
        block.romOffset = RomImage::size();  // would be outside: never read
        ASSERT_EQ(unpackRunRef(image.rom(), block, kFaceDictionaryBase, size), CodecError::None);
        EXPECT_TRUE(block.packed.empty());
        EXPECT_TRUE(block.unpacked.empty());
    }
}

TEST(UnpackRunRef, RepackingADecodedItemGivesAValidStreamForTheSameBytes) {
    CodecImage image;
    image.put(kFaceDictionaryBase, distinctBytes(40, 0x30));
    // A stream that codes bytes the encoder would code differently: three short references.
    image.put(kStream, {0x00, 0x00, 0x00, 0x03, 0x00, 0x06, 0x82, 0x05, 0x06, 0x07});
    RomBlock block;
    block.romOffset = kStream;
    ASSERT_EQ(unpackRunRef(image.rom(), block, kFaceDictionaryBase, 12), CodecError::None);
    RomBlock repacked = block;
    ASSERT_EQ(packRunRef(image.rom(), repacked, kFaceDictionaryBase, 12), CodecError::None);
    EXPECT_NE(repacked.packed, block.packed);
    image.put(kStream, repacked.packed);
    RomBlock decoded;
    decoded.romOffset = kStream;
    ASSERT_EQ(unpackRunRef(image.rom(), decoded, kFaceDictionaryBase, 12), CodecError::None);
    EXPECT_EQ(decoded.unpacked, block.unpacked);
}

struct BadStream {
    const char* what;
    std::int32_t romOffset;
    Bytes stream;  // placed at romOffset when inside the image
    std::int32_t dictionaryBase;
    std::int32_t size;
    CodecError expected;
};

// The record starts with packed and unpacked bytes of its own, so a refused call that had cleared
// or partly filled either list would show in the final comparison.
TEST(UnpackRunRef, RefusesWhatLiesOutsideTheImageOrTheLimit) {
    const std::int32_t end = RomImage::size();
    Bytes shortRuns;
    // Each pair spends two bytes on one literal. The 4096 bytes asked for are within the unpacked
    // limit, but their stream would need 8192.
    for (int i = 0; i < 4096; ++i) shortRuns.insert(shortRuns.end(), {0x80, 0x11});
    // The stream cases break off inside a token: 0x85 promises 6 literals where 2 are left, and
    // 0x10 lacks its second byte. For references the dictionary's base does it: from `end - 5`, a
    // length of 10 runs 5 bytes past the end.
    const BadStream cases[] = {
        {"stream after the image", end, {}, kFaceDictionaryBase, 8, CodecError::StreamOutsideImage},
        {"stream before the image", -1, {}, kFaceDictionaryBase, 8, CodecError::StreamOutsideImage},
        {"run past the image's end", end - 3, {0x85, 1, 2}, kFaceDictionaryBase, 6, CodecError::StreamOutsideImage},
        {"reference low byte past the end", end - 1, {0x10}, kFaceDictionaryBase, 4,
         CodecError::StreamOutsideImage},
        {"reference past the image's end", kStream, {0x70, 0x00}, end - 5, 10, CodecError::ReferenceOutsideImage},
        {"reference before the image", kStream, {0x00, 0x00}, -10, 3, CodecError::ReferenceOutsideImage},
        {"unpacked size over the limit", kStream, {0x80, 1}, kFaceDictionaryBase, 4097,
         CodecError::UnpackedTooLarge},
        {"packed form over the limit", kStream, shortRuns, kFaceDictionaryBase, 4096, CodecError::PackedTooLarge},
    };
    for (const BadStream& c : cases) {
        CodecImage image;
        // The two cases whose stream starts outside the image have nothing to place, and putting
        // bytes there is skipped.
        if (RomImage::contains(c.romOffset)) image.put(c.romOffset, c.stream);
        RomBlock block = blockWith({9, 9, 9});
        block.packed = {8};
        block.romOffset = c.romOffset;
        const RomBlock before = block;
        EXPECT_EQ(unpackRunRef(image.rom(), block, c.dictionaryBase, c.size), c.expected) << c.what;
        EXPECT_EQ(block, before) << c.what;
    }
}

// The limit is inclusive: 2048 one-byte runs take 2 * 2048 = 4096 bytes and pass, while one more
// would take 4098. The 2100 pairs make sure the stream itself does not run out first.
TEST(UnpackRunRef, PackedFormMayFillTheLimitExactly) {
    CodecImage image;
    Bytes shortRuns;
    for (int i = 0; i < 2100; ++i) shortRuns.insert(shortRuns.end(), {0x80, static_cast<std::uint8_t>(i)});
    image.put(kStream, shortRuns);
    RomBlock block;
    block.romOffset = kStream;
    ASSERT_EQ(unpackRunRef(image.rom(), block, kFaceDictionaryBase, 2048), CodecError::None);
    EXPECT_EQ(block.packedSize(), 4096);
    EXPECT_EQ(block.unpackedSize(), 2048);
    EXPECT_EQ(unpackRunRef(image.rom(), block, kFaceDictionaryBase, 2049), CodecError::PackedTooLarge);
}

// The refused inputs come from the shared fixture, and the old packed bytes are there to show that
// a refusal does not replace them.
TEST(PackRunRef, RefusesInputItCannotTake) {
    CodecImage image;
    for (const PackRefusal& c : packRefusals()) {
        RomBlock block = blockWith(c.unpacked);
        block.packed = {1, 2, 3};
        const RomBlock before = block;
        EXPECT_EQ(packRunRef(image.rom(), block, kFaceDictionaryBase, c.size), c.expected) << c.what;
        EXPECT_EQ(block, before) << c.what;
    }
}

TEST(PackRunRef, ReplacesOnlyThePackedBytes) {
    CodecImage image;
    RomBlock block = blockWith(distinctBytes(20));
    block.packed = {1, 2, 3};
    block.romOffset = 0x1234;
    block.serial = 5;
    block.index = 6;
    block.placed = 7;
    // Copied before packing, so that position, serial, index and placed flag are all compared.
    // Only the packed bytes are set anew: 0x93 is a run of 20.
    RomBlock expected = block;
    expected.packed = concat({{0x93}, distinctBytes(20)});
    ASSERT_EQ(packRunRef(image.rom(), block, kFaceDictionaryBase, 20), CodecError::None);
    EXPECT_EQ(block, expected);
    // A shorter size codes only the first bytes.
    ASSERT_EQ(packRunRef(image.rom(), block, kFaceDictionaryBase, 2), CodecError::None);
    EXPECT_EQ(block.packed, (Bytes{0x81, 1, 2}));
}

}  // namespace
}  // namespace zelm::test
