// The run-and-reference decoder on arbitrary streams and dictionaries, and
// its encoder on whatever the decoder accepted.

#include <algorithm>

#include "codec/run_ref.h"
#include "codec_checks.h"

namespace {

using namespace zelm;

const fuzz::CodecForm& runRefForm() {
    // Built on the first call and then shared by every run, which works because no lambda captures
    // anything. A negative size counts as 0 expected bytes. The packed form of n bytes may take n
    // + n / 128 + 1 bytes: 300 bytes allow 300 + 2 + 1 = 303.
    static const fuzz::CodecForm form{
        .unpack = [](const RomImage& rom, RomBlock& block, std::int32_t base,
                     std::int32_t size) { return unpackRunRef(rom, block, base, size); },
        .expectedSize = [](const RomImage&, std::int32_t, std::int32_t size) { return std::max(size, 0); },
        .pack = [](const RomImage& rom, RomBlock& block, std::int32_t base,
                   MatchIndexCache* cache) { return packRunRef(rom, block, base, block.unpackedSize(), cache); },
        .unpackPacked = [](const RomImage& rom, RomBlock& block, std::int32_t base,
                           std::int32_t size) { return unpackRunRef(rom, block, base, size); },
        .packedBound = [](std::int32_t n) { return n + n / 128 + 1; },
    };
    return form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Both objects outlive a single input: every run hands checkDecoder the same image and cache
    // instead of building new ones.
    static RomImage rom;
    static MatchIndexCache cache;
    fuzz::checkDecoder(rom, cache, fuzz::DecoderCase::parse({data, size}), runRefForm());
    return 0;
}
