#pragma once
// The run-and-reference form of faces and face palettes: literal runs of 1 to
// 128 bytes (first byte 0x80 + n - 1) and two-byte references of 3 to 10
// dictionary bytes at offsets 0 to 4095. No header, no end mark.

#include <cstdint>
#include <span>

#include "codec/codec_error.h"
#include "codec/match_index.h"
#include "base/rom_block.h"
#include "base/rom_image.h"

namespace zelm {

inline constexpr std::int32_t kRunRefOffsetRange = 4096;
inline constexpr std::int32_t kRunRefLongestReference = 10;
inline constexpr std::int32_t kRunRefLongestRun = 128;

// Decodes `size` bytes from the stream at block.romOffset. On success `packed`
// holds every stream byte consumed (a last reference may overrun `size`) and
// `unpacked` the first `size` bytes; nothing else changes. A size of 0 or less
// gives two empty buffers. On error the block is unchanged.
CodecError unpackRunRef(const RomImage& rom, RomBlock& block, std::int32_t dictionaryBase, std::int32_t size);

// Encodes the first `size` bytes of `unpacked` greedily and replaces `packed`.
// With a cache the search goes through its index; the bytes are the same.
// On error the block is unchanged.
CodecError packRunRef(const RomImage& rom, RomBlock& block, std::int32_t dictionaryBase, std::int32_t size,
                      MatchIndexCache* cache = nullptr);

// The window a run-and-reference stream can reach from `dictionaryBase`.
std::int32_t runRefWindowLength(std::int32_t dictionaryBase);
// The cache's index of that window as the image holds it now, or null without a cache.
const MatchIndex* runRefIndex(MatchIndexCache* cache, const RomImage& rom, std::int32_t dictionaryBase);
// packRunRef through an index taken beforehand (runRefIndex; null: the
// reference finder), which it only reads: items of one image may be packed
// side by side while the image does not change. The bytes are the same.
CodecError packRunRefWithIndex(const RomImage& rom, RomBlock& block, std::int32_t dictionaryBase, std::int32_t size,
                               const MatchIndex* index);

// The most bytes a run-and-reference stream of `size` unpacked bytes can
// take: all literals, a run byte for every 128 (a run cut short by a
// reference costs no more than the bytes the reference stands for).
constexpr std::int32_t runRefPackedBound(std::int32_t size) {
    return size + (size + kRunRefLongestRun - 1) / kRunRefLongestRun;
}

// packRunRefWithIndex's encoding alone, for items packed side by side into one
// buffer: encodes all of `unpacked` into the start of `packed`, which must
// hold runRefPackedBound bytes, and tells in `written` how many it took. On
// error `written` is unchanged and `packed` holds nothing of use.
CodecError packRunRefBytes(const RomImage& rom, std::span<const std::uint8_t> unpacked, std::int32_t dictionaryBase,
                           const MatchIndex* index, std::span<std::uint8_t> packed, std::int32_t& written);

}  // namespace zelm
