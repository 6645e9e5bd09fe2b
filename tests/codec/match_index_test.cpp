/*
 * Holds the indexed search to the plain one: for the same image, source, base, maxLength and
 * window, MatchIndexCache must report the same offset and length as findDictionaryMatch. Random
 * windows and sources from fixed seeds give wide coverage, and smaller cases check the cache
 * itself through buildCount. An index is reused while the window's usable bytes stay the same, and
 * is built again after they change or after it was evicted. Changes are noticed at lookup, so code
 * that writes to the image need not tell the cache.
 */
#include "codec/match_index.h"

#include <random>

#include <gtest/gtest.h>

#include "codec/dictionaries.h"
#include "codec/match_finder.h"
#include "codec_fixture.h"

namespace zelm::test {
namespace {

// Compared as a whole, so an equal length at another offset also counts as a mismatch.
struct Found {
    std::int32_t offset;
    std::int32_t length;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << "length " << found.length << " at " << found.offset;
}

Found referenceMatch(const RomImage& rom, const std::uint8_t* source, std::int32_t base, std::int32_t maxLength,
                     std::int32_t window) {
    Found found{-7, -7};  // an offset that is not written must stay as it was
    findDictionaryMatch(rom, source, base, maxLength, window, found.offset, found.length);
    return found;
}

Found indexMatch(MatchIndexCache& cache, const RomImage& rom, const std::uint8_t* source, std::int32_t base,
                 std::int32_t maxLength, std::int32_t window) {
    // The same start values as in referenceMatch, so an offset written by one search and left
    // alone by the other shows as a difference.
    Found found{-7, -7};
    cache.findDictionaryMatch(rom, source, base, maxLength, window, found.offset, found.length);
    return found;
}

// Fills the window with bytes of a small or full alphabet, sometimes with long repeats.
void fillWindow(std::mt19937& random, RomImage& rom, std::int32_t base, std::int32_t length, int alphabet) {
    // Clamped so that a window reaching past the image writes nothing beyond it.
    const std::int32_t end = std::min(base + length, RomImage::size());
    for (std::int32_t at = base; at < end; ++at) {
        rom[at] = static_cast<std::uint8_t>(random() % static_cast<unsigned>(alphabet));
        // About one byte in sixteen is made to repeat its neighbour, which adds runs even with 256
        // values; the first byte has no neighbour inside the window.
        if (random() % 16 == 0 && at > base) rom[at] = rom[at - 1];
    }
}

// A source that copies a piece of the window, then goes on with random bytes or another piece.
Bytes makeSource(std::mt19937& random, const RomImage& rom, std::int32_t base, std::int32_t window, int alphabet,
                 std::size_t length) {
    Bytes source;
    while (source.size() < length) {
        // The window test comes first because a window of 0 would make the modulo below divide by
        // zero.
        if (window > 0 && random() % 3 != 0) {
            const std::int32_t from = base + static_cast<std::int32_t>(random() % static_cast<unsigned>(window));
            const std::int32_t piece = 1 + static_cast<std::int32_t>(random() % 24);
            // A piece may run past the window's end into bytes that the search must not use; only
            // the image's end stops it.
            for (std::int32_t i = 0; i < piece && RomImage::contains(from + i); ++i) source.push_back(rom[from + i]);
        } else {
            source.push_back(static_cast<std::uint8_t>(random() % static_cast<unsigned>(alphabet)));
        }
    }
    // The last piece can overshoot by up to 23 bytes.
    source.resize(length);
    return source;
}

TEST(MatchIndex, GivesTheReferenceMatchOverRandomWindows) {
    // The seed is fixed, so a failure comes back in the next run at the same round and position.
    std::mt19937 random(20240611);
    CodecImage image;
    // One cache lives through all rounds while the windows are refilled, so an index that outlived
    // its bytes could give wrong matches here.
    MatchIndexCache cache;
    const std::int32_t bases[] = {kFaceDictionaryBase, kPaletteDictionaryBase, kUnitDictionaryBase,
                                  kTextDictionaryBase, 0x7FF0, 0, RomImage::size() - 600};
    const int alphabets[] = {1, 2, 3, 4, 8, 32, 256};
    int compared = 0;
    int matched = 0;
    for (int round = 0; round < 140; ++round) {
        const std::int32_t base = bases[random() % std::size(bases)];
        const int alphabet = alphabets[random() % std::size(alphabets)];
        std::int32_t window = dictionaryWindowLength(base, random() % 2 == 0 ? 4096 : 8192);
        if (random() % 5 == 0) window = static_cast<std::int32_t>(random() % 40);  // tiny windows too
        fillWindow(random, image.rom(), base, std::max(window, 1), alphabet);
        const Bytes source = makeSource(random, image.rom(), base, window, alphabet, 600);
        // maxLength reaches 40, so stopping 40 bytes before the end keeps both searches inside the
        // source.
        for (std::size_t at = 0; at + 40 < source.size(); ++at) {
            const std::int32_t maxLength = 3 + static_cast<std::int32_t>(random() % 38);
            const Found expected = referenceMatch(image.rom(), &source[at], base, maxLength, window);
            ASSERT_EQ(indexMatch(cache, image.rom(), &source[at], base, maxLength, window), expected)
                << "round " << round << " base " << base << " window " << window << " alphabet " << alphabet
                << " at " << at << " maxLength " << maxLength;
            ++compared;
            if (expected.length >= 3) ++matched;
        }
    }
    // The sources found matches often enough for the comparison to mean something.
    EXPECT_GT(matched, compared / 3);
}

TEST(MatchIndex, GivesTheReferenceMatchInThePaletteWindow) {
    std::mt19937 random(7);
    CodecImage image;
    MatchIndexCache cache;
    const std::int32_t window = dictionaryWindowLength(kPaletteDictionaryBase, 4096);
    ASSERT_EQ(window, 1166);
    for (const int alphabet : {2, 4, 16}) {
        fillWindow(random, image.rom(), kPaletteDictionaryBase, window, alphabet);
        // Sources taken from the window's very end, where the last byte must not count.
        for (std::int32_t from = window - 14; from < window; ++from) {
            // The tail holds 14 down to 1 bytes; resize cuts it to 10 or fills it up with one
            // random value.
            Bytes source = image.read(kPaletteDictionaryBase + from, window - from);
            source.resize(10, static_cast<std::uint8_t>(random() % static_cast<unsigned>(alphabet)));
            for (std::int32_t maxLength = 3; maxLength <= 10; ++maxLength) {
                const Found expected = referenceMatch(image.rom(), source.data(), kPaletteDictionaryBase, maxLength, window);
                EXPECT_EQ(indexMatch(cache, image.rom(), source.data(), kPaletteDictionaryBase, maxLength, window),
                          expected);
                if (expected.length >= 3) {
                    // The last byte a match may use is at offset 1164: 1162 + 3 = 1165 is still
                    // below 1166.
                    EXPECT_LT(expected.offset + expected.length, window);
                }
            }
        }
    }
}

TEST(MatchIndexCache, FollowsChangesOfTheWindowsBytes) {
    CodecImage image;
    MatchIndexCache cache;
    const Bytes source{1, 2, 3, 4, 5};
    image.put(kUnitDictionaryBase + 900, source);
    EXPECT_EQ(indexMatch(cache, image.rom(), source.data(), kUnitDictionaryBase, 5, 4096), (Found{900, 5}));
    EXPECT_EQ(indexMatch(cache, image.rom(), source.data(), kUnitDictionaryBase, 5, 4096), (Found{900, 5}));
    EXPECT_EQ(cache.buildCount(), 1);

    image.put(kUnitDictionaryBase + 40, source);  // an import writes into the window
    EXPECT_EQ(indexMatch(cache, image.rom(), source.data(), kUnitDictionaryBase, 5, 4096), (Found{40, 5}));
    image.put(kUnitDictionaryBase + 40, {0});
    image.put(kUnitDictionaryBase + 903, {0});
    // The two writes cost one rebuild, as a change is noticed only at lookup. Offset 40 no longer
    // starts with 1, and the 0 at 903 cuts the match at 900 to three bytes.
    EXPECT_EQ(indexMatch(cache, image.rom(), source.data(), kUnitDictionaryBase, 5, 4096), (Found{900, 3}));
    EXPECT_EQ(cache.buildCount(), 3);

    // The window's last byte is never used, so changing it needs no rebuild.
    image.put(kUnitDictionaryBase + 4095, {9});
    EXPECT_EQ(indexMatch(cache, image.rom(), source.data(), kUnitDictionaryBase, 5, 4096), (Found{900, 3}));
    EXPECT_EQ(cache.buildCount(), 3);
}

TEST(MatchIndexCache, KeepsSeveralWindowsAndEvictsTheOldest) {
    std::mt19937 random(99);
    CodecImage image;
    MatchIndexCache cache;
    std::vector<std::int32_t> bases;
    for (int i = 0; i < 12; ++i) bases.push_back(0x10000 * (i + 1) + 0x123);
    for (const std::int32_t base : bases) fillWindow(random, image.rom(), base, 4096, 4);
    const Bytes source = makeSource(random, image.rom(), bases[0], 4096, 4, 200);
    for (int pass = 0; pass < 3; ++pass) {
        for (const std::int32_t base : bases) {
            for (std::size_t at = 0; at + 18 < source.size(); at += 7) {
                EXPECT_EQ(indexMatch(cache, image.rom(), &source[at], base, 18, 4096),
                          referenceMatch(image.rom(), &source[at], base, 18, 4096));
            }
        }
    }
    // By the time a window's turn comes again, the others have pushed it out, so each of the 3
    // passes builds all 12. Within one visit the lookups share a build.
    EXPECT_EQ(cache.buildCount(), 36);  // twelve windows cycling through eight slots

    MatchIndexCache alternating;
    for (int pass = 0; pass < 5; ++pass) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(indexMatch(alternating, image.rom(), source.data(), bases[static_cast<std::size_t>(i)], 10, 4096),
                      referenceMatch(image.rom(), source.data(), bases[static_cast<std::size_t>(i)], 10, 4096));
        }
    }
    // Four windows fit in the eight slots together, so the later passes build nothing.
    EXPECT_EQ(alternating.buildCount(), 4);
}

TEST(MatchIndexCache, CopiesAnswerLikeTheOriginal) {
    std::mt19937 random(5);
    CodecImage image;
    fillWindow(random, image.rom(), kTextDictionaryBase, 8192, 3);
    MatchIndexCache cache;
    const Bytes source = makeSource(random, image.rom(), kTextDictionaryBase, 8192, 3, 64);
    const Found first = indexMatch(cache, image.rom(), source.data(), kTextDictionaryBase, 10, 8192);
    MatchIndexCache copy = cache;
    EXPECT_EQ(indexMatch(copy, image.rom(), source.data(), kTextDictionaryBase, 10, 8192), first);
    // Had the copy kept the count but lost the index, the lookup would have made this 2.
    EXPECT_EQ(copy.buildCount(), 1);
}

}  // namespace
}  // namespace zelm::test
