/*
 * Packs bytes into flag-group streams by taking, at each position, the match the dictionary search
 * returns, or a literal when there is none. The three public functions differ in where the search
 * comes from and where the result goes, but share one encoding loop. That loop checks no output
 * bounds, so its callers must supply a buffer of the worst-case size and test the result against
 * the working limit afterwards.
 */
#include "codec/flag_group.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "codec/codec_io.h"

// The flag-group encoder: greedy, against the dictionary window through the
// reference finder or an index of it.

namespace zelm {

using codec_detail::DictionarySearch;

namespace {

// Writes the stream of input[0, size) at `out`, which has room for
// flagGroupPackedBound(size, withHeader) bytes; returns how many it wrote.
std::int32_t encodeFlagGroup(const DictionarySearch& search, const std::uint8_t* input, std::int32_t size,
                             int lengthBits, bool withHeader, std::uint8_t* out) {
    const std::int32_t longestReference = flagGroupLongestReference(lengthBits);
    const int offsetBits = 8 - lengthBits;
    std::uint8_t* next = out;
    if (withHeader) {
        *next++ = static_cast<std::uint8_t>(size & 0xFF);
        *next++ = static_cast<std::uint8_t>((size >> 8) & 0xFF);
    }
    std::int32_t position = 0;
    // A size of 0 skips the loop, leaving just the header or an empty stream.
    while (position < size) {
        // The flag byte precedes its items but is known only after them, so its place is reserved
        // here and filled when the group ends. In a short last group the unused bits stay 0; the
        // decoder stops by size and never reads them.
        std::uint8_t* const flag = next++;
        std::uint8_t flags = 0;
        for (int bit = 7; bit >= 0 && position < size; --bit) {
            // Capping at the bytes left keeps a match from running past the input. With one or two
            // left no reference is possible, so the search is skipped.
            const std::int32_t maxLength = std::min(longestReference, size - position);
            std::int32_t matchOffset = 0;
            const std::int32_t matchLength =
                maxLength >= 3 ? search.find(input + position, maxLength, matchOffset) : 2;
            // With lengthBits 4, a match of 5 bytes at offset 0x123 gives (2 << 4) + 1 = 0x21,
            // then 0x23. Its flag bit stays 0.
            if (matchLength >= 3) {
                *next++ = static_cast<std::uint8_t>(((matchLength - 3) << offsetBits) + (matchOffset >> 8));
                *next++ = static_cast<std::uint8_t>(matchOffset & 0xFF);
                position += matchLength;
            } else {
                *next++ = input[position];
                flags = static_cast<std::uint8_t>(flags | (1u << bit));
                ++position;
            }
        }
        *flag = flags;
    }
    return static_cast<std::int32_t>(next - out);
}

CodecError packFlagGroupThrough(const DictionarySearch& search, RomBlock& block, std::int32_t size, int lengthBits,
                                bool withHeader) {
    assert(flagGroupSupportsLengthBits(lengthBits));
    // The size is checked against the block's own bytes too, because the encoder reads through a
    // bare pointer.
    if (size < 0 || size > kWorkingLimit || size > block.unpackedSize()) return CodecError::InputTooLarge;
    // The stream is built in a buffer of its longest possible size and copied out once.
    std::array<std::uint8_t, flagGroupPackedBound(kWorkingLimit, true)> out;
    const std::int32_t length = encodeFlagGroup(search, block.unpacked.data(), size, lengthBits, withHeader, out.data());
    // Input within the limit can still pack beyond it: 3640 bytes, all literals, take 3640 + 455 +
    // 2 = 4097 with the header. Testing before the assignment keeps the old packed bytes on
    // failure.
    if (length > kWorkingLimit) return CodecError::PackedTooLarge;
    block.packed.assign(out.data(), out.data() + length);
    return CodecError::None;
}

}  // namespace

CodecError packFlagGroup(const RomImage& rom, RomBlock& block, std::int32_t dictionaryBase, std::int32_t size,
                         int lengthBits, bool withHeader, MatchIndexCache* cache) {
    const DictionarySearch search(rom, dictionaryBase, flagGroupWindowLength(dictionaryBase, lengthBits), cache);
    return packFlagGroupThrough(search, block, size, lengthBits, withHeader);
}

CodecError packFlagGroupWithIndex(const RomImage& rom, RomBlock& block, std::int32_t dictionaryBase,
                                  std::int32_t size, int lengthBits, bool withHeader, const MatchIndex* index) {
    const std::int32_t windowLength = flagGroupWindowLength(dictionaryBase, lengthBits);
    // An index of another window would yield offsets that the decoder resolves to different bytes.
    assert(index == nullptr || index->covers(dictionaryBase, windowLength));
    const DictionarySearch search(rom, dictionaryBase, windowLength, index);
    return packFlagGroupThrough(search, block, size, lengthBits, withHeader);
}


CodecError packFlagGroupBytes(const RomImage& rom, std::span<const std::uint8_t> unpacked,
                              std::int32_t dictionaryBase, int lengthBits, bool withHeader, const MatchIndex* index,
                              std::span<std::uint8_t> packed, std::int32_t& written) {
    assert(flagGroupSupportsLengthBits(lengthBits));
    if (unpacked.size() > static_cast<std::size_t>(kWorkingLimit)) return CodecError::InputTooLarge;
    const auto size = static_cast<std::int32_t>(unpacked.size());
    assert(packed.size() >= static_cast<std::size_t>(flagGroupPackedBound(size, withHeader)));
    const std::int32_t windowLength = flagGroupWindowLength(dictionaryBase, lengthBits);
    assert(index == nullptr || index->covers(dictionaryBase, windowLength));
    const DictionarySearch search(rom, dictionaryBase, windowLength, index);
    const std::int32_t length = encodeFlagGroup(search, unpacked.data(), size, lengthBits, withHeader, packed.data());
    if (length > kWorkingLimit) return CodecError::PackedTooLarge;
    written = length;
    return CodecError::None;
}

}  // namespace zelm
