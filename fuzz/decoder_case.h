#pragma once
// The input of the decoder targets: where the stream and the dictionary lie,
// the size asked for, and their bytes. The placements reach the known
// dictionaries, both ends of the image and any 32-bit offset at all.
//
//   u8  mode        bit 0: lengthBits 4 (else 3); bit 1: re-pack without a header;
//                   bits 2-3: dictionary placement; bits 4-5: stream placement
//   u32 dictionary  placement value
//   u32 stream      placement value
//   u16 size        as a signed 16-bit number
//   u16 streamLength
//   stream bytes, then dictionary bytes (the rest)

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "codec/dictionaries.h"
#include "fuzz_support.h"

namespace zelm::fuzz {

enum class Placement : std::uint8_t { Known = 0, NearEnd = 1, NearStart = 2, Raw = 3 };

inline constexpr std::array<std::int32_t, 5> kKnownDictionaries = {
    kFaceDictionaryBase, kPaletteDictionaryBase, kUnitDictionaryBase, kTextDictionaryBase, kEventDictionaryBase};
inline constexpr std::int32_t kKnownStreamArea = 0x300000;

inline std::int32_t placeDictionary(Placement placement, std::uint32_t value) {
    switch (placement) {
        case Placement::Known: return kKnownDictionaries[value % kKnownDictionaries.size()];
        case Placement::NearEnd: return kRomSize - 1 - static_cast<std::int32_t>(value % 0x2000);
        case Placement::NearStart: return static_cast<std::int32_t>(value % 0x2000) - 16;
        case Placement::Raw: break;
    }
    return static_cast<std::int32_t>(value);
}

inline std::int32_t placeStream(Placement placement, std::uint32_t value) {
    if (placement == Placement::Known) return kKnownStreamArea + static_cast<std::int32_t>(value % 0x10000);
    return placeDictionary(placement, value);
}

struct DecoderCase {
    int lengthBits = 3;
    bool repackWithoutHeader = false;
    Placement dictionaryPlacement = Placement::Known;
    Placement streamPlacement = Placement::Known;
    std::uint32_t dictionaryValue = 0;
    std::uint32_t streamValue = 0;
    std::int16_t size = 0;
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> dictionary;

    std::int32_t dictionaryBase() const { return placeDictionary(dictionaryPlacement, dictionaryValue); }
    std::int32_t streamOffset() const { return placeStream(streamPlacement, streamValue); }

    static DecoderCase parse(std::span<const std::uint8_t> data) {
        InputReader in(data);
        DecoderCase c;
        const std::uint8_t mode = in.u8();
        c.lengthBits = (mode & 1) ? 4 : 3;
        c.repackWithoutHeader = (mode & 2) != 0;
        c.dictionaryPlacement = static_cast<Placement>((mode >> 2) & 3);
        c.streamPlacement = static_cast<Placement>((mode >> 4) & 3);
        c.dictionaryValue = in.u32();
        c.streamValue = in.u32();
        c.size = static_cast<std::int16_t>(in.u16());
        const auto stream = in.take(in.u16());
        c.stream.assign(stream.begin(), stream.end());
        const auto dictionary = in.rest();
        c.dictionary.assign(dictionary.begin(), dictionary.end());
        return c;
    }

    std::vector<std::uint8_t> serialize() const {
        InputWriter out;
        out.u8(static_cast<std::uint8_t>((lengthBits == 4 ? 1 : 0) | (repackWithoutHeader ? 2 : 0) |
                                         static_cast<unsigned>(dictionaryPlacement) << 2 |
                                         static_cast<unsigned>(streamPlacement) << 4));
        out.u32(dictionaryValue);
        out.u32(streamValue);
        out.u16(static_cast<std::uint16_t>(size));
        out.u16(static_cast<std::uint16_t>(stream.size()));
        out.bytes(stream);
        out.bytes(dictionary);
        return std::move(out.result());
    }
};

}  // namespace zelm::fuzz
