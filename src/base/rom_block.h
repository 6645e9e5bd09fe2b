#pragma once
// One data item of the ROM and the catalogue of all of them.

#include <cstdint>
#include <span>
#include <vector>

namespace zelm {

// The working buffers' size: no packed or unpacked item, and no text, may be
// larger than this.
inline constexpr std::int32_t kWorkingLimit = 4096;

struct RomBlock {
    // The item's bytes as the ROM stores them: a packed stream, or a name's
    // codes without its terminating zero.
    std::vector<std::uint8_t> packed;
    // The unpacked bytes; for a name its display text followed by a NUL.
    std::vector<std::uint8_t> unpacked;
    std::int32_t romOffset = 0;  // where the last catalogue load read it
    std::int32_t serial = 0;     // the loader's number; in catalogueRun2 the position
    std::int32_t index = 0;      // its slot in the pointer table it was found through
    std::int32_t placed = 0;     // writer's bookkeeping during a save

    std::int32_t packedSize() const { return static_cast<std::int32_t>(packed.size()); }
    std::int32_t unpackedSize() const { return static_cast<std::int32_t>(unpacked.size()); }

    bool operator==(const RomBlock&) const = default;
};

// The item's place and numbers without its bytes: the start of a record
// whose bytes are all replaced, without copying the old ones first.
inline RomBlock withoutBytes(const RomBlock& block) {
    RomBlock bare;
    bare.romOffset = block.romOffset;
    bare.serial = block.serial;
    bare.index = block.index;
    bare.placed = block.placed;
    return bare;
}

inline constexpr std::int32_t kPaletteCount = 1256;
inline constexpr std::int32_t kNameCount = 2510;
inline constexpr std::int32_t kFaceCount = 157;
inline constexpr std::int32_t kUnitCount = 5900;
inline constexpr std::int32_t kTextCount = 5607;
inline constexpr std::int32_t kEventCount = 426;

inline constexpr std::int32_t kFirstFaceSerial = 0;
inline constexpr std::int32_t kFirstUnitSerial = kFaceCount;               // 157
inline constexpr std::int32_t kFirstTextSerial = kFaceCount + kUnitCount;  // 6057
inline constexpr std::int32_t kRun2Count = kFaceCount + kUnitCount + kTextCount;  // 11664
inline constexpr std::int32_t kFirstNameSerial = 1272;

// paletteBlocks and nameBlocks stand alone; faces, unit graphics and texts are
// consecutive parts of catalogueRun2, which the writer sorts as one array.
struct BlockCatalogue {
    std::vector<RomBlock> paletteBlocks = std::vector<RomBlock>(kPaletteCount);
    std::vector<RomBlock> nameBlocks = std::vector<RomBlock>(kNameCount);
    std::vector<RomBlock> catalogueRun2 = std::vector<RomBlock>(kRun2Count);

    std::span<RomBlock> faceBlocks() { return std::span(catalogueRun2).subspan(0, kFaceCount); }
    std::span<RomBlock> unitBlocks() { return std::span(catalogueRun2).subspan(kFirstUnitSerial, kUnitCount); }
    std::span<RomBlock> textBlocks() { return std::span(catalogueRun2).subspan(kFirstTextSerial, kTextCount); }
    std::span<const RomBlock> faceBlocks() const { return std::span(catalogueRun2).subspan(0, kFaceCount); }
    std::span<const RomBlock> unitBlocks() const {
        return std::span(catalogueRun2).subspan(kFirstUnitSerial, kUnitCount);
    }
    std::span<const RomBlock> textBlocks() const {
        return std::span(catalogueRun2).subspan(kFirstTextSerial, kTextCount);
    }

    bool operator==(const BlockCatalogue&) const = default;
};

}  // namespace zelm
