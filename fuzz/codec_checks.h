#pragma once
// What both decoder targets check. A decoder either refuses and leaves the
// record as it was, or fills it as promised: `unpacked` of the size asked for,
// `packed` the very bytes it read. The decoded bytes then pack again, through
// the reference search and through a long-lived index cache alike, into a
// stream no longer than the codec's bound, and that stream decodes back to
// the same bytes.

#include <cstdint>
#include <functional>

#include "base/messages.h"
#include "codec/codec_error.h"
#include "codec/match_index.h"
#include "decoder_case.h"
#include "base/rom_block.h"
#include "base/rom_image.h"

namespace zelm::fuzz {

struct CodecForm {
    // Decodes at block.romOffset; `size` as the codec takes it.
    std::function<CodecError(const RomImage&, RomBlock&, std::int32_t base, std::int32_t size)> unpack;
    // The size a successful decode must give for a requested size and the stream at `offset`.
    std::function<std::int32_t(const RomImage&, std::int32_t offset, std::int32_t size)> expectedSize;
    // Packs all of block.unpacked.
    std::function<CodecError(const RomImage&, RomBlock&, std::int32_t base, MatchIndexCache*)> pack;
    // Decodes a stream made by `pack` at block.romOffset.
    std::function<CodecError(const RomImage&, RomBlock&, std::int32_t base, std::int32_t unpackedSize)> unpackPacked;
    // The longest stream `pack` may make from n bytes.
    std::function<std::int32_t(std::int32_t n)> packedBound;
};

inline RomBlock sentinelBlock(std::int32_t romOffset) {
    RomBlock block;
    block.packed = {0xDE, 0xAD};
    block.unpacked = {0xBE, 0xEF, 0x01};
    block.romOffset = romOffset;
    block.serial = 77;
    block.index = 5;
    block.placed = 3;
    return block;
}

// Where a re-packed stream is put: well away from any window of the dictionary.
inline std::int32_t scratchOffset(std::int32_t dictionaryBase) {
    return dictionaryBase >= 0x200000 && dictionaryBase < kRomSize ? 0x100000 : 0x300000;
}

inline void checkDecoder(RomImage& rom, MatchIndexCache& cache, const DecoderCase& input, const CodecForm& form) {
    ImagePatcher patcher(rom);
    const std::int32_t base = input.dictionaryBase();
    const std::int32_t offset = input.streamOffset();
    patcher.write(base, input.dictionary);
    patcher.write(offset, input.stream);

    const RomBlock before = sentinelBlock(offset);
    RomBlock block = before;
    const CodecError error = form.unpack(rom, block, base, input.size);
    if (error != CodecError::None) {
        require(block == before, "a refused decode changed the record");
        require(!messageText(codecErrorMessage(error), Language::English).empty(), "a refusal without a text");
        return;
    }
    require(block.romOffset == before.romOffset && block.serial == before.serial && block.index == before.index &&
                block.placed == before.placed,
            "a decode changed more than the two buffers");
    require(block.unpackedSize() == form.expectedSize(rom, offset, input.size), "decoded size differs");
    require(block.packedSize() <= 4096 && block.unpackedSize() <= 4096, "decode beyond the working limit");
    if (!block.packed.empty()) {  // nothing is read for an empty item, wherever it lies
        require(RomImage::contains(offset, block.packedSize()), "packed bytes outside the image");
        require(std::equal(block.packed.begin(), block.packed.end(), rom.data() + offset),
                "packed is not the bytes read");
    }

    RomBlock plain = block;
    RomBlock indexed = block;
    const CodecError plainError = form.pack(rom, plain, base, nullptr);
    const CodecError indexedError = form.pack(rom, indexed, base, &cache);
    require(plainError == indexedError && plain == indexed, "the index cache packs differently");
    if (plainError != CodecError::None) {
        require(plain.packed == block.packed, "a refused pack changed the record");
        return;
    }
    require(plain.unpacked == block.unpacked, "packing changed the unpacked bytes");
    require(plain.packedSize() <= form.packedBound(block.unpackedSize()), "packed stream over its bound");

    const std::int32_t scratch = scratchOffset(base);
    patcher.write(scratch, plain.packed);
    RomBlock again = sentinelBlock(scratch);
    const CodecError againError = form.unpackPacked(rom, again, base, block.unpackedSize());
    require(againError == CodecError::None, "a packed stream does not decode");
    require(again.unpacked == block.unpacked, "a packed stream decodes to other bytes");
    require(again.packed == plain.packed, "decoding a packed stream reads a different length");
}

}  // namespace zelm::fuzz
