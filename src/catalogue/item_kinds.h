#pragma once
// What the program knows of each kind of item the catalogue holds, in one
// table: the loader's category, how many records it has, its word on the command
// line and in reports, the digits of its number in files and codes, its name
// in messages, and the dictionary and codec its records are packed with. The
// comparison of two images, the re-packing after a write into a dictionary
// and the reports loop over it; a new kind of item is one more row here plus
// its format code.

#include <array>
#include <cstdint>
#include <span>

#include "base/message_id.h"
#include "base/rom_block.h"
#include "catalogue/catalogue_loader.h"

namespace zelm {

enum class ItemCodec { None, RunRef, FlagGroup, FlagGroupWithSize };

struct ItemKind {
    LoadedCategory category;
    int recordCount;
    const char* word;      // "names": the --kind word of diff, before each of its entries
    const char* counted;   // "messages": how diff counts them in its total
    int numberDigits;      // hexadecimal digits of an item's number as its files write it
    MessageId what;        // its name in messages
    ItemCodec codec;
    std::int32_t dictionaryBase;  // where its references point; 0 for none
    int lengthBits;               // the flag-group codec's length field
};

// Every kind, in the order the reports list them: names, messages, faces,
// palettes, unit graphics.
const std::array<ItemKind, 5>& itemKinds();
const ItemKind& itemKindOf(LoadedCategory category);

// The window of the image that a kind's references can reach (empty for none).
std::int32_t dictionaryWindowOf(const ItemKind& kind);

}  // namespace zelm
