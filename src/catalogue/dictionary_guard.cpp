#include "catalogue/dictionary_guard.h"

#include "catalogue/item_kinds.h"

#include <algorithm>

#include "codec/codec_error.h"
#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/match_finder.h"
#include "codec/run_ref.h"
#include "base/cp932.h"
#include "base/messages.h"

namespace zelm {
namespace {

// The kinds packed against a dictionary, in the order their refusals are
// reported.
constexpr std::array<LoadedCategory, 4> kPacked = {LoadedCategory::Faces, LoadedCategory::Palettes,
                                                   LoadedCategory::UnitGraphics, LoadedCategory::Messages};

std::vector<std::uint8_t> windowOf(const RomImage& rom, const ItemKind& kind) {
    const auto* begin = rom.data() + kind.dictionaryBase;
    return {begin, begin + dictionaryWindowOf(kind)};
}

// The index of kind's window, taken once for all its records: the image does
// not change while they are packed.
const MatchIndex* indexOf(const RomImage& rom, const ItemKind& kind, MatchIndexCache* cache) {
    if (kind.codec == ItemCodec::RunRef) return runRefIndex(cache, rom, kind.dictionaryBase);
    return flagGroupIndex(cache, rom, kind.dictionaryBase, kind.lengthBits);
}

CodecError repack(const RomImage& rom, RomBlock& record, const ItemKind& kind, const MatchIndex* index) {
    if (kind.codec == ItemCodec::RunRef) {
        return packRunRefWithIndex(rom, record, kind.dictionaryBase, record.unpackedSize(), index);
    }
    return packFlagGroupWithIndex(rom, record, kind.dictionaryBase, record.unpackedSize(), kind.lengthBits,
                                  kind.codec == ItemCodec::FlagGroupWithSize, index);
}

}  // namespace

DictionaryGuard::DictionaryGuard(const RomImage& rom) {
    for (std::size_t k = 0; k < kPacked.size(); ++k) windows_[k] = windowOf(rom, itemKindOf(kPacked[k]));
}

Status DictionaryGuard::repackChanged(EditorState& state) const {
    // Every record is packed on a copy first and the copies replace the
    // records only when all of them packed: a refusal leaves every record as
    // it was, never some re-packed and the rest stale.
    std::array<std::vector<RomBlock>, kPacked.size()> repacked;
    std::array<std::span<RomBlock>, kPacked.size()> targets;
    for (std::size_t k = 0; k < kPacked.size(); ++k) {
        const ItemKind& kind = itemKindOf(kPacked[k]);
        if (std::equal(windows_[k].begin(), windows_[k].end(), state.rom.data() + kind.dictionaryBase)) continue;
        targets[k] = recordsOf(state.catalogue, kind.category);
        repacked[k].assign(targets[k].begin(), targets[k].end());
        const MatchIndex* index = indexOf(state.rom, kind, &state.matchIndex);
        for (std::size_t i = 0; i < repacked[k].size(); ++i) {
            if (const CodecError error = repack(state.rom, repacked[k][i], kind, index); error != CodecError::None) {
                return Failure{Message(MessageId::CannotBePacked, kind.what, static_cast<int>(i), codecErrorMessage(error))};
            }
        }
    }
    for (std::size_t k = 0; k < kPacked.size(); ++k) {
        std::move(repacked[k].begin(), repacked[k].end(), targets[k].begin());
    }
    return Status::success();
}

}  // namespace zelm
