#pragma once
// The dictionary search shared by both encoders: for the bytes at the
// encoder's position, the longest run of 3 or more bytes that also stands in
// the dictionary window. This is the reference search; MatchIndexCache gives
// the same answers faster and is tested against it.

#include <algorithm>
#include <cstdint>

#include "base/rom_image.h"

namespace zelm {

inline constexpr std::int32_t kBankSize = 0x8000;

// The window an encoding searches: `offsetRange` bytes from `dictionaryBase`,
// cut at the end of the 32 KB bank the dictionary starts in. A base outside the
// image has no window.
constexpr std::int32_t dictionaryWindowLength(std::int32_t dictionaryBase, std::int32_t offsetRange) {
    if (!RomImage::contains(dictionaryBase) || offsetRange <= 0) return 0;
    if (dictionaryBase / kBankSize == (dictionaryBase + offsetRange) / kBankSize) return offsetRange;
    return kBankSize - dictionaryBase % kBankSize;
}

// The part of a requested window that the search may read: it reads up to the
// byte before the window's last, so the window may reach one byte past the
// image's end but no further. A base outside the image leaves nothing.
constexpr std::int32_t readableWindowLength(std::int32_t dictionaryBase, std::int32_t windowLength) {
    if (!RomImage::contains(dictionaryBase)) return 0;
    return std::min(windowLength, RomImage::size() - dictionaryBase + 1);
}

// On return `matchLength` is the largest m, 3 <= m <= maxLength, for which the
// first m bytes of `source` stand at some offset d of the window with
// d + m < windowLength, and `matchOffset` is the lowest such d. Without such a
// match `matchLength` is 2 and `matchOffset` keeps its value. `source` must
// hold at least `maxLength` bytes; a `maxLength` below 3 finds nothing. The
// search reads no image byte outside the window or the image.
void findDictionaryMatch(const RomImage& rom, const std::uint8_t* source, std::int32_t dictionaryBase,
                         std::int32_t maxLength, std::int32_t windowLength, std::int32_t& matchOffset,
                         std::int32_t& matchLength);

}  // namespace zelm
