// Properties over many random inputs and dictionaries: decoding what the
// encoder wrote gives the input back, consuming exactly the packed bytes; the
// packed size stays within the form's bound; every reference respects the
// window; and the index gives the same bytes as the reference search.

#include <algorithm>
#include <random>
#include <span>

#include <gtest/gtest.h>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/match_finder.h"
#include "codec/match_index.h"
#include "codec/run_ref.h"
#include "codec_fixture.h"

namespace zelm::test {
namespace {

// Packed streams are put here for decoding. The place must stay clear of the dictionary windows,
// because references read those bytes while the stream is being decoded.
constexpr std::int32_t kStream = 0x380000;

// One decoded reference: `offset` counts from the dictionary's base, not from the start of the
// image, and `length` is the number of bytes it yields.
struct Reference {
    std::int32_t offset;
    std::int32_t length;
};

// The references of a run-and-reference stream that codes `size` bytes.
std::vector<Reference> runRefReferences(const Bytes& packed, std::int32_t size) {
    std::vector<Reference> out;
    std::size_t at = 0;
    std::int32_t produced = 0;
    // The walk ends once the tokens account for `size` bytes, since the stream has no end mark.
    // The second condition stops it when the bytes run out first.
    while (produced < size && at < packed.size()) {
        const std::uint8_t token = packed[at++];
        // A run byte stands for `token - 0x7F` literals, so 0x80 is followed by 1 and 0xFF by 128.
        // They are skipped, as only references are collected.
        if (token >= 0x80) {
            at += token - 0x7Fu;
            produced += token - 0x7F;
        } else {
            // The high nibble holds the length less 3, and the low nibble the top four bits of a
            // 12-bit offset. The bytes 0x7A 0xBC give offset 0xABC and length 7 + 3 = 10.
            out.push_back({((token & 0x0F) << 8) + packed[at++], (token >> 4) + 3});
            produced += out.back().length;
        }
    }
    return out;
}

// Walks the flag-group form without decoding it. A flag byte precedes up to eight items and is
// read from its top bit down: 1 is a literal byte, 0 a two-byte reference. With a header the first
// two bytes are skipped, since they are not part of the groups.
std::vector<Reference> flagGroupReferences(const Bytes& packed, std::int32_t size, int lengthBits, bool withHeader) {
    std::vector<Reference> out;
    std::size_t at = withHeader ? 2 : 0;
    std::int32_t produced = 0;
    // The first reference byte is shared between length and offset. With 3 length bits the offset
    // has 5 + 8 = 13 bits and a length reaches 7 + 3 = 10; with 4 it has 12 bits and a length
    // reaches 15 + 3 = 18.
    const int offsetBits = 8 - lengthBits;
    while (produced < size && at < packed.size()) {
        const std::uint8_t flags = packed[at++];
        // The size is tested for each bit too, because the last group may be only partly used and
        // its remaining flags code nothing.
        for (int bit = 7; bit >= 0 && produced < size; --bit) {
            if ((flags >> bit) & 1) {
                ++at;
                ++produced;
            } else {
                const std::uint8_t b0 = packed[at++];
                // With 3 length bits, a first byte of 0x45 gives 0x45 & 0x1F = 5, so the offset is
                // 0x500 plus the next byte, and 0x45 >> 5 = 2, so the length is 5.
                out.push_back({((b0 & ((1 << offsetBits) - 1)) << 8) + packed[at++], (b0 >> offsetBits) + 3});
                produced += out.back().length;
            }
        }
    }
    return out;
}

// One random case: where the dictionary starts in the image, how many bytes from there references
// may use, and the bytes to pack.
struct Trial {
    std::int32_t base;
    std::int32_t window;
    Bytes input;
};

// A dictionary filled from a random alphabet and an input that partly repeats it.
Trial makeTrial(std::mt19937& random, CodecImage& image, std::int32_t offsetRange) {
    // Besides the five fixed dictionaries, one base is drawn from 0x10000 to 0x17FFF. The
    // generator is seeded by the caller, so adding or moving a `random()` call changes all the
    // trials that follow it.
    const std::int32_t bases[] = {kFaceDictionaryBase, kPaletteDictionaryBase, kUnitDictionaryBase,
                                  kTextDictionaryBase, kEventDictionaryBase, 0x10000 + static_cast<std::int32_t>(random() % 0x8000)};
    const int alphabets[] = {2, 3, 5, 16, 64, 256};
    Trial trial;
    trial.base = bases[random() % std::size(bases)];
    trial.window = dictionaryWindowLength(trial.base, offsetRange);
    const unsigned alphabet = static_cast<unsigned>(alphabets[random() % std::size(alphabets)]);
    // Only this window is overwritten; the rest of the image keeps what earlier rounds left. An
    // alphabet of 2 makes long and frequent matches, one of 256 makes chance matches rare.
    for (std::int32_t i = 0; i < trial.window; ++i) image.rom()[trial.base + i] = static_cast<std::uint8_t>(random() % alphabet);
    const std::size_t sizes[] = {0, 1, 2, 3, 4, 9, 30, 128, 129, 768, 1500, 3000};
    // About one trial in four takes a listed size, such as 2 and 3 around the shortest reference
    // or 128 and 129 around the longest literal run. The others have 0 to 1199 bytes.
    const std::size_t size = random() % 4 == 0 ? sizes[random() % std::size(sizes)] : random() % 1200;
    while (trial.input.size() < size) {
        if (random() % 2 == 0) {
            // The modulo needs a window of at least one byte.
            const std::int32_t from = trial.base + static_cast<std::int32_t>(random() % static_cast<unsigned>(trial.window));
            const std::int32_t piece = 1 + static_cast<std::int32_t>(random() % 30);
            // A piece may start at the window's last byte and so copy up to 29 bytes from behind
            // the window. Such input tempts the packer to reference bytes it may not use.
            for (std::int32_t i = 0; i < piece; ++i) trial.input.push_back(image.rom()[from + i]);
        } else {
            trial.input.push_back(static_cast<std::uint8_t>(random() % alphabet));
        }
    }
    // The last copied piece can overshoot the chosen size, so the surplus is cut off.
    trial.input.resize(size);
    return trial;
}

// The stream packed into a buffer of exactly the promised room, which this
// reuses across calls: the bytes written, checking that none went past it.
constexpr std::size_t kGuard = 8;
// Runs `pack` on a span of exactly `room` bytes, followed in the same buffer by guard bytes that
// the span does not include. The caller compares the returned bytes with a stream packed another
// way.
Bytes packedIntoRoom(Bytes& buffer, std::int32_t room, const auto& pack) {
    // The whole buffer is refilled, so bytes left by an earlier call cannot pass for output of
    // this one.
    buffer.assign(static_cast<std::size_t>(room) + kGuard, 0xA5);
    // A packer that reports success without setting the count leaves -1, which the range test
    // below turns into an empty result.
    std::int32_t written = -1;
    EXPECT_EQ(pack(std::span<std::uint8_t>(buffer.data(), static_cast<std::size_t>(room)), written), CodecError::None);
    EXPECT_TRUE(std::all_of(buffer.end() - kGuard, buffer.end(), [](std::uint8_t b) { return b == 0xA5; }));
    // Keeps the copy below inside the buffer when the count is out of range. The empty result then
    // differs from a non-empty expected stream.
    if (written < 0 || written > room) return {};
    return Bytes(buffer.begin(), buffer.begin() + written);
}

TEST(RunRefRoundTrip, RandomInputsAndDictionaries) {
    std::mt19937 random(1234);
    CodecImage image;
    // The cache outlives the rounds while makeTrial rewrites dictionaries, often at a base used
    // before. An index built from the older bytes would make the comparisons below fail.
    MatchIndexCache cache;
    Bytes room;
    for (int round = 0; round < 300; ++round) {
        const Trial trial = makeTrial(random, image, kRunRefOffsetRange);
        const std::int32_t size = static_cast<std::int32_t>(trial.input.size());
        const Bytes packed = packedRunRef(image.rom(), trial.base, trial.input);
        ASSERT_EQ(packedRunRef(image.rom(), trial.base, trial.input, &cache), packed) << round;
        // Packed into a shared buffer, through the index or without, the bytes are the same.
        const MatchIndex* index = round % 3 == 0 ? nullptr : runRefIndex(&cache, image.rom(), trial.base);
        ASSERT_EQ(packedIntoRoom(room, runRefPackedBound(size),
                                 [&](std::span<std::uint8_t> out, std::int32_t& written) {
                                     return packRunRefBytes(image.rom(), trial.input, trial.base, index, out, written);
                                 }),
                  packed)
            << round;
        // The worst case is all literals, with one run byte for each 128 begun: 129 literals need
        // two run bytes, 131 in all, and the limit is 129 + 1 + 1 = 131.
        EXPECT_LE(static_cast<std::int32_t>(packed.size()), size + size / 128 + 1) << round;
        for (const Reference& reference : runRefReferences(packed, size)) {
            // The comparison is strict, so the last byte a reference reads lies at `window - 2` at
            // most; the window's final byte is never used.
            ASSERT_LT(reference.offset + reference.length, trial.window) << round;
        }
        image.put(kStream, packed);
        RomBlock decoded;
        decoded.romOffset = kStream;
        ASSERT_EQ(unpackRunRef(image.rom(), decoded, trial.base, size), CodecError::None) << round;
        ASSERT_EQ(decoded.unpacked, trial.input) << round;
        // The image still holds the tail of longer streams from earlier rounds behind this one, so
        // a decoder that read too far would record extra bytes here.
        ASSERT_EQ(decoded.packed, packed) << round;
    }
}

TEST(FlagGroupRoundTrip, RandomInputsAndDictionariesForBothLengthSplits) {
    std::mt19937 random(4321);
    CodecImage image;
    // One cache serves both length splits. The same base comes up with different offset ranges, so
    // an index made for one split must not be handed out for the other.
    MatchIndexCache cache;
    Bytes room;
    for (const int lengthBits : {3, 4}) {
        for (int round = 0; round < 300; ++round) {
            const Trial trial = makeTrial(random, image, flagGroupOffsetRange(lengthBits));
            const bool withHeader = round % 2 == 0;
            const std::int32_t size = static_cast<std::int32_t>(trial.input.size());
            const Bytes packed = packedFlagGroup(image.rom(), trial.base, trial.input, lengthBits, withHeader);
            ASSERT_EQ(packedFlagGroup(image.rom(), trial.base, trial.input, lengthBits, withHeader, &cache), packed)
                << lengthBits << " " << round;
            // The worst case is all literals, with one flag byte for each group of eight begun,
            // plus the header: 9 literals without a header take 9 + 2 = 11 bytes.
            EXPECT_LE(static_cast<std::int32_t>(packed.size()), size + (size + 7) / 8 + (withHeader ? 2 : 0));
            const MatchIndex* index =
                round % 3 == 0 ? nullptr : flagGroupIndex(&cache, image.rom(), trial.base, lengthBits);
            ASSERT_EQ(packedIntoRoom(room, flagGroupPackedBound(size, withHeader),
                                     [&](std::span<std::uint8_t> out, std::int32_t& written) {
                                         return packFlagGroupBytes(image.rom(), trial.input, trial.base, lengthBits,
                                                                   withHeader, index, out, written);
                                     }),
                      packed)
                << lengthBits << " " << round;
            for (const Reference& reference : flagGroupReferences(packed, size, lengthBits, withHeader)) {
                ASSERT_LT(reference.offset + reference.length, trial.window) << lengthBits << " " << round;
                ASSERT_LE(reference.length, flagGroupLongestReference(lengthBits));
            }
            if (size == 0 && !withHeader) {
                EXPECT_TRUE(packed.empty());  // a size of 0 would ask the decoder to read a header
                continue;
            }
            image.put(kStream, packed);
            RomBlock decoded;
            decoded.romOffset = kStream;
            // Without a header the caller knows the size; with one, 0 reads it.
            const std::int32_t askedSize = withHeader ? 0 : size;
            ASSERT_EQ(unpackFlagGroup(image.rom(), decoded, trial.base, askedSize, lengthBits), CodecError::None);
            ASSERT_EQ(decoded.unpacked, trial.input) << lengthBits << " " << round;
            ASSERT_EQ(decoded.packed, packed) << lengthBits << " " << round;
        }
    }
}

// Into a buffer as into a record: an input past the working size, or one whose
// stream would pass it, is refused and `written` keeps its value.
TEST(PackIntoBuffer, RefusesWhatDoesNotFitTheWorkingSize) {
    CodecImage image;
    std::mt19937 random(77);
    // The input has exactly the working size and is accepted as such. Only the flag or run bytes
    // added to its literals carry the stream past the limit.
    Bytes incompressible(static_cast<std::size_t>(kWorkingLimit));
    for (std::uint8_t& byte : incompressible) byte = static_cast<std::uint8_t>(random());
    // One byte over the limit, and all zeros: against a dictionary of zeros it would pack small,
    // so the refusal must come from the input's length and not from the stream's.
    const Bytes tooLong(static_cast<std::size_t>(kWorkingLimit) + 1, 0);
    struct Case {
        const Bytes* input;
        CodecError expected;
    };
    // The dictionaries hold zeros only: random bytes find no match.
    for (const Case& c : {Case{&tooLong, CodecError::InputTooLarge}, Case{&incompressible, CodecError::PackedTooLarge}}) {
        // The room is that of the longer input with a header, so the refusals come from the
        // working size and not from a short buffer.
        Bytes out(static_cast<std::size_t>(flagGroupPackedBound(kWorkingLimit + 1, true)));
        // A negative start value cannot be mistaken for a byte count, so the check after both
        // calls shows whether either of them stored one.
        std::int32_t written = -3;
        EXPECT_EQ(packRunRefBytes(image.rom(), *c.input, kFaceDictionaryBase, nullptr, out, written), c.expected);
        EXPECT_EQ(packFlagGroupBytes(image.rom(), *c.input, kUnitDictionaryBase, kUnitLengthBits, false, nullptr, out,
                                     written),
                  c.expected);
        EXPECT_EQ(written, -3);
    }
}

}  // namespace
}  // namespace zelm::test
