#pragma once
// A small BPS applier of the tests' own, written from the format's definition,
// to check the patches that the program writes.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zelm::test {

// The target, or nullopt when the patch is malformed or its checksums are wrong.
std::optional<std::vector<std::uint8_t>> applyBps(std::span<const std::uint8_t> source,
                                                  std::span<const std::uint8_t> patch);

}  // namespace zelm::test
