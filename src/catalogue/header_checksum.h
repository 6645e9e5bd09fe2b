#pragma once
// The internal header's checksum: the word at 0x7FDE is the sum of every byte
// of the image, and the word at 0x7FDC its complement. Emulators and flash
// carts check it, so a save keeps it true for the bytes it writes.

#include <cstdint>
#include <span>

#include "base/rom_image.h"

namespace zelm {

inline constexpr std::int32_t kChecksumComplementOffset = 0x7FDC;  // little-endian word
inline constexpr std::int32_t kChecksumOffset = 0x7FDE;            // little-endian word

// The checksum an image of 4 MB should carry: the low 16 bits of the sum of
// all its bytes, taken with the complement and checksum words read as
// FF FF 00 00, so that writing them does not change the sum.
std::uint16_t headerChecksumOf(std::span<const std::uint8_t> image);

// Writes the checksum of `rom` and its complement into the header.
void writeHeaderChecksum(RomImage& rom);

struct HeaderChecksum {
    std::uint16_t stored = 0;      // the word at 0x7FDE
    std::uint16_t complement = 0;  // the word at 0x7FDC
    std::uint16_t computed = 0;    // what the bytes sum to
    bool holds() const { return stored == computed && (complement ^ stored) == 0xFFFF; }
};

HeaderChecksum readHeaderChecksum(const RomImage& rom);

}  // namespace zelm
