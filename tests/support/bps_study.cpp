/*
 * Reads the header and the checksum footer of a BPS patch and reports what they say, without
 * running its actions. Size, mark and the patch's own checksum are tested before the header
 * numbers are decoded. The first failure ends the study with its error set.
 */
#include "support/bps_study.h"

#include <algorithm>

namespace zelm::test {
namespace {

// Seven bits a byte, lowest first; the byte with the top bit set is the last. Adding shift for
// each further byte leaves no number two spellings: FF is 127, and 00 80 is 0 + 128 + 0 = 128. A
// ninth byte without the end bit fails.
bool getVarint(std::span<const std::uint8_t> in, std::size_t& at, std::size_t end, std::uint64_t& value) {
    value = 0;
    std::uint64_t shift = 1;
    while (at < end) {
        const std::uint8_t byte = in[at++];
        value += (byte & 0x7F) * shift;
        if (byte & 0x80) return true;
        shift <<= 7;
        value += shift;
        if (shift > (1ull << 56)) return false;
    }
    return false;
}

std::uint32_t readLe32(std::span<const std::uint8_t> in, std::size_t at) {
    return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
           static_cast<std::uint32_t>(in[at + 2]) << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}

}  // namespace

BpsSummary studyBpsPatch(std::span<const std::uint8_t> patch) {
    BpsSummary summary;
    // The mark, three numbers of at least one byte and three checksums: 19 bytes, so the reads
    // below stay inside.
    if (patch.size() < 4 + 3 + 12) {
        summary.error = BpsError::TooShort;
        return summary;
    }
    if (!std::equal(patch.begin(), patch.begin() + 4, "BPS1")) {
        summary.error = BpsError::BadMark;
        return summary;
    }
    const std::size_t footer = patch.size() - 12;
    if (crc32Of(patch.first(patch.size() - 4)) != readLe32(patch, patch.size() - 4)) {
        summary.error = BpsError::BadChecksum;
        return summary;
    }
    std::size_t at = 4;
    std::uint64_t metadata = 0;
    if (!getVarint(patch, at, footer, summary.sourceSize) || !getVarint(patch, at, footer, summary.targetSize) ||
        !getVarint(patch, at, footer, metadata)) {
        summary.error = BpsError::BadAction;
        return summary;
    }
    summary.sourceCrc = readLe32(patch, footer);
    summary.targetCrc = readLe32(patch, footer + 4);
    return summary;
}

}  // namespace zelm::test
