#include "catalogue/kept_faces.h"

#include <array>

#include "codec/dictionaries.h"
#include "codec/match_finder.h"
#include "codec/run_ref.h"
#include "base/messages.h"
#include "base/lorom.h"

namespace zelm {
namespace {

// The bytes every packed item may refer to; a reference reaches a few bytes
// past the window's last offset.
std::array<RomArea, 5> dictionaryAreas() {
    constexpr std::int32_t kReach = 16;
    const auto area = [](std::int32_t base, std::int32_t range) {
        return RomArea{base, base + dictionaryWindowLength(base, range) + kReach};
    };
    return {area(kFaceDictionaryBase, kRunRefOffsetRange), area(kPaletteDictionaryBase, kRunRefOffsetRange),
            area(kUnitDictionaryBase, 1 << 12), area(kTextDictionaryBase, 1 << 13),
            area(kEventDictionaryBase, 1 << 13)};
}

// The stream a face's pointer leads to in `rom`, unpacked as the loader would.
struct OldStream {
    std::int32_t at = -1;
    RomBlock block;  // packed: the stream's bytes; unpacked: what it gives
    bool readable = false;
};

OldStream oldStreamOf(const RomImage& rom, const RomBlock& face) {
    OldStream old;
    if (face.index < 0 || face.index >= kFaceNumberCount) return old;
    const std::int32_t at = loromToOffset(readLoromPointer(rom, kFacePointerTable + 3 * face.index));
    if (!RomImage::contains(at)) return old;
    old.at = at;
    old.block.romOffset = at;
    old.readable = unpackRunRef(rom, old.block, kFaceDictionaryBase, face.unpackedSize()) == CodecError::None;
    return old;
}

bool carriedByRelaidFace(std::span<const RomBlock> faces, std::int32_t firstKept, std::int32_t number) {
    for (std::int32_t q = 0; q < firstKept; ++q) {
        if (faces[static_cast<std::size_t>(q)].index == number) return true;
    }
    return false;
}

}  // namespace

Result<std::vector<KeptFaceWrite>> planKeptFaceWrites(const RomImage& rom, std::span<const RomBlock> faces,
                                                     std::int32_t firstKept, std::span<const RomArea> writtenAreas) {
    const auto end = static_cast<std::int32_t>(faces.size());
    std::vector<OldStream> olds(faces.size());
    std::vector<bool> handled(faces.size(), false);
    for (std::int32_t p = firstKept; p < end; ++p) {
        const RomBlock& face = faces[static_cast<std::size_t>(p)];
        olds[static_cast<std::size_t>(p)] = oldStreamOf(rom, face);
        // A number that a re-laid face carries gets that face's new pointer,
        // and faces of one number hold the same bytes.
        handled[static_cast<std::size_t>(p)] = carriedByRelaidFace(faces, firstKept, face.index);
        for (std::int32_t q = firstKept; q < p && !handled[static_cast<std::size_t>(p)]; ++q) {
            handled[static_cast<std::size_t>(p)] = faces[static_cast<std::size_t>(q)].index == face.index;
        }
    }

    std::vector<KeptFaceWrite> writes;
    std::vector<RomArea> newSpans;
    for (std::int32_t p = firstKept; p < end; ++p) {
        if (handled[static_cast<std::size_t>(p)]) continue;
        const RomBlock& face = faces[static_cast<std::size_t>(p)];
        const OldStream& old = olds[static_cast<std::size_t>(p)];
        // Compared by what they unpack to: a re-pack of the same picture may
        // give other bytes and needs no write.
        if (old.readable && old.block.unpacked == face.unpacked) continue;
        const std::int32_t oldSize = old.readable ? old.block.packedSize() : 0;
        if (!old.readable || face.packedSize() > oldSize) {
            return Failure{Message(MessageId::KeptFaceDoesNotFit, p, face.packedSize(), oldSize)};
        }
        const RomArea span{old.at, old.at + face.packedSize()};
        const auto overlapsAny = [&](std::span<const RomArea> areas) {
            return std::any_of(areas.begin(), areas.end(), [&](const RomArea& area) { return span.overlaps(area); });
        };
        bool overlapsStream = false;
        for (std::int32_t q = firstKept; q < end; ++q) {
            const OldStream& other = olds[static_cast<std::size_t>(q)];
            if (q == p || other.at == old.at || !other.readable) continue;
            overlapsStream = overlapsStream || span.overlaps({other.at, other.at + other.block.packedSize()});
        }
        const auto dictionaries = dictionaryAreas();
        if (overlapsAny(writtenAreas) || overlapsAny(dictionaries) || overlapsAny(newSpans) || overlapsStream) {
            return Failure{Message(MessageId::KeptFaceOverlaps, p, static_cast<unsigned>(span.start),
                                       static_cast<unsigned>(span.end))};
        }
        newSpans.push_back(span);
        writes.push_back({p, old.at});
    }
    return writes;
}

}  // namespace zelm
