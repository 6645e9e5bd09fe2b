/*
 * Finds the records of a game image through its pointer tables and decodes them into a
 * BlockCatalogue. One record goes through locateRecord and then its decoder; names, faces and
 * palettes are loaded that way, one by one. Unit graphics and messages take a batched path that
 * repeats the same rules for pointer position, serial and index, so a change to those rules must
 * be made in both places. Failures travel up as messages that carry the category and the item
 * number, and the first one ends the load.
 */
#include "catalogue/catalogue_loader.h"

#include "catalogue/item_kinds.h"

#include <string>
#include <vector>

#include "codec/codec_error.h"
#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/run_ref.h"
#include "codec/side_by_side.h"
#include "base/cp932.h"
#include "base/lorom.h"
#include "base/messages.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

// Zero in place of a size: a message has no fixed length, so its size is taken from the first two
// bytes of its stream.
constexpr std::int32_t kSizeFromHeader = 0;

// The messages name the category and the item.
Failure pointerOutsideImage(MessageId category, int item, LoromPointer pointer) {
    return Failure{Message(MessageId::PointerOutsideRom, category, item, pointer.lo,
                               pointer.hi, pointer.bank)};
}

Failure damagedData(MessageId category, int item, const Message& why) {
    return Failure{Message(MessageId::DataDamaged, category, item, why)};
}

// A 3-byte pointer read from `at`, or a Failure when it leads outside the image.
Result<std::int32_t> pointedOffset(const RomImage& rom, std::int32_t at, MessageId category, int item) {
    const LoromPointer pointer = readLoromPointer(rom, at);
    const std::int32_t offset = loromToOffset(pointer);
    // The check comes before the offset is handed out, because callers index the image with it
    // directly.
    if (!RomImage::contains(offset)) return pointerOutsideImage(category, item, pointer);
    return offset;
}

MessageId whatOf(LoadedCategory category) {
    switch (category) {
        case LoadedCategory::Names: return MessageId::WhatName;
        case LoadedCategory::Faces: return MessageId::WhatFaceGraphic;
        case LoadedCategory::UnitGraphics: return MessageId::WhatUnitGraphic;
        case LoadedCategory::Messages: return MessageId::WhatMessage;
        case LoadedCategory::Palettes: return MessageId::WhatFacePalette;
    }
    // Every enumerator returns above, so this is reached only by a value outside the enumeration.
    return MessageId::WhatName;
}

// The records of `category` one after the other, up to the first failure.
Status loadRecordsOneByOne(const RomImage& rom, const CharTables& tables, LoadedCategory category,
                           BlockCatalogue& catalogue) {
    // The span must hold at least recordCount(category) records, since the subscript below is not
    // checked.
    const std::span<RomBlock> records = recordsOf(catalogue, category);
    const int count = recordCount(category);
    for (int item = 0; item < count; ++item) {
        if (Status loaded = loadRecord(rom, tables, category, item, records[static_cast<std::size_t>(item)]); !loaded) {
            return loaded;
        }
    }
    return Status::success();
}

// Unit graphics and messages, the bulk of a load, are decoded side by side,
// since the image alone decides each item. Their memory is taken here first
// (threads that allocated would each fault in a heap of their own), the
// decoding only writes into it, and the packed bytes, which are the image's
// own, are copied after. The first failure in the order of the items is the
// one reported, as when they are read one after the other.
Status loadUnitsAndTexts(const RomImage& rom, BlockCatalogue& catalogue) {
    // One decoding job and its outcome. The last three members start as success and are filled in
    // later; a job writes only its own Item and the block that Item points to, so the parallel
    // part needs no lock.
    struct Item {
        RomBlock* block;
        MessageId category;
        int number;
        std::int32_t pointerAt;
        std::int32_t dictionaryBase;
        std::int32_t size;
        int lengthBits;
        bool pointerInImage = true;
        CodecError error = CodecError::None;
        std::int32_t consumed = 0;
    };
    std::vector<Item> items;
    items.reserve(kUnitCount + kTextCount);
    auto units = catalogue.unitBlocks();
    for (int k = 0; k < kUnitCount; ++k) {
        RomBlock& block = units[static_cast<std::size_t>(k)];
        block.serial = kFirstUnitSerial + k;
        block.index = k;
        // Pointers are three bytes long, so unit 2 has its pointer at kUnitPointerTable + 6. Units
        // are queued before messages, which makes a bad unit win over a bad message when failures
        // are reported.
        items.push_back({&block, MessageId::WhatUnitGraphic, k, kUnitPointerTable + 3 * k, kUnitDictionaryBase,
                         kUnitBytes, kUnitLengthBits});
    }
    auto texts = catalogue.textBlocks();
    for (int n = 0; n < kTextCount; ++n) {
        RomBlock& block = texts[static_cast<std::size_t>(n)];
        block.serial = kFirstTextSerial + n;
        block.index = n;
        items.push_back({&block, MessageId::WhatMessage, n, kTextPointerTable + 3 * n, kTextDictionaryBase,
                         kSizeFromHeader, kTextLengthBits});
    }
    for (Item& item : items) {
        const std::int32_t offset = loromToOffset(readLoromPointer(rom, item.pointerAt));
        if (!RomImage::contains(offset)) {
            // The failure is only noted here and reported in the last loop, so that an earlier
            // item whose stream turns out to be damaged still comes first.
            item.pointerInImage = false;
            continue;
        }
        item.block->romOffset = offset;
        std::int32_t size = item.size;
        // The low byte comes first: header bytes 0x34 0x12 give 52 + 256 * 18 = 4660. When the two
        // bytes do not both lie in the image, size stays 0 and the stream is left to the decoder.
        if (size == kSizeFromHeader && RomImage::contains(offset, 2)) size = rom[offset] + 256 * rom[offset + 1];
        // This only decides the reservation. A size above the working limit reserves nothing, yet
        // the item is still decoded below. The extra bytes leave room for one longest reference
        // beyond the stated size.
        if (size <= kWorkingLimit) {
            item.block->unpacked.reserve(static_cast<std::size_t>(size + flagGroupLongestReference(item.lengthBits)));
        }
    }
    forEachSideBySide(items.size(), [&](std::size_t i) {
        Item& item = items[i];
        if (!item.pointerInImage) return;
        item.error = unpackFlagGroupBytes(rom, item.block->romOffset, item.dictionaryBase, item.size,
                                          item.lengthBits, item.block->unpacked, item.consumed);
    });
    for (const Item& item : items) {
        // The Item keeps the pointer's position, not its value, so the pointer is read again for
        // the message.
        if (!item.pointerInImage) return pointerOutsideImage(item.category, item.number, readLoromPointer(rom, item.pointerAt));
        if (item.error != CodecError::None) return damagedData(item.category, item.number, codecErrorMessage(item.error));
        const std::uint8_t* packed = rom.data() + item.block->romOffset;
        // `consumed` is the length of the packed stream as the decoder measured it. It must not
        // reach past the end of the image, because this copy checks nothing.
        item.block->packed.assign(packed, packed + item.consumed);
    }
    return Status::success();
}

}  // namespace

PaletteLayout paletteLayoutOf(const RomImage& rom) {
    // Both bytes must match; an image with only one of them right counts as Shared.
    const bool marked = rom[kDirectPaletteMarkerOffset] == kDirectPaletteMarker[0] &&
                        rom[kDirectPaletteMarkerOffset + 1] == kDirectPaletteMarker[1];
    return marked ? PaletteLayout::Direct : PaletteLayout::Shared;
}

int recordCount(LoadedCategory category) { return itemKindOf(category).recordCount; }

Status locateRecord(const RomImage& rom, LoadedCategory category, int item, RomBlock& block) {
    // Faces, unit graphics and messages are found through a long pointer,
    // read last; names and palettes through a short one that cannot leave
    // the image.
    std::int32_t pointerAt = 0;
    switch (category) {
        case LoadedCategory::Names:
            // Short pointers take two bytes, so name 5 is read at kNamePointerTable + 10.
            block.romOffset = readShortPointer(rom, kNamePointerTable + 2 * item, kNamePointerBase);
            block.serial = kFirstNameSerial + item;
            block.index = item;
            return Status::success();
        case LoadedCategory::Faces: {
            // Faces are found in two steps: the item selects a byte, and that byte selects the
            // pointer. A byte of 7 leads to kFacePointerTable + 21. Items with the same byte get
            // the same offset and index and differ only in serial.
            const std::uint8_t faceNumber = rom[kFaceNumberBytes + kFaceNumberStride * item];
            pointerAt = kFacePointerTable + 3 * faceNumber;
            block.serial = kFirstFaceSerial + item;
            block.index = faceNumber;
            break;
        }
        case LoadedCategory::UnitGraphics:
            pointerAt = kUnitPointerTable + 3 * item;
            block.serial = kFirstUnitSerial + item;
            block.index = item;
            break;
        case LoadedCategory::Messages:
            pointerAt = kTextPointerTable + 3 * item;
            block.serial = kFirstTextSerial + item;
            block.index = item;
            break;
        case LoadedCategory::Palettes:
            if (paletteLayoutOf(rom) == PaletteLayout::Direct) {
                block.romOffset = readShortPointer(rom, kDirectPaletteTable + 2 * item, kDirectPaletteBase);
                block.index = item;
            } else {
                // Here too a byte per item picks the table entry: if items 0 and 4 both hold 9,
                // both read the pointer at kSharedPaletteTable + 18 and share one offset and
                // index. In the Direct layout the item number itself is the index.
                const std::uint8_t paletteNumber = rom[kPaletteNumberBytes + item];
                block.romOffset = readShortPointer(rom, kSharedPaletteTable + 2 * paletteNumber, kSharedPaletteBase);
                block.index = paletteNumber;
            }
            block.serial = item;
            return Status::success();
    }
    // serial and index are already set at this point; on failure romOffset keeps its former value.
    Result<std::int32_t> offset = pointedOffset(rom, pointerAt, whatOf(category), item);
    if (!offset) return offset.failure();
    block.romOffset = *offset;
    return Status::success();
}

// A refusal by the decoder comes after the location has been written, so a failed call does not
// restore `block`.
Status loadRecord(const RomImage& rom, const CharTables& tables, LoadedCategory category, int item, RomBlock& block) {
    if (Status located = locateRecord(rom, category, item, block); !located) return located;
    CodecError error = CodecError::None;
    switch (category) {
        case LoadedCategory::Names:
            // The name decoder explains itself with a message, while the others return a
            // CodecError; names therefore return here and skip the shared check at the end.
            if (Status decoded = decodeNameString(rom, tables, block); !decoded) {
                return damagedData(MessageId::WhatName, item, decoded.failure().message);
            }
            return Status::success();
        case LoadedCategory::Faces: error = unpackRunRef(rom, block, kFaceDictionaryBase, kFaceBytes); break;
        case LoadedCategory::UnitGraphics:
            error = unpackFlagGroup(rom, block, kUnitDictionaryBase, kUnitBytes, kUnitLengthBits);
            break;
        case LoadedCategory::Messages:
            error = unpackFlagGroup(rom, block, kTextDictionaryBase, kSizeFromHeader, kTextLengthBits);
            break;
        case LoadedCategory::Palettes: error = unpackRunRef(rom, block, kPaletteDictionaryBase, kPaletteBytes); break;
    }
    if (error != CodecError::None) return damagedData(whatOf(category), item, codecErrorMessage(error));
    return Status::success();
}

namespace {

// One body serves both the const and the mutable catalogue: the return type follows faceBlocks(),
// and the two plain members convert to it.
template <typename Catalogue>
auto recordsIn(Catalogue& catalogue, LoadedCategory category) -> decltype(catalogue.faceBlocks()) {
    switch (category) {
        case LoadedCategory::Names: return catalogue.nameBlocks;
        case LoadedCategory::Faces: return catalogue.faceBlocks();
        case LoadedCategory::UnitGraphics: return catalogue.unitBlocks();
        case LoadedCategory::Messages: return catalogue.textBlocks();
        case LoadedCategory::Palettes: return catalogue.paletteBlocks;
    }
    return {};
}

}  // namespace

std::span<RomBlock> recordsOf(BlockCatalogue& catalogue, LoadedCategory category) {
    return recordsIn(catalogue, category);
}

std::span<const RomBlock> recordsOf(const BlockCatalogue& catalogue, LoadedCategory category) {
    return recordsIn(catalogue, category);
}

Result<BlockCatalogue> loadCatalogue(const RomImage& rom, const CharTables& tables) {
    BlockCatalogue catalogue;
    if (Status status = loadRecordsOneByOne(rom, tables, LoadedCategory::Names, catalogue); !status) {
        return status.failure();
    }
    if (Status status = loadRecordsOneByOne(rom, tables, LoadedCategory::Faces, catalogue); !status) {
        return status.failure();
    }
    // Both categories are loaded in this one call, between faces and palettes. This order decides
    // which failure is reported when several categories are damaged.
    if (Status status = loadUnitsAndTexts(rom, catalogue); !status) return status.failure();
    if (Status status = loadRecordsOneByOne(rom, tables, LoadedCategory::Palettes, catalogue); !status) {
        return status.failure();
    }
    return catalogue;
}

}  // namespace zelm
