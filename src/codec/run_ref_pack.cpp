/*
 * Turns unpacked bytes into run-and-reference tokens. The entry points differ in how the search is
 * made and where the stream goes: two build it in a local buffer and then replace the block's
 * packed bytes, the third writes straight into the caller's span. All of them run the same
 * encodeRunRef loop over the same window, and test the stream's length against kWorkingLimit
 * before reporting success.
 */
#include "codec/run_ref.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "codec/codec_io.h"

// The run-and-reference encoder: greedy, literal runs between references
// into the dictionary window.

namespace zelm {

using codec_detail::DictionarySearch;

namespace {

// Writes the stream of input[0, size) at `out`, which has room for
// runRefPackedBound(size) bytes; returns how many it wrote.
std::int32_t encodeRunRef(const DictionarySearch& search, const std::uint8_t* input, std::int32_t size,
                          std::uint8_t* out) {
    std::uint8_t* next = out;
    // Bytes [start, start + pending) are set aside as a literal run; the
    // current position is start + pending.
    std::int32_t start = 0;
    std::int32_t pending = 0;
    // Needs `pending` from 1 to 128, giving run bytes 0x80 to 0xFF. With 0 it would write 0x7F,
    // which the decoder takes for a reference, so each call below is made only with bytes pending.
    const auto flushRun = [&] {
        *next++ = static_cast<std::uint8_t>(0x7F + pending);
        std::memcpy(next, input + start, static_cast<std::size_t>(pending));
        next += pending;
        start += pending;
        pending = 0;
    };
    // Tests `start`, not the position: when the input ends inside a run, one more pass finds
    // position == size and flushes it.
    while (start < size) {
        const std::int32_t position = start + pending;
        const std::int32_t maxLength = std::min(kRunRefLongestReference, size - position);
        std::int32_t matchOffset = 0;
        const std::int32_t matchLength = maxLength >= 3 ? search.find(input + position, maxLength, matchOffset) : 2;
        if (matchLength >= 3) {
            // Pending literals precede the match in the input, so they must go out first. A match
            // of 5 bytes at offset 0x123 becomes 0x21 0x23; the longest, 10 bytes at 0xFFF,
            // becomes 0x7F 0xFF, still below the run bytes.
            if (pending > 0) flushRun();
            *next++ = static_cast<std::uint8_t>(((matchLength - 3) << 4) + (matchOffset >> 8));
            *next++ = static_cast<std::uint8_t>(matchOffset & 0xFF);
            start += matchLength;
        } else if (position == size) {
            flushRun();
        } else {
            ++pending;
            if (pending == kRunRefLongestRun) flushRun();
        }
    }
    return static_cast<std::int32_t>(next - out);
}

CodecError packRunRefThrough(const DictionarySearch& search, RomBlock& block, std::int32_t size) {
    // Must come before encoding: `out` has room only for kWorkingLimit input bytes, and
    // encodeRunRef reads `size` bytes without checking.
    if (size < 0 || size > kWorkingLimit || size > block.unpackedSize()) return CodecError::InputTooLarge;
    // The stream is built in a buffer of its longest possible size and copied out once.
    std::array<std::uint8_t, runRefPackedBound(kWorkingLimit)> out;
    const std::int32_t length = encodeRunRef(search, block.unpacked.data(), size, out.data());
    // Input within the limit can still pack to more than it, since literals cost an extra byte for
    // every 128.
    if (length > kWorkingLimit) return CodecError::PackedTooLarge;
    block.packed.assign(out.data(), out.data() + length);
    return CodecError::None;
}

}  // namespace

CodecError packRunRef(const RomImage& rom, RomBlock& block, std::int32_t dictionaryBase, std::int32_t size,
                      MatchIndexCache* cache) {
    const DictionarySearch search(rom, dictionaryBase, runRefWindowLength(dictionaryBase), cache);
    return packRunRefThrough(search, block, size);
}

CodecError packRunRefWithIndex(const RomImage& rom, RomBlock& block, std::int32_t dictionaryBase, std::int32_t size,
                               const MatchIndex* index) {
    const std::int32_t windowLength = runRefWindowLength(dictionaryBase);
    // Offsets found through an index count from its own base, so it must have been built for this
    // very window.
    assert(index == nullptr || index->covers(dictionaryBase, windowLength));
    const DictionarySearch search(rom, dictionaryBase, windowLength, index);
    return packRunRefThrough(search, block, size);
}

CodecError packRunRefBytes(const RomImage& rom, std::span<const std::uint8_t> unpacked, std::int32_t dictionaryBase,
                           const MatchIndex* index, std::span<std::uint8_t> packed, std::int32_t& written) {
    // Compared as size_t, before the cast to 32 bits could cut a large size short.
    if (unpacked.size() > static_cast<std::size_t>(kWorkingLimit)) return CodecError::InputTooLarge;
    const auto size = static_cast<std::int32_t>(unpacked.size());
    assert(packed.size() >= static_cast<std::size_t>(runRefPackedBound(size)));
    const std::int32_t windowLength = runRefWindowLength(dictionaryBase);
    assert(index == nullptr || index->covers(dictionaryBase, windowLength));
    const DictionarySearch search(rom, dictionaryBase, windowLength, index);
    const std::int32_t length = encodeRunRef(search, unpacked.data(), size, packed.data());
    if (length > kWorkingLimit) return CodecError::PackedTooLarge;
    written = length;
    return CodecError::None;
}

}  // namespace zelm
