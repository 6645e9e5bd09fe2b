#include "catalogue/dictionary_guard.h"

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

enum Kind { kFaces, kPalettes, kUnits, kTexts };

struct Window {
    std::int32_t base;
    std::int32_t length;
};

constexpr std::array<Window, 4> kWindows = {
    Window{kFaceDictionaryBase, dictionaryWindowLength(kFaceDictionaryBase, kRunRefOffsetRange)},
    Window{kPaletteDictionaryBase, dictionaryWindowLength(kPaletteDictionaryBase, kRunRefOffsetRange)},
    Window{kUnitDictionaryBase, dictionaryWindowLength(kUnitDictionaryBase, flagGroupOffsetRange(kUnitLengthBits))},
    Window{kTextDictionaryBase, dictionaryWindowLength(kTextDictionaryBase, flagGroupOffsetRange(kTextLengthBits))},
};

std::vector<std::uint8_t> windowOf(const RomImage& rom, const Window& window) {
    const auto* begin = rom.data() + window.base;
    return {begin, begin + window.length};
}

// The index of kind's window, taken once for all its records: the image does
// not change while they are packed.
const MatchIndex* indexOf(const RomImage& rom, int kind, MatchIndexCache* cache) {
    switch (kind) {
        case kFaces: return runRefIndex(cache, rom, kFaceDictionaryBase);
        case kPalettes: return runRefIndex(cache, rom, kPaletteDictionaryBase);
        case kUnits: return flagGroupIndex(cache, rom, kUnitDictionaryBase, kUnitLengthBits);
        default: return flagGroupIndex(cache, rom, kTextDictionaryBase, kTextLengthBits);
    }
}

CodecError repack(const RomImage& rom, RomBlock& record, int kind, const MatchIndex* index) {
    switch (kind) {
        case kFaces: return packRunRefWithIndex(rom, record, kFaceDictionaryBase, record.unpackedSize(), index);
        case kPalettes: return packRunRefWithIndex(rom, record, kPaletteDictionaryBase, record.unpackedSize(), index);
        case kUnits:
            return packFlagGroupWithIndex(rom, record, kUnitDictionaryBase, record.unpackedSize(), kUnitLengthBits,
                                          false, index);
        default:
            return packFlagGroupWithIndex(rom, record, kTextDictionaryBase, record.unpackedSize(), kTextLengthBits,
                                          true, index);
    }
}

}  // namespace

DictionaryGuard::DictionaryGuard(const RomImage& rom) {
    for (std::size_t k = 0; k < kWindows.size(); ++k) windows_[k] = windowOf(rom, kWindows[k]);
}

Status DictionaryGuard::repackChanged(EditorState& state) const {
    static constexpr MessageId kWhat[] = {MessageId::WhatFaceGraphic, MessageId::WhatPalette,
                                          MessageId::WhatUnitGraphic, MessageId::WhatMessage};
    // Every record is packed on a copy first and the copies replace the
    // records only when all of them packed: a refusal leaves every record as
    // it was, never some re-packed and the rest stale.
    std::array<std::vector<RomBlock>, kWindows.size()> repacked;
    std::array<std::span<RomBlock>, kWindows.size()> targets;
    for (std::size_t k = 0; k < kWindows.size(); ++k) {
        const Window& window = kWindows[k];
        if (std::equal(windows_[k].begin(), windows_[k].end(), state.rom.data() + window.base)) continue;
        targets[k] = k == kFaces      ? state.catalogue.faceBlocks()
                     : k == kPalettes ? std::span<RomBlock>(state.catalogue.paletteBlocks)
                     : k == kUnits    ? state.catalogue.unitBlocks()
                                      : state.catalogue.textBlocks();
        repacked[k].assign(targets[k].begin(), targets[k].end());
        const MatchIndex* index = indexOf(state.rom, static_cast<int>(k), &state.matchIndex);
        for (std::size_t i = 0; i < repacked[k].size(); ++i) {
            if (const CodecError error = repack(state.rom, repacked[k][i], static_cast<int>(k), index);
                error != CodecError::None) {
                return Failure{Message(MessageId::CannotBePacked, kWhat[k],
                                           static_cast<int>(i), codecErrorMessage(error))};
            }
        }
    }
    for (std::size_t k = 0; k < kWindows.size(); ++k) {
        std::move(repacked[k].begin(), repacked[k].end(), targets[k].begin());
    }
    return Status::success();
}

}  // namespace zelm
