#include "codec/match_finder.h"

#include <array>

namespace zelm {

// Right-to-left comparison with a bad-character skip: after a difference the
// candidate offset moves so that the rightmost occurrence of the dictionary
// byte in the pattern lines up with it. A found match grows the pattern by one
// byte and tries it again at the same offset, so the offset only grows.
void findDictionaryMatch(const RomImage& rom, const std::uint8_t* source, std::int32_t dictionaryBase,
                         std::int32_t maxLength, std::int32_t windowLength, std::int32_t& matchOffset,
                         std::int32_t& matchLength) {
    matchLength = 2;
    if (maxLength < 3) return;  // the pattern's first three bytes must be there to read
    windowLength = readableWindowLength(dictionaryBase, windowLength);

    std::array<std::int32_t, 256> lastPosition{};
    for (std::int32_t k = 0; k < 3; ++k) lastPosition[source[k]] = k + 1;

    const std::uint8_t* dictionary = rom.data() + (windowLength > 0 ? dictionaryBase : 0);
    std::int32_t d = 0;
    std::int32_t m = 3;
    while (d + m < windowLength) {
        std::int32_t j = m - 1;
        while (j >= 0 && source[j] == dictionary[d + j]) --j;
        if (j >= 0) {
            const std::int32_t shift = j + 1 - lastPosition[dictionary[d + j]];
            // A negative shift means the byte occurs right of j; d + 1 cannot match then.
            d += shift >= 0 ? shift : 2;
            continue;
        }
        matchLength = m;
        matchOffset = d;
        if (m == maxLength) return;
        lastPosition[source[m]] = m + 1;
        ++m;
    }
}

}  // namespace zelm
