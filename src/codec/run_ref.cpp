/*
 * Decodes a run-and-reference stream token by token into an UnpackedWriter and hands block, reader
 * and writer to finishUnpacking only once the loop has ended without an error. The two functions
 * after the decoder fix the window that packing searches, so an index taken beforehand covers the
 * same window as the search that later uses it.
 */
#include "codec/run_ref.h"

#include <algorithm>
#include <vector>

#include "codec/codec_io.h"

namespace zelm {

using codec_detail::StreamReader;
using codec_detail::UnpackedWriter;
using codec_detail::copyReference;
using codec_detail::finishUnpacking;

CodecError unpackRunRef(const RomImage& rom, RomBlock& block, std::int32_t dictionaryBase, std::int32_t size) {
    if (size > kWorkingLimit) return CodecError::UnpackedTooLarge;
    StreamReader stream(rom, block.romOffset);
    UnpackedWriter unpacked(size, std::max(kRunRefLongestRun, kRunRefLongestReference));
    // The whole-token test lets a last token run past `size`.
    while (unpacked.wantsMore()) {
        std::uint8_t token = 0;
        if (const CodecError error = stream.next(token); error != CodecError::None) return error;
        if (token >= 0x80) {
            // A run is never empty: 0x80 gives 1 literal and 0xFF gives 128.
            const int runLength = token - 0x7F;
            for (int i = 0; i < runLength; ++i) {
                std::uint8_t literal = 0;
                if (const CodecError error = stream.next(literal); error != CodecError::None) return error;
                unpacked.put(literal);
            }
        } else {
            // A first byte below 0x80 has at most 7 in its upper four bits, so a reference ends at
            // 7 + 3 = 10 bytes.
            if (const CodecError error = copyReference(stream, unpacked, rom, dictionaryBase, token, 4);
                error != CodecError::None) {
                return error;
            }
        }
    }
    return finishUnpacking(block, stream, unpacked);
}

std::int32_t runRefWindowLength(std::int32_t dictionaryBase) {
    return dictionaryWindowLength(dictionaryBase, kRunRefOffsetRange);
}

const MatchIndex* runRefIndex(MatchIndexCache* cache, const RomImage& rom, std::int32_t dictionaryBase) {
    if (cache == nullptr) return nullptr;
    return &cache->indexFor(rom, dictionaryBase, runRefWindowLength(dictionaryBase));
}

}  // namespace zelm
