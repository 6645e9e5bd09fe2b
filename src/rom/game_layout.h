#pragma once
// Tables and areas of the game's image that the program reads (and some
// commands write straight into) but that a save does not re-lay. The areas a
// save writes are in rom/save_layout.h.

#include <cstdint>

namespace zelm {

inline constexpr std::int32_t kEventPointerTable = 0x20CD80;  // 426 LoROM pointers
inline constexpr std::int32_t kUnitPaletteOffset = 0xDA0D0;   // 256 colours; the first 128 are the shared ones
inline constexpr std::int32_t kUnitPaletteBytes = 512;
inline constexpr std::int32_t kUncompressedGraphicsBegin = 0x1B8000;  // unit graphics kept unpacked
inline constexpr std::int32_t kUncompressedGraphicsEnd = 0x1E5600;

}  // namespace zelm
