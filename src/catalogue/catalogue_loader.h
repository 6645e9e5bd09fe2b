#pragma once
// The catalogue loader: walks the game's pointer tables, finds every item the
// program edits and decodes it into a fresh BlockCatalogue. It trusts no
// pointer and no stream it reads: the first one that leads outside the image
// or that a decoder refuses ends the load with a message naming the item.

#include <array>
#include <cstdint>
#include <span>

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

// The five categories in the order the loader takes them.
enum class LoadedCategory { Names, Faces, UnitGraphics, Messages, Palettes };
inline constexpr std::array<LoadedCategory, 5> kLoadedCategories = {
    LoadedCategory::Names, LoadedCategory::Faces, LoadedCategory::UnitGraphics, LoadedCategory::Messages,
    LoadedCategory::Palettes};

// How many records the category has, and those records in `catalogue`.
int recordCount(LoadedCategory category);
std::span<RomBlock> recordsOf(BlockCatalogue& catalogue, LoadedCategory category);
std::span<const RomBlock> recordsOf(const BlockCatalogue& catalogue, LoadedCategory category);

// Where loadCatalogue finds item `item` of `category`: sets romOffset, serial
// and index of `block` as it does and reads nothing more, or gives its Failure
// for a pointer outside the image.
Status locateRecord(const RomImage& rom, LoadedCategory category, int item, RomBlock& block);
// locateRecord, then the item's decoder: `block` as loadCatalogue fills that
// record, or the Failure that would end the load there.
Status loadRecord(const RomImage& rom, const CharTables& tables, LoadedCategory category, int item, RomBlock& block);

}  // namespace zelm
