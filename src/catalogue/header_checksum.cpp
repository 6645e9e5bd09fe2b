#include "catalogue/header_checksum.h"

#include <cstddef>
#include <cstring>

namespace zelm {
namespace {

std::uint16_t wordAt(const RomImage& rom, std::int32_t at) {
    return static_cast<std::uint16_t>(rom[at] | rom[at + 1] << 8);
}

void putWord(RomImage& rom, std::int32_t at, std::uint16_t value) {
    rom[at] = static_cast<std::uint8_t>(value & 0xFF);
    rom[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The sum of every byte. Eight bytes at a time go into four 16-bit lanes of
// one word (two bytes each); a run of 128 words cannot overflow a lane
// (128 * 2 * 255 = 65280), and the lanes go into the total after each run.
std::uint32_t byteSum(std::span<const std::uint8_t> bytes) {
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
    constexpr std::size_t kWordsPerRun = 128;
    constexpr std::size_t kRunBytes = 8 * kWordsPerRun;
    std::uint32_t sum = 0;
    std::size_t at = 0;
    for (; at + kRunBytes <= bytes.size(); at += kRunBytes) {
        std::uint64_t lanes = 0;
        for (std::size_t k = 0; k < kWordsPerRun; ++k) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at + 8 * k, sizeof word);
            lanes += (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
        }
        sum += static_cast<std::uint32_t>((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) +
                                          (lanes >> 48));
    }
    for (; at < bytes.size(); ++at) sum += bytes[at];
    return sum;
}

}  // namespace

std::uint16_t headerChecksumOf(std::span<const std::uint8_t> image) {
    std::uint32_t sum = byteSum(image);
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
