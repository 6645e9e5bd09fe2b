// Properties over many random inputs and dictionaries: decoding what the
// encoder wrote gives the input back, consuming exactly the packed bytes; the
// packed size stays within the form's bound; every reference respects the
// window; and the index gives the same bytes as the reference search.

#include <random>

#include <gtest/gtest.h>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/match_finder.h"
#include "codec/match_index.h"
#include "codec/run_ref.h"
#include "codec_fixture.h"

namespace zelm::test {
namespace {

constexpr std::int32_t kStream = 0x380000;

struct Reference {
    std::int32_t offset;
    std::int32_t length;
};

// The references of a run-and-reference stream that codes `size` bytes.
std::vector<Reference> runRefReferences(const Bytes& packed, std::int32_t size) {
    std::vector<Reference> out;
    std::size_t at = 0;
    std::int32_t produced = 0;
    while (produced < size && at < packed.size()) {
        const std::uint8_t token = packed[at++];
        if (token >= 0x80) {
            at += token - 0x7Fu;
            produced += token - 0x7F;
        } else {
            out.push_back({((token & 0x0F) << 8) + packed[at++], (token >> 4) + 3});
            produced += out.back().length;
        }
    }
    return out;
}

std::vector<Reference> flagGroupReferences(const Bytes& packed, std::int32_t size, int lengthBits, bool withHeader) {
    std::vector<Reference> out;
    std::size_t at = withHeader ? 2 : 0;
    std::int32_t produced = 0;
    const int offsetBits = 8 - lengthBits;
    while (produced < size && at < packed.size()) {
        const std::uint8_t flags = packed[at++];
        for (int bit = 7; bit >= 0 && produced < size; --bit) {
            if ((flags >> bit) & 1) {
                ++at;
                ++produced;
            } else {
                const std::uint8_t b0 = packed[at++];
                out.push_back({((b0 & ((1 << offsetBits) - 1)) << 8) + packed[at++], (b0 >> offsetBits) + 3});
                produced += out.back().length;
            }
        }
    }
    return out;
}

struct Trial {
    std::int32_t base;
    std::int32_t window;
    Bytes input;
};

// A dictionary filled from a random alphabet and an input that partly repeats it.
Trial makeTrial(std::mt19937& random, CodecImage& image, std::int32_t offsetRange) {
    const std::int32_t bases[] = {kFaceDictionaryBase, kPaletteDictionaryBase, kUnitDictionaryBase,
                                  kTextDictionaryBase, kEventDictionaryBase, 0x10000 + static_cast<std::int32_t>(random() % 0x8000)};
    const int alphabets[] = {2, 3, 5, 16, 64, 256};
    Trial trial;
    trial.base = bases[random() % std::size(bases)];
    trial.window = dictionaryWindowLength(trial.base, offsetRange);
    const unsigned alphabet = static_cast<unsigned>(alphabets[random() % std::size(alphabets)]);
    for (std::int32_t i = 0; i < trial.window; ++i) image.rom()[trial.base + i] = static_cast<std::uint8_t>(random() % alphabet);
    const std::size_t sizes[] = {0, 1, 2, 3, 4, 9, 30, 128, 129, 768, 1500, 3000};
    const std::size_t size = random() % 4 == 0 ? sizes[random() % std::size(sizes)] : random() % 1200;
    while (trial.input.size() < size) {
        if (random() % 2 == 0) {
            const std::int32_t from = trial.base + static_cast<std::int32_t>(random() % static_cast<unsigned>(trial.window));
            const std::int32_t piece = 1 + static_cast<std::int32_t>(random() % 30);
            for (std::int32_t i = 0; i < piece; ++i) trial.input.push_back(image.rom()[from + i]);
        } else {
            trial.input.push_back(static_cast<std::uint8_t>(random() % alphabet));
        }
    }
    trial.input.resize(size);
    return trial;
}

TEST(RunRefRoundTrip, RandomInputsAndDictionaries) {
    std::mt19937 random(1234);
    CodecImage image;
    MatchIndexCache cache;
    for (int round = 0; round < 300; ++round) {
        const Trial trial = makeTrial(random, image, kRunRefOffsetRange);
        const std::int32_t size = static_cast<std::int32_t>(trial.input.size());
        const Bytes packed = packedRunRef(image.rom(), trial.base, trial.input);
        ASSERT_EQ(packedRunRef(image.rom(), trial.base, trial.input, &cache), packed) << round;
        EXPECT_LE(static_cast<std::int32_t>(packed.size()), size + size / 128 + 1) << round;
        for (const Reference& reference : runRefReferences(packed, size)) {
            ASSERT_LT(reference.offset + reference.length, trial.window) << round;
        }
        image.put(kStream, packed);
        RomBlock decoded;
        decoded.romOffset = kStream;
        ASSERT_EQ(unpackRunRef(image.rom(), decoded, trial.base, size), CodecError::None) << round;
        ASSERT_EQ(decoded.unpacked, trial.input) << round;
        ASSERT_EQ(decoded.packed, packed) << round;
    }
}

TEST(FlagGroupRoundTrip, RandomInputsAndDictionariesForBothLengthSplits) {
    std::mt19937 random(4321);
    CodecImage image;
    MatchIndexCache cache;
    for (const int lengthBits : {3, 4}) {
        for (int round = 0; round < 300; ++round) {
            const Trial trial = makeTrial(random, image, flagGroupOffsetRange(lengthBits));
            const bool withHeader = round % 2 == 0;
            const std::int32_t size = static_cast<std::int32_t>(trial.input.size());
            const Bytes packed = packedFlagGroup(image.rom(), trial.base, trial.input, lengthBits, withHeader);
            ASSERT_EQ(packedFlagGroup(image.rom(), trial.base, trial.input, lengthBits, withHeader, &cache), packed)
                << lengthBits << " " << round;
            EXPECT_LE(static_cast<std::int32_t>(packed.size()), size + (size + 7) / 8 + (withHeader ? 2 : 0));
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

}  // namespace
}  // namespace zelm::test
