/*
 * Decodes the items of a game image into a BlockCatalogue by following the image's pointer tables.
 * loadCatalogue splits the work into parts, runSideBySide spreads them over threads, and each part
 * calls one loader for a range of items. The parts share the image and the character tables, which
 * they only read, and fill separate records of one catalogue, so they need no lock. A loader stops
 * at its first bad item while the other parts still run to their end; the outcomes are then looked
 * at in list order.
 */
#include "rom/catalogue_loader.h"

#include <array>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "codec/codec_error.h"
#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/run_ref.h"
#include "rom/lorom.h"
#include "text/cp932.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

// Given to unpackFlagGroup for texts in the place where units give their fixed kUnitBytes.
constexpr std::int32_t kSizeFromHeader = 0;

// The messages name the category (a UTF-8 word of the source) and the item.
Failure pointerOutsideImage(const char* category, int item, LoromPointer pointer) {
    return Failure{formatText(cp932FromUtf8("%s %d のポインタ %02X %02X %02X はROMの外を指しています"),
                              cp932FromUtf8(category).c_str(), item, pointer.lo, pointer.hi, pointer.bank)};
}

Failure damagedData(const char* category, int item, const std::string& why) {
    return Failure{formatText(cp932FromUtf8("%s %d のデータが壊れています（%s）"), cp932FromUtf8(category).c_str(),
                              item, why.c_str())};
}

// A 3-byte pointer read from `at`, or a Failure when it leads outside the image.
Result<std::int32_t> pointedOffset(const RomImage& rom, std::int32_t at, const char* category, int item) {
    // The offset is checked before a decoder sees it, so a caller that gets one may start reading
    // there. The category and item serve the message alone.
    const LoromPointer pointer = readLoromPointer(rom, at);
    const std::int32_t offset = loromToOffset(pointer);
    if (!RomImage::contains(offset)) return pointerOutsideImage(category, item, pointer);
    return offset;
}

// Each category's loader fills the items [from, to); the parts of one category
// never share a record, so they may run side by side.
struct ItemRange {
    int from;
    int to;
};

Status loadNames(const RomImage& rom, const CharTables& tables, BlockCatalogue& catalogue, ItemRange range) {
    for (int i = range.from; i < range.to; ++i) {
        RomBlock& block = catalogue.nameBlocks[static_cast<std::size_t>(i)];
        // Entries are two bytes wide and relative to kNamePointerBase, so name 5 has its entry at
        // kNamePointerTable + 10.
        block.romOffset = readShortPointer(rom, kNamePointerTable + 2 * i, kNamePointerBase);
        block.serial = kFirstNameSerial + i;
        block.index = i;
        if (Status decoded = decodeNameString(rom, tables, block); !decoded) {
            return damagedData("名前", i, decoded.message());
        }
    }
    return Status::success();
}

Status loadFaces(const RomImage& rom, BlockCatalogue& catalogue, ItemRange range) {
    auto faces = catalogue.faceBlocks();
    for (int j = range.from; j < range.to; ++j) {
        RomBlock& block = faces[static_cast<std::size_t>(j)];
        // Faces take one step more than units: a byte per face names the pointer entry. Face 2 has
        // its byte at 0xECB3 + 8 = 0xECBB; if that holds 7, its pointer lies 21 bytes into the
        // table. Faces with the same number decode the same stream, each into its own record, so
        // index can repeat while serial cannot. Failures name the face j, not its number.
        const std::uint8_t faceNumber = rom[kFaceNumberBytes + kFaceNumberStride * j];
        Result<std::int32_t> offset = pointedOffset(rom, kFacePointerTable + 3 * faceNumber, "顔グラフィック", j);
        if (!offset) return offset.failure();
        block.romOffset = *offset;
        block.serial = kFirstFaceSerial + j;
        block.index = faceNumber;
        if (CodecError error = unpackRunRef(rom, block, kFaceDictionaryBase, kFaceBytes); error != CodecError::None) {
            return damagedData("顔グラフィック", j, codecErrorText(error));
        }
    }
    return Status::success();
}

Status loadUnits(const RomImage& rom, BlockCatalogue& catalogue, ItemRange range) {
    auto units = catalogue.unitBlocks();
    for (int k = range.from; k < range.to; ++k) {
        RomBlock& block = units[static_cast<std::size_t>(k)];
        Result<std::int32_t> offset = pointedOffset(rom, kUnitPointerTable + 3 * k, "ユニットグラフィック", k);
        if (!offset) return offset.failure();
        block.romOffset = *offset;
        block.serial = kFirstUnitSerial + k;
        block.index = k;
        if (CodecError error = unpackFlagGroup(rom, block, kUnitDictionaryBase, kUnitBytes, kUnitLengthBits);
            error != CodecError::None) {
            return damagedData("ユニットグラフィック", k, codecErrorText(error));
        }
    }
    return Status::success();
}

Status loadTexts(const RomImage& rom, BlockCatalogue& catalogue, ItemRange range) {
    auto texts = catalogue.textBlocks();
    for (int n = range.from; n < range.to; ++n) {
        RomBlock& block = texts[static_cast<std::size_t>(n)];
        Result<std::int32_t> offset = pointedOffset(rom, kTextPointerTable + 3 * n, "メッセージ", n);
        if (!offset) return offset.failure();
        block.romOffset = *offset;
        block.serial = kFirstTextSerial + n;
        block.index = n;
        if (CodecError error = unpackFlagGroup(rom, block, kTextDictionaryBase, kSizeFromHeader, kTextLengthBits);
            error != CodecError::None) {
            return damagedData("メッセージ", n, codecErrorText(error));
        }
    }
    return Status::success();
}

Status loadPalettes(const RomImage& rom, BlockCatalogue& catalogue, ItemRange range) {
    const PaletteLayout layout = paletteLayoutOf(rom);
    for (int j = range.from; j < range.to; ++j) {
        RomBlock& block = catalogue.paletteBlocks[static_cast<std::size_t>(j)];
        // In the direct layout palette j owns entry j. In the shared one a byte per palette picks
        // the entry, so several palettes may carry the same index and stream. The serial is j
        // either way.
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
            return damagedData("顔パレット", j, codecErrorText(error));
        }
    }
    return Status::success();
}

// Runs every part, each on a thread of its own where one can be had, and
// keeps each outcome in the part's place.
void runSideBySide(const std::vector<std::function<Status()>>& parts, std::vector<Status>& outcomes) {
    std::vector<std::thread> threads;
    // With the room set aside beforehand, emplace_back never has to move threads that already run.
    // If the new thread cannot be started, the vector stays as it was and the part runs here
    // instead.
    threads.reserve(parts.size());
    for (std::size_t p = 1; p < parts.size(); ++p) {
        try {
            // p is captured by value because the loop goes on changing it. Each thread writes its
            // own element of outcomes, which must already hold one per part. A part has to report
            // trouble as a Status, since an exception leaving a thread's function ends the
            // process.
            threads.emplace_back([&parts, &outcomes, p] { outcomes[p] = parts[p](); });
        } catch (const std::system_error&) {
            outcomes[p] = parts[p]();  // no thread to be had: this one runs it
        }
    }
    // Part 0 is kept for the calling thread, so seven parts start at most six threads. The joins
    // must come before the return, because the threads still use parts and outcomes, which belong
    // to the caller.
    if (!parts.empty()) outcomes[0] = parts[0]();
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

PaletteLayout paletteLayoutOf(const RomImage& rom) {
    const bool marked = rom[kDirectPaletteMarkerOffset] == kDirectPaletteMarker[0] &&
                        rom[kDirectPaletteMarkerOffset + 1] == kDirectPaletteMarker[1];
    return marked ? PaletteLayout::Direct : PaletteLayout::Shared;
}

Result<BlockCatalogue> loadCatalogue(const RomImage& rom, const CharTables& tables) {
    BlockCatalogue catalogue;
    // A fixed list of parts, in the order a load reports failures: category,
    // then item. Whatever threads run them, the records come out the same and
    // the failure reported is the first part's that failed.
    using Part = std::function<Status()>;
    // For an odd count the second half is one longer: 5 gives [0, 2) and [2, 5).
    const auto halves = [](int count) { return std::array<ItemRange, 2>{{{0, count / 2}, {count / 2, count}}}; };
    const auto unitHalves = halves(kUnitCount);
    const auto textHalves = halves(kTextCount);
    const std::vector<Part> parts = {
        [&] { return loadNames(rom, tables, catalogue, {0, kNameCount}); },
        [&] { return loadFaces(rom, catalogue, {0, kFaceCount}); },
        [&] { return loadUnits(rom, catalogue, unitHalves[0]); },
        [&] { return loadUnits(rom, catalogue, unitHalves[1]); },
        [&] { return loadTexts(rom, catalogue, textHalves[0]); },
        [&] { return loadTexts(rom, catalogue, textHalves[1]); },
        [&] { return loadPalettes(rom, catalogue, {0, kPaletteCount}); },
    };
    std::vector<Status> outcomes(parts.size());
    runSideBySide(parts, outcomes);
    for (Status& outcome : outcomes) {
        if (!outcome) return outcome.failure();
    }
    return catalogue;
}

}  // namespace zelm
