#pragma once
// A fast form of findDictionaryMatch that returns the very match the reference
// search returns. For every length L from 3 to kTableDepth a hash table maps
// each L-byte string of the window to the lowest offset d holding it with
// d + L < windowLength; a search looks up the source's first three bytes,
// measures how far the lowest offset holding them goes on matching, and looks
// up only the prefix one byte longer than the best so far. Longer searches go through the window's positions listed per
// 3-byte prefix. Each index keeps a copy of the window bytes it was built on;
// the cache hands out an index only after checking those bytes against the
// image as it is now, and rebuilds it when they differ (patches and imports
// change dictionary bytes).

#include <cstdint>
#include <vector>

#include "base/rom_image.h"

namespace zelm {

class MatchIndex {
public:
    // Indexes the window of `windowLength` bytes from `dictionaryBase` as the image holds it now.
    MatchIndex(const RomImage& rom, std::int32_t dictionaryBase, std::int32_t windowLength);

    // True when this index was built for that window.
    bool covers(std::int32_t dictionaryBase, std::int32_t windowLength) const;
    // True when the image still holds, in the window, the bytes this index was built on.
    bool matchesImage(const RomImage& rom) const;

    // findDictionaryMatch over the indexed bytes: same contract, same result.
    void find(const std::uint8_t* source, std::int32_t maxLength, std::int32_t& matchOffset,
              std::int32_t& matchLength) const;

    // Lengths up to this have a table of their own: the longest reference of either form.
    static constexpr std::int32_t kTableDepth = 18;

private:
    std::int32_t lowestOffset(std::int32_t length, std::uint64_t hash, const std::uint8_t* source) const;
    void scanCandidates(const std::uint8_t* source, std::int32_t maxLength, std::int32_t& matchOffset,
                        std::int32_t& matchLength) const;

    std::int32_t dictionaryBase_;
    std::int32_t windowLength_;           // as the search may read it
    std::vector<std::uint8_t> bytes_;     // the bytes that can take part in a match
    std::vector<std::uint32_t> keys_;     // 3-byte prefix of each listed position, ascending
    std::vector<std::int32_t> positions_; // positions in the order of keys_, ascending per key
    int tableBits_ = 0;                   // each length's table has 1 << tableBits_ slots
    std::vector<std::int32_t> slots_;     // offset + 1 (0: empty), lengths 3 to kTableDepth in turn
};

// The indexes of the few windows an editing session encodes against. Copyable
// and default-constructible; it lives in EditorState.
class MatchIndexCache {
public:
    // The index of that window as the image holds it now, built or rebuilt if
    // needed. The reference stays valid until the next call on this cache.
    const MatchIndex& indexFor(const RomImage& rom, std::int32_t dictionaryBase, std::int32_t windowLength);

    // findDictionaryMatch through the index: same arguments, same result.
    void findDictionaryMatch(const RomImage& rom, const std::uint8_t* source, std::int32_t dictionaryBase,
                             std::int32_t maxLength, std::int32_t windowLength, std::int32_t& matchOffset,
                             std::int32_t& matchLength);

    // How many indexes this cache has built so far.
    std::int64_t buildCount() const { return buildCount_; }

private:
    static constexpr std::size_t kMaxWindows = 8;
    struct Entry {
        MatchIndex index;
        std::uint64_t lastUse;
    };
    std::vector<Entry> entries_;
    std::uint64_t useClock_ = 0;
    std::int64_t buildCount_ = 0;
};

}  // namespace zelm
