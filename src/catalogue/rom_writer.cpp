#include "catalogue/rom_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <limits>
#include <vector>

#include "base/messages.h"
#include "patch/bps_patch.h"
#include "catalogue/header_checksum.h"
#include "catalogue/kept_faces.h"
#include "base/lorom.h"
#include "base/save_layout.h"
#include "patch/ips_patch.h"
#include "base/cp932.h"
#include "platform/file_path.h"

namespace zelm {
namespace {

// Faces at these catalogueRun2 positions are never re-laid: their bytes and
// pointers stay as the loaded image had them.
inline constexpr std::int32_t kKeptFaceEnd = kFaceCount;  // 157

bool isKeptFace(std::int32_t position) { return position >= kFirstKeptFace && position < kKeptFaceEnd; }

// No block larger than this fits any free region.
constexpr std::int32_t kLargestFreeRegion = [] {
    std::int32_t largest = 0;
    for (const RomArea& region : freeRegionTable) largest = std::max(largest, region.size());
    return largest;
}();

enum class Run2Kind { Face, Unit, Text };

// The pointer table of a catalogueRun2 record, chosen by its serial.
struct Run2Slot {
    Run2Kind kind;
    std::int32_t table;
    std::int32_t slots;  // entries in the table
};

std::optional<Run2Slot> slotFor(const RomBlock& block) {
    if (block.serial >= kFirstFaceSerial && block.serial < kFirstUnitSerial) {
        return Run2Slot{Run2Kind::Face, kFacePointerTable, kFaceNumberCount};
    }
    if (block.serial >= kFirstUnitSerial && block.serial < kFirstTextSerial) {
        return Run2Slot{Run2Kind::Unit, kUnitPointerTable, kUnitCount};
    }
    if (block.serial >= kFirstTextSerial && block.serial < kRun2Count) {
        return Run2Slot{Run2Kind::Text, kTextPointerTable, kTextCount};
    }
    return std::nullopt;
}

// Where everything goes, worked out from the packed sizes alone before the
// image is touched. A start of -1 means "not placed".
struct SavePlan {
    std::vector<std::int32_t> nameStarts;
    bool namesFit = true;
    std::int64_t nameBytes = 0;
    std::vector<std::int32_t> unplacedNames;  // from the first that did not fit

    std::vector<std::int32_t> paletteStarts;
    bool palettesFit = true;
    std::int64_t paletteBytes = 0;
    std::vector<std::int32_t> unplacedPalettes;

    struct Placement {
        std::int32_t position;  // in catalogueRun2
        std::int32_t start;
    };
    std::vector<Placement> placements;  // in the order the pointers are written
    std::vector<std::int32_t> unplaced;  // positions that fit no free region
};

void planNames(const BlockCatalogue& catalogue, SavePlan& plan) {
    plan.nameStarts.assign(kNameCount, -1);
    std::size_t region = 0;
    std::int32_t used = 0;
    for (std::int32_t i = 0; i < kNameCount; ++i) {
        const std::int32_t n = catalogue.nameBlocks[static_cast<std::size_t>(i)].packedSize();
        plan.nameBytes += std::int64_t{n} + 1;
        if (!plan.namesFit) {
            plan.unplacedNames.push_back(i);
            continue;
        }
        // A name needs its n bytes and the zero byte after them.
        auto fits = [&] { return std::int64_t{nameRegions[region].start} + used + n < nameRegions[region].end; };
        if (!fits()) {
            if (region + 1 < nameRegions.size()) {
                ++region;
                used = 0;
            }
            // A name too long even for a fresh region would run past its end.
            if (!fits()) {
                plan.namesFit = false;
                plan.unplacedNames.push_back(i);
                continue;
            }
        }
        plan.nameStarts[static_cast<std::size_t>(i)] = nameRegions[region].start + used;
        used += n + 1;
    }
}

void planPalettes(const BlockCatalogue& catalogue, SavePlan& plan) {
    plan.paletteStarts.assign(kPaletteCount, -1);
    std::int64_t at = kPaletteArea.start;
    for (std::int32_t j = 0; j < kPaletteCount; ++j) {
        const std::int32_t n = catalogue.paletteBlocks[static_cast<std::size_t>(j)].packedSize();
        plan.paletteBytes += n;
        // Each palette must start inside the palette bank (its 2-byte pointer
        // cannot reach past it) and end before the glyph area.
        if (!plan.palettesFit || at + n > kPaletteArea.end || at >= kPaletteArea.end) {
            plan.palettesFit = false;
            plan.unplacedPalettes.push_back(j);
            continue;
        }
        plan.paletteStarts[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(at);
        at += n;
    }
}

// Each free region, smallest first, takes the largest waiting blocks that
// still fit in what is left of it, in order of size: so the next block a
// region takes is always the largest that fits the rest of it. Among equal
// sizes the lower serial goes first, then the lower position, so the same
// catalogue always gives the same image.
//
// The blocks are counted into one bucket per size, in the order they are
// taken; an emptied or empty bucket links to the next size below, so "the
// largest size at most this with blocks left" is a short walk.
void planPlacement(const BlockCatalogue& catalogue, SavePlan& plan) {
    const auto& run2 = catalogue.catalogueRun2;
    // Every waiting block's position and size, read once, in the order that
    // blocks of one size are taken: by serial, then by position. The loader
    // numbers the records in position order; only a catalogue put together
    // otherwise needs sorting.
    struct Waiting {
        std::int32_t position;
        std::int32_t size;
    };
    std::vector<Waiting> waiting;
    waiting.reserve(run2.size());
    bool bySerial = true;
    std::int32_t lastSerial = std::numeric_limits<std::int32_t>::min();
    std::int32_t largestSize = 0;
    for (std::int32_t position = 0; position < kRun2Count; ++position) {
        if (isKeptFace(position)) continue;
        const RomBlock& block = run2[static_cast<std::size_t>(position)];
        bySerial = bySerial && block.serial >= lastSerial;
        lastSerial = block.serial;
        const std::int32_t size = block.packedSize();
        if (size <= kLargestFreeRegion) largestSize = std::max(largestSize, size);
        waiting.push_back({position, size});
    }
    if (!bySerial) {
        std::stable_sort(waiting.begin(), waiting.end(), [&](const Waiting& a, const Waiting& b) {
            return run2[static_cast<std::size_t>(a.position)].serial < run2[static_cast<std::size_t>(b.position)].serial;
        });
    }

    // buckets[size + 1] (0 stands for "none left"): the next of its blocks
    // to take and the end of them in `taken`; counting first, `end` holds
    // how many there are. No block larger than the largest region can be
    // placed: those wait apart.
    struct Bucket {
        std::int32_t next = 0;
        std::int32_t end = 0;
    };
    std::vector<Bucket> buckets(static_cast<std::size_t>(largestSize) + 2);
    std::vector<Waiting> tooLarge;
    for (const Waiting& block : waiting) {
        if (block.size > kLargestFreeRegion) {
            tooLarge.push_back(block);
        } else {
            ++buckets[static_cast<std::size_t>(block.size) + 1].end;
        }
    }
    // `below` links an empty bucket to the next size down; a bucket with
    // blocks links to itself.
    std::vector<std::int32_t> below(buckets.size());
    std::int32_t filled = 0;
    for (std::size_t k = 0; k < buckets.size(); ++k) {
        Bucket& bucket = buckets[k];
        const std::int32_t count = bucket.end;
        filled += count;
        bucket.end = bucket.next = filled;
        below[k] = static_cast<std::int32_t>(k == 0 || count > 0 ? k : k - 1);
    }
    // Filled from the back, so that each bucket keeps the order of `waiting`
    // and its `next` ends at its first block.
    std::vector<std::int32_t> taken(static_cast<std::size_t>(filled));
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
        if (it->size <= kLargestFreeRegion) {
            taken[static_cast<std::size_t>(--buckets[static_cast<std::size_t>(it->size) + 1].next)] = it->position;
        }
    }

    const auto largestLeft = [&](std::int32_t k) {
        while (below[static_cast<std::size_t>(k)] != k) {
            // Halving the walk keeps later walks short.
            below[static_cast<std::size_t>(k)] = below[static_cast<std::size_t>(below[static_cast<std::size_t>(k)])];
            k = below[static_cast<std::size_t>(k)];
        }
        return k;
    };

    std::int32_t toPlace = filled;
    plan.placements.reserve(static_cast<std::size_t>(toPlace));
    for (const RomArea& region : freeRegionTable) {
        if (toPlace == 0) break;
        std::int32_t left = region.size();
        while (toPlace > 0) {
            const std::int32_t k = largestLeft(std::min(left, largestSize) + 1);
            if (k == 0) break;
            Bucket& bucket = buckets[static_cast<std::size_t>(k)];
            plan.placements.push_back({taken[static_cast<std::size_t>(bucket.next++)], region.end - left});
            left -= k - 1;
            --toPlace;
            if (bucket.next == bucket.end) below[static_cast<std::size_t>(k)] = k - 1;
        }
    }
    for (const Bucket& bucket : buckets) {
        for (std::int32_t i = bucket.next; i < bucket.end; ++i) plan.unplaced.push_back(taken[static_cast<std::size_t>(i)]);
    }
    std::stable_sort(tooLarge.begin(), tooLarge.end(), [](const Waiting& a, const Waiting& b) { return a.size < b.size; });
    for (const Waiting& block : tooLarge) plan.unplaced.push_back(block.position);
}

SavePlan planSave(const BlockCatalogue& catalogue) {
    SavePlan plan;
    planNames(catalogue, plan);
    planPalettes(catalogue, plan);
    planPlacement(catalogue, plan);
    return plan;
}

Failure brokenCatalogueFailure() { return Failure{Message(MessageId::CatalogueCountsWrong)}; }

bool hasItsCounts(const BlockCatalogue& catalogue) {
    return catalogue.paletteBlocks.size() == kPaletteCount && catalogue.nameBlocks.size() == kNameCount &&
           catalogue.catalogueRun2.size() == kRun2Count;
}

// Every record of catalogueRun2 must name a slot of its pointer table, or its
// pointer would land elsewhere in the image.
Status checkRun2Slots(const BlockCatalogue& catalogue) {
    for (std::int32_t position = 0; position < kRun2Count; ++position) {
        if (isKeptFace(position)) continue;
        const RomBlock& block = catalogue.catalogueRun2[static_cast<std::size_t>(position)];
        const auto slot = slotFor(block);
        if (!slot || block.index < 0 || block.index >= slot->slots) {
            return Failure{Message(MessageId::BlockHasNoSlot,
                                      position, block.serial, block.index)};
        }
    }
    return Status::success();
}

// Faces that carry the same face number are one item of the image: the face
// table holds one pointer per number. When an edit has given them different
// bytes, a save could keep only one of them and would change the other
// silently, so it is refused.
Status checkSharedFaceNumbers(const BlockCatalogue& catalogue) {
    const auto faces = catalogue.faceBlocks();
    // Kept faces are written back too, so two of them must agree as well.
    for (std::int32_t p = 0; p < kFaceCount; ++p) {
        for (std::int32_t q = p + 1; q < kFaceCount; ++q) {
            const RomBlock& first = faces[static_cast<std::size_t>(p)];
            const RomBlock& second = faces[static_cast<std::size_t>(q)];
            if (first.index == second.index && first.packed != second.packed) {
                return Failure{Message(MessageId::SharedFaceNumberDiffers, p, q,
                                          static_cast<unsigned>(first.index))};
            }
        }
    }
    return Status::success();
}

// Every area the save writes besides the kept faces: a kept face written
// back in place must lie in none of them.
std::vector<RomArea> areasTheSaveWrites() {
    std::vector<RomArea> areas(freeRegionTable.begin(), freeRegionTable.end());
    areas.insert(areas.end(), nameRegions.begin(), nameRegions.end());
    const auto table = [](std::int32_t at, std::int32_t entries, std::int32_t bytes) {
        return RomArea{at, at + entries * bytes};
    };
    areas.push_back(kPaletteArea);
    areas.push_back({kDirectPaletteMarkerOffset, kDirectPaletteTable + 2 * kPaletteCount});
    areas.push_back(kGlyphArea);
    areas.push_back(table(kGlyphPointerTable, kGlyphCount, 3));
    areas.push_back(kMovedBlockArea);
    for (const MovedBlock& block : movedBlocks) areas.push_back(table(block.pointerAt, 1, 3));
    areas.push_back(table(kCodePatchOffset, 1, static_cast<std::int32_t>(kCodePatch.size())));
    areas.push_back(table(kPaletteBankPatchOffset, 1, 1));
    areas.push_back({kHeaderSizeByteOffset, kChecksumOffset + 2});  // size byte and checksum words
    areas.push_back(table(kTextPointerTable, kTextCount, 3));
    areas.push_back(table(kUnitPointerTable, kUnitCount, 3));
    areas.push_back(table(kFacePointerTable, kFaceNumberCount, 3));
    areas.push_back(table(kNamePointerTable, kNameCount, 2));
    return areas;
}

Result<std::vector<KeptFaceWrite>> keptFaceWrites(const EditorState& state) {
    return planKeptFaceWrites(state.rom, state.catalogue.faceBlocks(), kFirstKeptFace, areasTheSaveWrites());
}

// The sources of the moved blocks, read through the game's pointers, which
// must address bytes inside the image.
Result<std::array<std::int32_t, 3>> movedBlockSources(const RomImage& rom) {
    std::array<std::int32_t, 3> sources{};
    for (std::size_t b = 0; b < movedBlocks.size(); ++b) {
        const std::int32_t source = loromToOffset(readLoromPointer(rom, movedBlocks[b].pointerAt));
        if (!RomImage::contains(source, movedBlocks[b].length)) {
            return Failure{Message(MessageId::MovedBlockPointerOutside, movedBlocks[b].pointerAt)};
        }
        sources[b] = source;
    }
    return sources;
}

std::int64_t freeRegionRoom() {
    std::int64_t room = 0;
    for (const RomArea& region : freeRegionTable) room += region.size();
    return room;
}

// What one area of a refused save needs and holds, and the items that fit
// nowhere, the one to name first.
struct Shortage {
    MessageId area;
    std::int64_t needed;
    std::int64_t room;
    struct Item {
        MessageId what;
        std::int32_t number;
        std::int64_t bytes;
    };
    std::vector<Item> unfitting;
};

Message shortageText(const Shortage& shortage) {
    const MessageId area = shortage.area;
    if (shortage.needed > shortage.room || shortage.unfitting.empty()) {
        return Message(MessageId::RoomOverDetail, area, static_cast<long long>(shortage.needed),
                           static_cast<long long>(shortage.room),
                           static_cast<long long>(shortage.needed - shortage.room));
    }
    const Shortage::Item& first = shortage.unfitting.front();
    const MessageId what = first.what;
    if (shortage.unfitting.size() == 1) {
        return Message(MessageId::RoomItemDetail, area, static_cast<long long>(shortage.needed),
                           static_cast<long long>(shortage.room), what, static_cast<int>(first.number),
                           static_cast<long long>(first.bytes));
    }
    return Message(MessageId::RoomItemsDetail, area, static_cast<long long>(shortage.needed),
                       static_cast<long long>(shortage.room), what, static_cast<int>(first.number),
                       static_cast<long long>(first.bytes), static_cast<int>(shortage.unfitting.size()));
}

// The item of catalogueRun2 at `position`, as the user knows it.
Shortage::Item run2Item(const RomBlock& block) {
    MessageId what = MessageId::WhatText;
    std::int32_t number = block.index;
    if (block.serial < kFirstUnitSerial) {
        what = MessageId::WhatFaceGraphic;
        number = block.serial - kFirstFaceSerial;
    } else if (block.serial < kFirstTextSerial) {
        what = MessageId::WhatUnitGraphic;
    }
    return {what, number, block.packedSize()};
}

// Why a save of this catalogue would be refused for lack of room, if it
// would: "容量が足りません", then for each area that does not fit what it
// needs, what it holds, and how much it is over or which item fits nowhere.
std::optional<Failure> refusalOf(const BlockCatalogue& catalogue, const SavePlan& plan) {
    if (plan.namesFit && plan.palettesFit && plan.unplaced.empty()) return std::nullopt;
    std::vector<Shortage> shortages;
    if (!plan.namesFit) {
        Shortage names{MessageId::AreaNames, plan.nameBytes, nameRegions[0].size() + nameRegions[1].size(), {}};
        // Names are laid in order: the first that finds no room is the one
        // to name; the save stops there.
        if (!plan.unplacedNames.empty()) {
            const std::int32_t i = plan.unplacedNames.front();
            names.unfitting.push_back(
                {MessageId::WhatName, i, catalogue.nameBlocks[static_cast<std::size_t>(i)].packedSize() + 1});
        }
        shortages.push_back(std::move(names));
    }
    if (!plan.palettesFit) {
        Shortage palettes{MessageId::AreaPalettes, plan.paletteBytes, kPaletteArea.size(), {}};
        if (!plan.unplacedPalettes.empty()) {
            const std::int32_t j = plan.unplacedPalettes.front();
            palettes.unfitting.push_back(
                {MessageId::WhatPalette, j, catalogue.paletteBlocks[static_cast<std::size_t>(j)].packedSize()});
        }
        shortages.push_back(std::move(palettes));
    }
    if (!plan.unplaced.empty()) {
        // Faces, unit graphics and messages share the free regions.
        Shortage shared{MessageId::AreaFreeRegions, 0, freeRegionRoom(), {}};
        for (std::int32_t position = 0; position < kRun2Count; ++position) {
            if (!isKeptFace(position)) shared.needed += catalogue.catalogueRun2[static_cast<std::size_t>(position)].packedSize();
        }
        for (std::int32_t position : plan.unplaced) {
            shared.unfitting.push_back(run2Item(catalogue.catalogueRun2[static_cast<std::size_t>(position)]));
        }
        // The placement takes the largest first, so the largest is the one to name.
        std::stable_sort(shared.unfitting.begin(), shared.unfitting.end(),
                         [](const Shortage::Item& a, const Shortage::Item& b) { return a.bytes > b.bytes; });
        shortages.push_back(std::move(shared));
    }
    Message message(MessageId::Joined, notEnoughRoomMessage());
    for (const Shortage& shortage : shortages) message.values.emplace_back(shortageText(shortage));
    return Failure{message};
}

// The bytes come from a record, a table or a buffer of the program, never
// from the image itself, so the two never overlap.
void writeBytes(RomImage& rom, std::int32_t at, std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) std::memcpy(rom.data() + at, bytes.data(), bytes.size());
}

void writeGlyphs(EditorState& state) {
    for (std::int32_t g = 0; g < kGlyphCount; ++g) {
        const std::int32_t at = kGlyphArea.start + kStoredGlyphBytes * g;
        std::int32_t out = at;
        for (std::int32_t q = 0; q < 4; ++q) {
            state.rom[out++] = 0xFF;  // flag byte: eight literals follow
            for (std::int32_t b = 8 * q; b < 8 * q + 8; ++b) {
                const std::int32_t sheetAt = 512 * (g >> 4) + 256 * (b >> 4) + 16 * (g & 15) + (b & 15);
                state.rom[out++] = state.glyphSheet[static_cast<std::size_t>(sheetAt)];
            }
        }
        writeLoromPointer(state.rom, kGlyphPointerTable + 3 * g, offsetToLorom(at));
    }
}

void writeMovedBlocks(RomImage& rom, const std::array<std::int32_t, 3>& sources) {
    // Gathered first: a source may overlap the destination.
    std::vector<std::uint8_t> buffer;
    buffer.reserve(static_cast<std::size_t>(kMovedBlockArea.size()));
    for (std::size_t b = 0; b < movedBlocks.size(); ++b) {
        const auto from = rom.bytes().subspan(static_cast<std::size_t>(sources[b]),
                                              static_cast<std::size_t>(movedBlocks[b].length));
        buffer.insert(buffer.end(), from.begin(), from.end());
    }
    writeBytes(rom, kMovedBlockArea.start, buffer);
    for (const MovedBlock& block : movedBlocks) {
        writeLoromPointer(rom, block.pointerAt, offsetToLorom(block.destination));
    }
}

void writeLayout(EditorState& state, const SavePlan& plan, const std::array<std::int32_t, 3>& movedSources,
                 const std::vector<KeptFaceWrite>& keptFaces) {
    RomImage& rom = state.rom;
    BlockCatalogue& catalogue = state.catalogue;

    for (const KeptFaceWrite& write : keptFaces) {
        writeBytes(rom, write.at, catalogue.faceBlocks()[static_cast<std::size_t>(write.face)].packed);
    }

    if (state.glyphSheetLoaded) writeGlyphs(state);
    rom[kHeaderSizeByteOffset] = kHeaderSizeByte;
    writeMovedBlocks(rom, movedSources);
    writeBytes(rom, kCodePatchOffset, kCodePatch);
    rom[kPaletteBankPatchOffset] = kPaletteBankPatch;
    writeBytes(rom, kDirectPaletteMarkerOffset, kDirectPaletteMarker);

    // Palettes that shared bytes in the loaded image each get their own copy.
    for (std::int32_t j = 0; j < kPaletteCount; ++j) {
        const std::int32_t at = plan.paletteStarts[static_cast<std::size_t>(j)];
        writeBytes(rom, at, catalogue.paletteBlocks[static_cast<std::size_t>(j)].packed);
        writeShortPointer(rom, kDirectPaletteTable + 2 * j, kDirectPaletteBase, at);
    }

    for (std::int32_t i = 0; i < kNameCount; ++i) {
        const RomBlock& name = catalogue.nameBlocks[static_cast<std::size_t>(i)];
        const std::int32_t at = plan.nameStarts[static_cast<std::size_t>(i)];
        writeBytes(rom, at, name.packed);
        rom[at + name.packedSize()] = 0;
        writeShortPointer(rom, kNamePointerTable + 2 * i, kNamePointerBase, at);
    }

    for (const SavePlan::Placement& placement : plan.placements) {
        const RomBlock& block = catalogue.catalogueRun2[static_cast<std::size_t>(placement.position)];
        writeBytes(rom, placement.start, block.packed);
        writeLoromPointer(rom, slotFor(block)->table + 3 * block.index, offsetToLorom(placement.start));
    }
    for (RomBlock& block : catalogue.catalogueRun2) block.placed = 1;
    // Last, over every byte the save leaves in the image.
    writeHeaderChecksum(rom);
}

}  // namespace

Status layOutSavedImage(EditorState& state) {
    if (!hasItsCounts(state.catalogue)) return brokenCatalogueFailure();
    if (Status slots = checkRun2Slots(state.catalogue); !slots) return slots;
    if (Status shared = checkSharedFaceNumbers(state.catalogue); !shared) return shared;
    auto sources = movedBlockSources(state.rom);
    if (!sources) return sources.status();
    const SavePlan plan = planSave(state.catalogue);
    if (auto refusal = refusalOf(state.catalogue, plan)) return *refusal;
    auto keptFaces = keptFaceWrites(state);
    if (!keptFaces) return keptFaces.status();
    writeLayout(state, plan, *sources, *keptFaces);
    return Status::success();
}

namespace {

std::string lowerCaseExtension(const std::filesystem::path& path) {
    std::string extension = utf8FromPath(path.extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

std::optional<SaveForm> patchFormForPath(const std::filesystem::path& path) {
    const std::string extension = lowerCaseExtension(path);
    if (extension == ".bps") return SaveForm::BpsPatch;
    if (extension == ".ips") return SaveForm::IpsPatch;
    return std::nullopt;
}

bool namesImageFile(const std::filesystem::path& path) { return lowerCaseExtension(path) == ".smc"; }

std::vector<std::uint8_t> savedFileBytes(const EditorState& state, SaveForm form) {
    const std::span<const std::uint8_t> target = state.rom.bytes();
    if (form == SaveForm::Image) return {target.begin(), target.end()};
    // The patch starts from the bytes the last load read; a state that was
    // never loaded from a file starts from an empty image.
    std::vector<std::uint8_t> widened;
    std::span<const std::uint8_t> source = state.loadedImage;
    if (source.size() != static_cast<std::size_t>(kRomSize)) {
        widened = state.loadedImage;
        widened.resize(static_cast<std::size_t>(kRomSize), 0);
        source = widened;
    }
    return form == SaveForm::BpsPatch ? createBpsPatch(source, target) : createIpsPatch(source, target);
}

FillReport measureFill(const EditorState& state) {
    FillReport report;
    if (!hasItsCounts(state.catalogue)) {
        report.refusal = brokenCatalogueFailure();
        return report;
    }
    const SavePlan plan = planSave(state.catalogue);

    report.names = {plan.nameBytes, nameRegions[0].size() + nameRegions[1].size(), plan.namesFit};
    report.palettes = {plan.paletteBytes, kPaletteArea.size(), plan.palettesFit};

    const std::int64_t freeRoom = freeRegionRoom();
    report.faces.room = report.unitGraphics.room = report.messages.room = freeRoom;
    // A record whose serial names no category counts nowhere; the refusal
    // below tells of it.
    auto fillOf = [&](const RomBlock& block) -> AreaFill* {
        const auto slot = slotFor(block);
        if (!slot) return nullptr;
        switch (slot->kind) {
            case Run2Kind::Face: return &report.faces;
            case Run2Kind::Unit: return &report.unitGraphics;
            case Run2Kind::Text: return &report.messages;
        }
        return nullptr;
    };
    const auto& run2 = state.catalogue.catalogueRun2;
    for (std::int32_t position = 0; position < kRun2Count; ++position) {
        const RomBlock& block = run2[static_cast<std::size_t>(position)];
        if (isKeptFace(position)) {
            ++report.keptFaces;
        } else if (AreaFill* fill = fillOf(block)) {
            fill->needed += block.packedSize();
        }
    }
    for (std::int32_t position : plan.unplaced) {
        if (AreaFill* fill = fillOf(run2[static_cast<std::size_t>(position)])) fill->fits = false;
    }
    report.unplacedBlocks = static_cast<std::int32_t>(plan.unplaced.size());

    if (Status slots = checkRun2Slots(state.catalogue); !slots) {
        report.refusal = slots.failure();
    } else if (Status shared = checkSharedFaceNumbers(state.catalogue); !shared) {
        report.refusal = shared.failure();
    } else if (auto sources = movedBlockSources(state.rom); !sources) {
        report.refusal = sources.failure();
    } else if (auto refusal = refusalOf(state.catalogue, plan)) {
        report.refusal = refusal;
    } else if (auto keptFaces = keptFaceWrites(state); !keptFaces) {
        report.refusal = keptFaces.failure();
    }
    return report;
}

}  // namespace zelm
