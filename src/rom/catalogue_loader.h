#pragma once
// The catalogue loader: walks the game's pointer tables, finds every item the
// program edits and decodes it into a fresh BlockCatalogue. It trusts no
// pointer and no stream it reads: the first one that leads outside the image
// or that a decoder refuses ends the load with a message naming the item.

#include <cstdint>

#include "rom/char_tables.h"
#include "rom/rom_block.h"
#include "rom/rom_image.h"
#include "rom/save_layout.h"
#include "rom/status.h"

namespace zelm {

// The tables a save rewrites (names, faces, unit graphics, texts, direct
// palettes) are in rom/save_layout.h; these are the ones only a load reads.
inline constexpr std::int32_t kFaceNumberBytes = 0xECB3;       // byte of face j at + 4j
inline constexpr std::int32_t kFaceNumberStride = 4;
inline constexpr std::int32_t kPaletteNumberBytes = 0x225F2F;  // byte of palette j at + j
inline constexpr std::int32_t kSharedPaletteTable = 0x218001;  // 2-byte entry per palette number
inline constexpr std::int32_t kSharedPaletteBase = 0x210000;

inline constexpr std::int32_t kFaceBytes = 768;
inline constexpr std::int32_t kUnitBytes = 128;
inline constexpr std::int32_t kPaletteBytes = 30;

enum class PaletteLayout { Shared, Direct };

// The layout the "BB" marker at 0x340000 selects.
PaletteLayout paletteLayoutOf(const RomImage& rom);

// Fills every record of the five categories from `rom`: romOffset, serial and
// index as the tables give them, then the item's decoder. The first pointer
// outside the image or stream a decoder refuses gives a Failure (CP932) that
// names the category and the item; nothing is returned half-filled.
Result<BlockCatalogue> loadCatalogue(const RomImage& rom, const CharTables& tables);

}  // namespace zelm
