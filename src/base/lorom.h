#pragma once
// The one place for the game's pointer forms: 3-byte LoROM pointers (lo, hi,
// bank) and 2-byte pointers that add a base fixed per table.

#include <cstdint>

#include "base/rom_image.h"

namespace zelm {

struct LoromPointer {
    std::uint8_t lo = 0;
    std::uint8_t hi = 0;
    std::uint8_t bank = 0;
    bool operator==(const LoromPointer&) const = default;
};

// offset = ((bank - 0x81) * 128 + hi) * 256 + lo. May be negative or past the
// image for pointers that do not address it; callers check with
// RomImage::contains.
constexpr std::int32_t loromToOffset(LoromPointer p) {
    return ((static_cast<std::int32_t>(p.bank) - 0x81) * 128 + p.hi) * 256 + p.lo;
}

// For offsets 0 to 0x3FFFFF the bank is 0x80 to 0xFF and hi 0x80 to 0xFF.
constexpr LoromPointer offsetToLorom(std::int32_t offset) {
    return LoromPointer{static_cast<std::uint8_t>(offset & 0xFF),
                        static_cast<std::uint8_t>(((offset >> 8) & 0x7F) + 0x80),
                        static_cast<std::uint8_t>((offset >> 15) + 0x80)};
}

// Pointer table access. The caller makes sure the pointer's own bytes lie in
// the image (the tables stand at fixed offsets well inside it).
inline LoromPointer readLoromPointer(const RomImage& rom, std::int32_t at) {
    return LoromPointer{rom[at], rom[at + 1], rom[at + 2]};
}
inline void writeLoromPointer(RomImage& rom, std::int32_t at, LoromPointer p) {
    rom[at] = p.lo;
    rom[at + 1] = p.hi;
    rom[at + 2] = p.bank;
}
inline std::int32_t readShortPointer(const RomImage& rom, std::int32_t at, std::int32_t base) {
    return base + rom[at + 1] * 256 + rom[at];
}
inline void writeShortPointer(RomImage& rom, std::int32_t at, std::int32_t base, std::int32_t offset) {
    const std::int32_t value = offset - base;
    rom[at] = static_cast<std::uint8_t>(value & 0xFF);
    rom[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace zelm
