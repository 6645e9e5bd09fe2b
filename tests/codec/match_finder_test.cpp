/*
 * Defines by example which dictionary match the plain search returns: the longest one, at the
 * lowest offset among equals, capped at maxLength. Each search test places bytes in a blank image,
 * searches from a base and checks the result. A length of 2 means that nothing was found, since
 * matches start at three bytes, and the offset is then not written. The last byte of the given
 * window takes no part.
 */
#include "codec/match_finder.h"

#include <gtest/gtest.h>

#include "codec/dictionaries.h"
#include "codec_fixture.h"

namespace zelm::test {
namespace {

constexpr std::int32_t kBase = 0x100000;

struct Found {
    std::int32_t offset;
    std::int32_t length;
};

Found search(const RomImage& rom, const Bytes& source, std::int32_t maxLength, std::int32_t windowLength,
             std::int32_t base = kBase) {
    // -1 is no valid offset, so a test can see whether the search wrote one.
    Found found{-1, -1};
    findDictionaryMatch(rom, source.data(), base, maxLength, windowLength, found.offset, found.length);
    return found;
}

// The window is cut at the bank's end and at the image's end, and a base outside the image gives
// 0. From 0x7001, 4096 bytes would run one byte past 0x8000, so 0xFFF remain.
TEST(DictionaryWindow, FollowsTheBankOfTheBase) {
    static_assert(dictionaryWindowLength(kFaceDictionaryBase, 4096) == 4096);
    static_assert(dictionaryWindowLength(kPaletteDictionaryBase, 4096) == 1166);
    static_assert(dictionaryWindowLength(kUnitDictionaryBase, 4096) == 4096);
    static_assert(dictionaryWindowLength(kTextDictionaryBase, 8192) == 8192);
    EXPECT_EQ(dictionaryWindowLength(0x7000, 4096), 4096);  // ends exactly at the bank's end
    EXPECT_EQ(dictionaryWindowLength(0x7001, 4096), 0xFFF);
    EXPECT_EQ(dictionaryWindowLength(RomImage::size() - 5, 4096), 5);
    EXPECT_EQ(dictionaryWindowLength(-1, 4096), 0);
    EXPECT_EQ(dictionaryWindowLength(RomImage::size(), 4096), 0);
}

TEST(FindDictionaryMatch, ShortWindowComparesNothing) {
    CodecImage image;
    image.put(kBase, {7, 8, 9, 10});
    for (const std::int32_t window : {-5, 0, 1, 2, 3}) {
        const Found found = search(image.rom(), {7, 8, 9, 10}, 4, window);
        EXPECT_EQ(found.length, 2) << window;
        EXPECT_EQ(found.offset, -1) << window;  // left as it was
    }
    // Four bytes of window leave three usable, just enough for the shortest match.
    EXPECT_EQ(search(image.rom(), {7, 8, 9, 10}, 4, 4).length, 3);
}

TEST(FindDictionaryMatch, WindowsLastByteNeverTakesPart) {
    CodecImage image;
    image.put(kBase + 4093, {7, 8, 9});
    EXPECT_EQ(search(image.rom(), {7, 8, 9}, 3, 4096).length, 2);
    image.put(kBase + 4092, {7, 8, 9});
    // The fourth source byte equals the 9 at 4095, yet the match stays at three because that is
    // the window's last byte.
    const Found found = search(image.rom(), {7, 8, 9, 9}, 4, 4096);
    EXPECT_EQ(found.length, 3);
    EXPECT_EQ(found.offset, 4092);
}

TEST(FindDictionaryMatch, LongerMatchBeatsLowerOffset) {
    CodecImage image;
    image.put(kBase + 10, {1, 2, 3, 0x55});
    image.put(kBase + 20, {1, 2, 3, 4, 5});
    const Found found = search(image.rom(), {1, 2, 3, 4, 6, 7}, 6, 4096);
    EXPECT_EQ(found.length, 4);
    EXPECT_EQ(found.offset, 20);
}

TEST(FindDictionaryMatch, TieGoesToTheLowestOffset) {
    CodecImage image;
    image.put(kBase + 50, {1, 2, 3, 4, 5});
    image.put(kBase + 100, {1, 2, 3, 4, 5});
    image.put(kBase + 30, {1, 2, 3, 4});
    // Offset 30 comes first but gives four bytes; 50 and 100 both give five, and the lower one
    // wins.
    const Found found = search(image.rom(), {1, 2, 3, 4, 5, 6}, 6, 4096);
    EXPECT_EQ(found.length, 5);
    EXPECT_EQ(found.offset, 50);
}

TEST(FindDictionaryMatch, StopsAtMaxLength) {
    CodecImage image;
    image.put(kBase + 30, {1, 2, 3, 4, 5, 6});
    image.put(kBase + 60, {1, 2, 3, 4, 5, 6, 7, 8});
    const Bytes source{1, 2, 3, 4, 5, 6, 7, 8};
    // Capped at 5, both places are equal and 30 wins; with 8 allowed, only 60 goes past six bytes.
    const Found capped = search(image.rom(), source, 5, 4096);
    EXPECT_EQ(capped.length, 5);
    EXPECT_EQ(capped.offset, 30);
    const Found full = search(image.rom(), source, 8, 4096);
    EXPECT_EQ(full.length, 8);
    EXPECT_EQ(full.offset, 60);
}

TEST(FindDictionaryMatch, PaletteWindowEndsBeforeOffset1165) {
    CodecImage image;
    const std::int32_t window = dictionaryWindowLength(kPaletteDictionaryBase, 4096);
    image.put(kPaletteDictionaryBase + 1163, {7, 8, 9});
    EXPECT_EQ(search(image.rom(), {7, 8, 9}, 3, window, kPaletteDictionaryBase).length, 2);
    image.put(kPaletteDictionaryBase + 1162, {7, 8, 9, 10});
    const Found found = search(image.rom(), {7, 8, 9, 10}, 4, window, kPaletteDictionaryBase);
    EXPECT_EQ(found.length, 3);  // the fourth byte stands at 1165
    EXPECT_EQ(found.offset, 1162);
}

TEST(FindDictionaryMatch, RepeatedBytesInThePattern) {
    // Patterns whose bytes repeat exercise the negative skip.
    CodecImage image;
    image.put(kBase, {5, 1, 5, 5, 1, 5, 1, 1, 5, 1, 5, 1, 1});
    // Offset 0 fails at its fourth byte; 3 and 8 both match five bytes, so the result is 3.
    const Found found = search(image.rom(), {5, 1, 5, 1, 1, 9}, 6, 4096);
    EXPECT_EQ(found.length, 5);
    EXPECT_EQ(found.offset, 3);
}

TEST(FindDictionaryMatch, WindowAtTheImagesEndReadsNothingBeyondIt) {
    CodecImage image;
    const std::int32_t base = RomImage::size() - 8;
    image.put(base, {0, 0, 0, 0, 1, 2, 3, 4});
    // The match ends on the image's last byte, which still counts: the window asked for goes on
    // past it, so this is not the window's last byte.
    const Found found = search(image.rom(), {1, 2, 3, 4}, 4, 4096, base);
    EXPECT_EQ(found.length, 4);
    EXPECT_EQ(found.offset, 4);
    EXPECT_EQ(search(image.rom(), {1, 2, 3}, 3, 4096, RomImage::size()).length, 2);
    EXPECT_EQ(search(image.rom(), {1, 2, 3}, 3, 4096, -4).length, 2);
}

TEST(FindDictionaryMatch, MaxLengthBelowThreeFindsNothing) {
    CodecImage image;
    image.put(kBase, {7, 8, 9});
    EXPECT_EQ(search(image.rom(), {7, 8, 9}, 2, 4096).length, 2);
    EXPECT_EQ(search(image.rom(), {7, 8, 9}, 2, 4096).offset, -1);
}

}  // namespace
}  // namespace zelm::test
