#pragma once
// The CP932 table every conversion uses, on every platform. Its rows are
// generated at build time from the build machine's converter, so a program
// built anywhere reads and writes the same bytes.

#include <cstdint>
#include <span>

namespace zelm {

struct Cp932Pair {
    std::uint32_t from;
    std::uint32_t to;
};

// {CP932 code, Unicode code point}, ordered by code. A code below 0x100 is one
// byte; above, the lead byte is the high one.
std::span<const Cp932Pair> cp932Decoding();
// {Unicode code point, CP932 code}, ordered by code point; the code is
// kNoBytes for a character the converter drops.
inline constexpr std::uint32_t kNoBytes = 0xFFFFFFFF;
std::span<const Cp932Pair> cp932Encoding();

}  // namespace zelm
