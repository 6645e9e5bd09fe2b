#pragma once
// The flag-group form of unit graphics, message texts and event data: groups
// of one flag byte (bit 7 first; 1 = literal byte, 0 = reference) and up to
// eight items. `lengthBits` (3 or 4) splits a reference's 16 bits into length
// and offset. An optional 2-byte header holds the unpacked size, low byte first.

#include <cstdint>
#include <span>
#include <vector>

#include "codec/codec_error.h"
#include "codec/match_index.h"
#include "base/rom_block.h"
#include "base/rom_image.h"

namespace zelm {

// The reference splits this codec takes.
constexpr bool flagGroupSupportsLengthBits(int lengthBits) { return lengthBits >= 1 && lengthBits <= 7; }

// The offset range a reference can name, and its longest length.
constexpr std::int32_t flagGroupOffsetRange(int lengthBits) { return 1 << (16 - lengthBits); }
constexpr std::int32_t flagGroupLongestReference(int lengthBits) { return (1 << lengthBits) + 2; }

// Decodes the stream at block.romOffset; a `size` of 0 reads it from the
// header first. On success `packed` holds every byte consumed (header included)
// and `unpacked` the unpacked bytes; nothing else changes. A negative size
// gives two empty buffers. On error the block is unchanged.
CodecError unpackFlagGroup(const RomImage& rom, RomBlock& block, std::int32_t dictionaryBase, std::int32_t size,
                           int lengthBits);

// unpackFlagGroup's decoding alone, for items decoded side by side: the
// unpacked bytes go to `unpacked`, whose memory is used as it is when it has
// room for them and flagGroupLongestReference more, and `consumed` tells how
// many bytes of the image from `romOffset` the stream took (the packed bytes).
// On error `unpacked` holds nothing of use.
CodecError unpackFlagGroupBytes(const RomImage& rom, std::int32_t romOffset, std::int32_t dictionaryBase,
                                std::int32_t size, int lengthBits, std::vector<std::uint8_t>& unpacked,
                                std::int32_t& consumed);

// Encodes the first `size` bytes of `unpacked` greedily and replaces `packed`,
// with the size header first when `withHeader`. With a cache the search goes
// through its index; the bytes are the same. On error the block is unchanged.
CodecError packFlagGroup(const RomImage& rom, RomBlock& block, std::int32_t dictionaryBase, std::int32_t size,
                         int lengthBits, bool withHeader, MatchIndexCache* cache = nullptr);

// The window a flag-group stream of `lengthBits` can reach from `dictionaryBase`.
std::int32_t flagGroupWindowLength(std::int32_t dictionaryBase, int lengthBits);
// The cache's index of that window as the image holds it now, or null without a cache.
const MatchIndex* flagGroupIndex(MatchIndexCache* cache, const RomImage& rom, std::int32_t dictionaryBase,
                                 int lengthBits);
// packFlagGroup through an index taken beforehand (flagGroupIndex; null: the
// reference finder), which it only reads: items of one image may be packed
// side by side while the image does not change. The bytes are the same.
CodecError packFlagGroupWithIndex(const RomImage& rom, RomBlock& block, std::int32_t dictionaryBase,
                                  std::int32_t size, int lengthBits, bool withHeader, const MatchIndex* index);

// The most bytes a flag-group stream of `size` unpacked bytes can take: all
// literals, a flag byte for every eight, after the header.
constexpr std::int32_t flagGroupPackedBound(std::int32_t size, bool withHeader) {
    return (withHeader ? 2 : 0) + size + (size + 7) / 8;
}

// packFlagGroupWithIndex's encoding alone, for items packed side by side into
// one buffer: encodes all of `unpacked` into the start of `packed`, which must
// hold flagGroupPackedBound bytes, and tells in `written` how many it took.
// On error `written` is unchanged and `packed` holds nothing of use.
CodecError packFlagGroupBytes(const RomImage& rom, std::span<const std::uint8_t> unpacked,
                              std::int32_t dictionaryBase, int lengthBits, bool withHeader, const MatchIndex* index,
                              std::span<std::uint8_t> packed, std::int32_t& written);

}  // namespace zelm
