#pragma once
// Where the dictionaries of the game's two compression forms begin.

#include <cstdint>

namespace zelm {

inline constexpr std::int32_t kFaceDictionaryBase = 0x204345;     // faces, run-and-reference
inline constexpr std::int32_t kPaletteDictionaryBase = 0x24FB72;  // face palettes, run-and-reference
inline constexpr std::int32_t kUnitDictionaryBase = 0x208006;     // unit graphics, flag-group, lengthBits 4
inline constexpr std::int32_t kTextDictionaryBase = 0x10D402;     // message texts, flag-group, lengthBits 3
inline constexpr std::int32_t kEventDictionaryBase = 0x1F4C7F;    // event data, flag-group, lengthBits 3

// How the flag-group form splits a reference for each kind of data.
inline constexpr int kUnitLengthBits = 4;
inline constexpr int kTextLengthBits = 3;
inline constexpr int kEventLengthBits = 3;

}  // namespace zelm
