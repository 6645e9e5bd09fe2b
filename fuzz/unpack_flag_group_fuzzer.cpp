// The flag-group decoder on arbitrary streams, dictionaries and size headers,
// and its encoder, with and without the header, on whatever it accepted.

#include <algorithm>

#include "codec/flag_group.h"
#include "codec_checks.h"

namespace {

using namespace zelm;

fuzz::CodecForm flagGroupForm(int lengthBits, bool withHeader) {
    return fuzz::CodecForm{
        .unpack = [lengthBits](const RomImage& rom, RomBlock& block, std::int32_t base,
                               std::int32_t size) { return unpackFlagGroup(rom, block, base, size, lengthBits); },
        .expectedSize = [](const RomImage& rom, std::int32_t offset, std::int32_t size) {
            if (size != 0) return std::max(size, 0);
            return std::int32_t{rom[offset]} + 256 * rom[offset + 1];  // only asked after a successful decode
        },
        .pack = [lengthBits, withHeader](const RomImage& rom, RomBlock& block, std::int32_t base,
                                         MatchIndexCache* cache) {
            return packFlagGroup(rom, block, base, block.unpackedSize(), lengthBits, withHeader, cache);
        },
        .unpackPacked = [lengthBits, withHeader](const RomImage& rom, RomBlock& block, std::int32_t base,
                                                 std::int32_t size) {
            // Without a header a size of 0 would mean "read the header"; an
            // empty stream stands for nothing then.
            if (!withHeader && size == 0) {
                block.packed.clear();
                block.unpacked.clear();
                return CodecError::None;
            }
            return unpackFlagGroup(rom, block, base, withHeader ? 0 : size, lengthBits);
        },
        .packedBound = [withHeader](std::int32_t n) { return n + (n + 7) / 8 + (withHeader ? 2 : 0); },
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static RomImage rom;
    static MatchIndexCache cache;
    const auto input = fuzz::DecoderCase::parse({data, size});
    fuzz::checkDecoder(rom, cache, input, flagGroupForm(input.lengthBits, !input.repackWithoutHeader));
    return 0;
}
