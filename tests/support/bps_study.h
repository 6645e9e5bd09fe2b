#pragma once
// What a BPS patch says about itself, read and checked without applying it:
// how the tests look at the patches the program writes.

#include <cstdint>
#include <span>

#include "patch/bps_patch.h"

namespace zelm::test {

struct BpsSummary {
    BpsError error = BpsError::None;
    std::uint64_t sourceSize = 0;
    std::uint64_t targetSize = 0;
    std::uint32_t sourceCrc = 0;
    std::uint32_t targetCrc = 0;
};
BpsSummary studyBpsPatch(std::span<const std::uint8_t> patch);

}  // namespace zelm::test
