#include "catalogue/catalogue_loader.h"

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

constexpr std::int32_t kSizeFromHeader = 0;

// The messages name the category and the item.
Failure pointerOutsideImage(MessageId category, int item, LoromPointer pointer) {
    return Failure{messageText(MessageId::PointerOutsideRom, messageText(category).c_str(), item, pointer.lo,
                               pointer.hi, pointer.bank)};
}

Failure damagedData(MessageId category, int item, const std::string& why) {
    return Failure{messageText(MessageId::DataDamaged, messageText(category).c_str(), item, why.c_str())};
}

// A 3-byte pointer read from `at`, or a Failure when it leads outside the image.
Result<std::int32_t> pointedOffset(const RomImage& rom, std::int32_t at, MessageId category, int item) {
    const LoromPointer pointer = readLoromPointer(rom, at);
    const std::int32_t offset = loromToOffset(pointer);
    if (!RomImage::contains(offset)) return pointerOutsideImage(category, item, pointer);
    return offset;
}

Status loadNames(const RomImage& rom, const CharTables& tables, BlockCatalogue& catalogue) {
    for (int i = 0; i < kNameCount; ++i) {
        RomBlock& block = catalogue.nameBlocks[static_cast<std::size_t>(i)];
        block.romOffset = readShortPointer(rom, kNamePointerTable + 2 * i, kNamePointerBase);
        block.serial = kFirstNameSerial + i;
        block.index = i;
        if (Status decoded = decodeNameString(rom, tables, block); !decoded) {
            return damagedData(MessageId::WhatName, i, decoded.message());
        }
    }
    return Status::success();
}

Status loadFaces(const RomImage& rom, BlockCatalogue& catalogue) {
    auto faces = catalogue.faceBlocks();
    for (int j = 0; j < kFaceCount; ++j) {
        RomBlock& block = faces[static_cast<std::size_t>(j)];
        const std::uint8_t faceNumber = rom[kFaceNumberBytes + kFaceNumberStride * j];
        Result<std::int32_t> offset = pointedOffset(rom, kFacePointerTable + 3 * faceNumber, MessageId::WhatFaceGraphic, j);
        if (!offset) return offset.failure();
        block.romOffset = *offset;
        block.serial = kFirstFaceSerial + j;
        block.index = faceNumber;
        if (CodecError error = unpackRunRef(rom, block, kFaceDictionaryBase, kFaceBytes); error != CodecError::None) {
            return damagedData(MessageId::WhatFaceGraphic, j, codecErrorText(error));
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
            item.pointerInImage = false;
            continue;
        }
        item.block->romOffset = offset;
        std::int32_t size = item.size;
        if (size == kSizeFromHeader && RomImage::contains(offset, 2)) size = rom[offset] + 256 * rom[offset + 1];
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
        if (!item.pointerInImage) return pointerOutsideImage(item.category, item.number, readLoromPointer(rom, item.pointerAt));
        if (item.error != CodecError::None) return damagedData(item.category, item.number, codecErrorText(item.error));
        const std::uint8_t* packed = rom.data() + item.block->romOffset;
        item.block->packed.assign(packed, packed + item.consumed);
    }
    return Status::success();
}

Status loadPalettes(const RomImage& rom, BlockCatalogue& catalogue) {
    const PaletteLayout layout = paletteLayoutOf(rom);
    for (int j = 0; j < kPaletteCount; ++j) {
        RomBlock& block = catalogue.paletteBlocks[static_cast<std::size_t>(j)];
        if (layout == PaletteLayout::Direct) {
            block.romOffset = readShortPointer(rom, kDirectPaletteTable + 2 * j, kDirectPaletteBase);
            block.index = j;
        } else {
            const std::uint8_t paletteNumber = rom[kPaletteNumberBytes + j];
            block.romOffset = readShortPointer(rom, kSharedPaletteTable + 2 * paletteNumber, kSharedPaletteBase);
            block.index = paletteNumber;
        }
        block.serial = j;
        if (CodecError error = unpackRunRef(rom, block, kPaletteDictionaryBase, kPaletteBytes);
            error != CodecError::None) {
            return damagedData(MessageId::WhatFacePalette, j, codecErrorText(error));
        }
    }
    return Status::success();
}

}  // namespace

PaletteLayout paletteLayoutOf(const RomImage& rom) {
    const bool marked = rom[kDirectPaletteMarkerOffset] == kDirectPaletteMarker[0] &&
                        rom[kDirectPaletteMarkerOffset + 1] == kDirectPaletteMarker[1];
    return marked ? PaletteLayout::Direct : PaletteLayout::Shared;
}

Result<BlockCatalogue> loadCatalogue(const RomImage& rom, const CharTables& tables) {
    BlockCatalogue catalogue;
    if (Status status = loadNames(rom, tables, catalogue); !status) return status.failure();
    if (Status status = loadFaces(rom, catalogue); !status) return status.failure();
    if (Status status = loadUnitsAndTexts(rom, catalogue); !status) return status.failure();
    if (Status status = loadPalettes(rom, catalogue); !status) return status.failure();
    return catalogue;
}

}  // namespace zelm
