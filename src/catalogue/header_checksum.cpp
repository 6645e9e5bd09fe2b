#include "catalogue/header_checksum.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelm {
namespace {

std::uint16_t wordAt(const RomImage& rom, std::int32_t at) {
    return static_cast<std::uint16_t>(rom[at] | rom[at + 1] << 8);
}

void putWord(RomImage& rom, std::int32_t at, std::uint16_t value) {
    rom[at] = static_cast<std::uint8_t>(value & 0xFF);
    rom[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The sum of every byte. With SSE2 (every x86-64 processor has it) each
// 16 bytes go into two 64-bit lanes in one instruction, which keeps up with
// the memory; elsewhere eight bytes at a time go into four 16-bit lanes of
// one word (two bytes each); a run of 128 words cannot overflow a lane
// (128 * 2 * 255 = 65280), and the lanes go into the total after each run.
std::uint32_t byteSum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    constexpr std::size_t kBlockBytes = 64;
    const __m128i zero = _mm_setzero_si128();
    __m128i lanes = zero;
    for (; at + kBlockBytes <= bytes.size(); at += kBlockBytes) {
        const auto* block = reinterpret_cast<const __m128i*>(bytes.data() + at);
        const __m128i first = _mm_add_epi64(_mm_sad_epu8(_mm_loadu_si128(block), zero),
                                            _mm_sad_epu8(_mm_loadu_si128(block + 1), zero));
        const __m128i second = _mm_add_epi64(_mm_sad_epu8(_mm_loadu_si128(block + 2), zero),
                                             _mm_sad_epu8(_mm_loadu_si128(block + 3), zero));
        lanes = _mm_add_epi64(lanes, _mm_add_epi64(first, second));
    }
    std::uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), lanes);
    sum = static_cast<std::uint32_t>(halves[0] + halves[1]);
#else
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
    constexpr std::size_t kWordsPerRun = 128;
    constexpr std::size_t kRunBytes = 8 * kWordsPerRun;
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
#endif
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
