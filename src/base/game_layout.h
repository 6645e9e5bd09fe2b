#pragma once
// Tables and areas of the game's image that the program reads (and some
// commands write straight into) but that a save does not re-lay. The areas a
// save writes are in base/save_layout.h.

#include <cstdint>

namespace zelm {

inline constexpr std::int32_t kEventPointerTable = 0x20CD80;  // 426 LoROM pointers
inline constexpr std::int32_t kUnitPaletteOffset = 0xDA0D0;   // 256 colours; the first 128 are the shared ones
inline constexpr std::int32_t kUnitPaletteBytes = 512;
inline constexpr std::int32_t kUncompressedGraphicsBegin = 0x1B8000;  // unit graphics kept unpacked
inline constexpr std::int32_t kUncompressedGraphicsEnd = 0x1E5600;

// The tables a save rewrites (names, faces, unit graphics, texts, direct
// palettes) are in base/save_layout.h; these are the ones only a load reads.
inline constexpr std::int32_t kFaceNumberBytes = 0xECB3;       // byte of face j at + 4j
inline constexpr std::int32_t kFaceNumberStride = 4;
inline constexpr std::int32_t kPaletteNumberBytes = 0x225F2F;  // byte of palette j at + j
inline constexpr std::int32_t kSharedPaletteTable = 0x218001;  // 2-byte entry per palette number
inline constexpr std::int32_t kSharedPaletteBase = 0x210000;

inline constexpr std::int32_t kFaceBytes = 768;
inline constexpr std::int32_t kUnitBytes = 128;
inline constexpr std::int32_t kPaletteBytes = 30;

}  // namespace zelm
