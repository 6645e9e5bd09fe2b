#include "catalogue/header_checksum.h"

namespace zelm {
namespace {

std::uint16_t wordAt(const RomImage& rom, std::int32_t at) {
    return static_cast<std::uint16_t>(rom[at] | rom[at + 1] << 8);
}

void putWord(RomImage& rom, std::int32_t at, std::uint16_t value) {
    rom[at] = static_cast<std::uint8_t>(value & 0xFF);
    rom[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::uint16_t headerChecksumOf(std::span<const std::uint8_t> image) {
    std::uint32_t sum = 0;
    for (const std::uint8_t byte : image) sum += byte;
    // The two words count as FF FF 00 00 whatever they hold.
    if (image.size() >= static_cast<std::size_t>(kChecksumOffset + 2)) {
        for (std::int32_t at = kChecksumComplementOffset; at < kChecksumOffset + 2; ++at) {
            sum -= image[static_cast<std::size_t>(at)];
        }
        sum += 0xFF + 0xFF;
    }
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

void writeHeaderChecksum(RomImage& rom) {
    const std::uint16_t checksum = headerChecksumOf(rom.bytes());
    putWord(rom, kChecksumComplementOffset, static_cast<std::uint16_t>(checksum ^ 0xFFFF));
    putWord(rom, kChecksumOffset, checksum);
}

HeaderChecksum readHeaderChecksum(const RomImage& rom) {
    return HeaderChecksum{wordAt(rom, kChecksumOffset), wordAt(rom, kChecksumComplementOffset),
                          headerChecksumOf(rom.bytes())};
}

}  // namespace zelm
