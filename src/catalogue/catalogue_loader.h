#pragma once
// The catalogue loader: walks the game's pointer tables, finds every item the
// program edits and decodes it into a fresh BlockCatalogue. It trusts no
// pointer and no stream it reads: the first one that leads outside the image
// or that a decoder refuses ends the load with a message naming the item.

#include <cstdint>

#include "base/char_tables.h"
#include "base/rom_block.h"
#include "base/rom_image.h"
#include "base/game_layout.h"
#include "base/save_layout.h"
#include "base/status.h"

namespace zelm {

enum class PaletteLayout { Shared, Direct };

// The layout the "BB" marker at 0x340000 selects.
PaletteLayout paletteLayoutOf(const RomImage& rom);

// Fills every record of the five categories from `rom`: romOffset, serial and
// index as the tables give them, then the item's decoder. The first pointer
// outside the image or stream a decoder refuses gives a Failure (CP932) that
// names the category and the item; nothing is returned half-filled.
Result<BlockCatalogue> loadCatalogue(const RomImage& rom, const CharTables& tables);

}  // namespace zelm
