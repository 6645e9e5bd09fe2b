#include "codec/flag_group.h"

#include <cassert>
#include <cstring>
#include <utility>
#include <vector>

#include "codec/codec_io.h"

namespace zelm {

using codec_detail::StreamReader;
using codec_detail::UnpackedWriter;
using codec_detail::copyReference;
using codec_detail::finishUnpacking;

namespace {

// Reads the size header when `size` is 0; the size to decode, or an error.
CodecError sizeToDecode(StreamReader& stream, std::int32_t& size) {
    if (size > kWorkingLimit) return CodecError::UnpackedTooLarge;
    if (size == 0) {
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        if (const CodecError error = stream.next(low); error != CodecError::None) return error;
        if (const CodecError error = stream.next(high); error != CodecError::None) return error;
        size = low + 256 * high;
        if (size > kWorkingLimit) return CodecError::UnpackedTooLarge;
    }
    return CodecError::None;
}

// The groups of a stream after its header, until `unpacked` has its size.
CodecError decodeGroups(const RomImage& rom, StreamReader& stream, UnpackedWriter& unpacked,
                        std::int32_t dictionaryBase, int lengthBits) {
    const int offsetBits = 8 - lengthBits;
    // The size is tested after every item, so decoding may stop mid-group and a
    // last reference may run past it.
    // A group is its flag byte and at most two bytes for each of its eight
    // items: where the stream holds that many, the group is decoded in a loop
    // of its own that keeps everything in local variables.
    constexpr std::int32_t kLongestGroup = 1 + 8 * 2;
    constexpr std::int32_t kCopyBlock = 16;  // references are copied in blocks of this where there is room
    while (unpacked.wantsMore()) {
        if (stream.holds(kLongestGroup)) {
            const std::uint8_t* const from = stream.here();
            const std::uint8_t* in = from;
            std::uint8_t* const out = unpacked.buffer();
            const std::int32_t wanted = unpacked.size();
            const std::int32_t room = unpacked.room();
            std::int32_t produced = unpacked.produced();
            CodecError error = CodecError::None;
            const std::uint8_t flags = *in++;
            for (int bit = 7; bit >= 0 && produced < wanted; --bit) {
                const std::uint8_t first = *in++;
                if ((flags >> bit) & 1) {
                    out[produced++] = first;
                    continue;
                }
                const std::uint8_t second = *in++;
                const std::int32_t length = (first >> offsetBits) + 3;
                const std::int64_t source =
                    std::int64_t{dictionaryBase} + (((first & ((1 << offsetBits) - 1)) << 8) + second);
                if (!RomImage::contains(source, length)) {
                    error = CodecError::ReferenceOutsideImage;
                    break;
                }
                const std::uint8_t* const bytes = rom.data() + source;
                // The bytes past `length` are written over by the next steps
                // or cut off at the end.
                if (length <= kCopyBlock && produced + kCopyBlock <= room && RomImage::contains(source, kCopyBlock)) {
                    std::memcpy(out + produced, bytes, kCopyBlock);
                } else {
                    for (std::int32_t k = 0; k < length; ++k) out[produced + k] = bytes[k];
                }
                produced += length;
            }
            if (error != CodecError::None) return error;
            stream.skip(static_cast<std::int32_t>(in - from));
            unpacked.setProduced(produced);
            continue;
        }
        std::uint8_t flags = 0;
        if (const CodecError error = stream.next(flags); error != CodecError::None) return error;
        for (int bit = 7; bit >= 0 && unpacked.wantsMore(); --bit) {
            std::uint8_t first = 0;
            if (const CodecError error = stream.next(first); error != CodecError::None) return error;
            if ((flags >> bit) & 1) {
                unpacked.put(first);
                continue;
            }
            if (const CodecError error = copyReference(stream, unpacked, rom, dictionaryBase, first, offsetBits);
                error != CodecError::None) {
                return error;
            }
        }
    }
    return CodecError::None;
}

}  // namespace

CodecError unpackFlagGroup(const RomImage& rom, RomBlock& block, std::int32_t dictionaryBase, std::int32_t size,
                           int lengthBits) {
    assert(flagGroupSupportsLengthBits(lengthBits));
    StreamReader stream(rom, block.romOffset);
    if (const CodecError error = sizeToDecode(stream, size); error != CodecError::None) return error;
    UnpackedWriter unpacked(size, flagGroupLongestReference(lengthBits));
    if (const CodecError error = decodeGroups(rom, stream, unpacked, dictionaryBase, lengthBits);
        error != CodecError::None) {
        return error;
    }
    return finishUnpacking(block, stream, unpacked);
}

CodecError unpackFlagGroupBytes(const RomImage& rom, std::int32_t romOffset, std::int32_t dictionaryBase,
                                std::int32_t size, int lengthBits, std::vector<std::uint8_t>& unpacked,
                                std::int32_t& consumed) {
    assert(flagGroupSupportsLengthBits(lengthBits));
    StreamReader stream(rom, romOffset);
    if (const CodecError error = sizeToDecode(stream, size); error != CodecError::None) return error;
    UnpackedWriter writer(size, flagGroupLongestReference(lengthBits), std::move(unpacked));
    const CodecError error = decodeGroups(rom, stream, writer, dictionaryBase, lengthBits);
    unpacked = writer.take();
    consumed = stream.consumedCount();
    return error;
}

std::int32_t flagGroupWindowLength(std::int32_t dictionaryBase, int lengthBits) {
    return dictionaryWindowLength(dictionaryBase, flagGroupOffsetRange(lengthBits));
}

const MatchIndex* flagGroupIndex(MatchIndexCache* cache, const RomImage& rom, std::int32_t dictionaryBase,
                                 int lengthBits) {
    if (cache == nullptr) return nullptr;
    return &cache->indexFor(rom, dictionaryBase, flagGroupWindowLength(dictionaryBase, lengthBits));
}

}  // namespace zelm
