/*
 * Holds one constant table of item kinds; callers walk it whole or fetch a row by category, and a
 * row then yields the length of its dictionary window.
 */
#include "catalogue/item_kinds.h"

#include <algorithm>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/match_finder.h"
#include "codec/run_ref.h"

namespace zelm {
namespace {

// Initialisers are positional, so each row must follow the field order of ItemKind.
constexpr std::array<ItemKind, 5> kItemKinds = {{
    {LoadedCategory::Names, kNameCount, "names", "names", 4, MessageId::WhatName, ItemCodec::None, 0, 0},
    {LoadedCategory::Messages, kTextCount, "texts", "messages", 4, MessageId::WhatMessage,
     ItemCodec::FlagGroupWithSize, kTextDictionaryBase, kTextLengthBits},
    {LoadedCategory::Faces, kFaceCount, "faces", "faces", 2, MessageId::WhatFaceGraphic, ItemCodec::RunRef,
     kFaceDictionaryBase, 0},
    {LoadedCategory::Palettes, kPaletteCount, "palettes", "palettes", 3, MessageId::WhatPalette, ItemCodec::RunRef,
     kPaletteDictionaryBase, 0},
    {LoadedCategory::UnitGraphics, kUnitCount, "units", "unit graphics", 4, MessageId::WhatUnitGraphic,
     ItemCodec::FlagGroup, kUnitDictionaryBase, kUnitLengthBits},
}};

}  // namespace

const std::array<ItemKind, 5>& itemKinds() { return kItemKinds; }

// The category must have a row in the table, because the search result is dereferenced directly.
const ItemKind& itemKindOf(LoadedCategory category) {
    return *std::find_if(kItemKinds.begin(), kItemKinds.end(),
                         [category](const ItemKind& kind) { return kind.category == category; });
}

std::int32_t dictionaryWindowOf(const ItemKind& kind) {
    switch (kind.codec) {
        case ItemCodec::None: return 0;
        case ItemCodec::RunRef: return dictionaryWindowLength(kind.dictionaryBase, kRunRefOffsetRange);
        // Both flag-group codecs get their offset range from the row's lengthBits; RunRef's is
        // fixed, so its rows hold 0 there.
        case ItemCodec::FlagGroup:
        case ItemCodec::FlagGroupWithSize:
            return dictionaryWindowLength(kind.dictionaryBase, flagGroupOffsetRange(kind.lengthBits));
    }
    // Reached only by a value outside the enumerators, since each one returns above.
    return 0;
}

}  // namespace zelm
