#include "codec/match_index.h"

#include <algorithm>
#include <cstring>

#include "codec/match_finder.h"

namespace zelm {

namespace {

std::uint32_t prefixKey(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 16) | (std::uint32_t{bytes[1]} << 8) | bytes[2];
}

}  // namespace

MatchIndex::MatchIndex(const RomImage& rom, std::int32_t dictionaryBase, std::int32_t windowLength)
    : dictionaryBase_(dictionaryBase), windowLength_(readableWindowLength(dictionaryBase, windowLength)) {
    // A match never uses the window's last byte, so neither does the index.
    if (windowLength_ <= 3) return;
    const std::uint8_t* window = rom.data() + dictionaryBase_;
    bytes_.assign(window, window + (windowLength_ - 1));

    // A match of 3 or more at d needs d + 3 < windowLength.
    const std::int32_t candidates = windowLength_ - 3;
    std::vector<std::uint64_t> sorted(static_cast<std::size_t>(candidates));
    for (std::int32_t d = 0; d < candidates; ++d) {
        sorted[static_cast<std::size_t>(d)] = (std::uint64_t{prefixKey(&bytes_[static_cast<std::size_t>(d)])} << 32) |
                                              static_cast<std::uint32_t>(d);
    }
    std::sort(sorted.begin(), sorted.end());
    keys_.reserve(sorted.size());
    positions_.reserve(sorted.size());
    for (const std::uint64_t entry : sorted) {
        keys_.push_back(static_cast<std::uint32_t>(entry >> 32));
        positions_.push_back(static_cast<std::int32_t>(entry & 0xFFFFFFFFu));
    }
}

bool MatchIndex::covers(std::int32_t dictionaryBase, std::int32_t windowLength) const {
    return dictionaryBase == dictionaryBase_ && readableWindowLength(dictionaryBase, windowLength) == windowLength_;
}

bool MatchIndex::matchesImage(const RomImage& rom) const {
    return bytes_.empty() || std::memcmp(bytes_.data(), rom.data() + dictionaryBase_, bytes_.size()) == 0;
}

void MatchIndex::find(const std::uint8_t* source, std::int32_t maxLength, std::int32_t& matchOffset,
                      std::int32_t& matchLength) const {
    matchLength = 2;
    if (maxLength < 3 || keys_.empty()) return;
    const std::uint32_t key = prefixKey(source);
    auto entry = std::lower_bound(keys_.begin(), keys_.end(), key);
    const auto end = keys_.end();

    std::int32_t best = 2;
    for (; entry != end && *entry == key; ++entry) {
        const std::int32_t d = positions_[static_cast<std::size_t>(entry - keys_.begin())];
        // d + m < windowLength; this bound only shrinks as d grows.
        const std::int32_t limit = std::min(maxLength, windowLength_ - 1 - d);
        if (limit <= best) break;
        const std::uint8_t* candidate = bytes_.data() + d;
        // Only a candidate that also holds source[best] can beat the best so far.
        if (candidate[best] != source[best]) continue;
        std::int32_t length = 3;
        while (length < limit && candidate[length] == source[length]) ++length;
        if (length > best) {
            best = length;
            matchOffset = d;
            if (best == maxLength) break;
        }
    }
    matchLength = best;
}

const MatchIndex& MatchIndexCache::indexFor(const RomImage& rom, std::int32_t dictionaryBase,
                                            std::int32_t windowLength) {
    ++useClock_;
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& e) { return e.index.covers(dictionaryBase, windowLength); });
    if (entry != entries_.end() && entry->index.matchesImage(rom)) {
        entry->lastUse = useClock_;
        return entry->index;
    }
    // A changed window is rebuilt in its own slot; a new one takes a free slot
    // or the one used longest ago.
    ++buildCount_;
    if (entry == entries_.end()) {
        if (entries_.size() < kMaxWindows) {
            entries_.push_back(Entry{MatchIndex(rom, dictionaryBase, windowLength), useClock_});
            return entries_.back().index;
        }
        entry = std::min_element(entries_.begin(), entries_.end(),
                                 [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    }
    entry->index = MatchIndex(rom, dictionaryBase, windowLength);
    entry->lastUse = useClock_;
    return entry->index;
}

void MatchIndexCache::findDictionaryMatch(const RomImage& rom, const std::uint8_t* source,
                                          std::int32_t dictionaryBase, std::int32_t maxLength,
                                          std::int32_t windowLength, std::int32_t& matchOffset,
                                          std::int32_t& matchLength) {
    indexFor(rom, dictionaryBase, windowLength).find(source, maxLength, matchOffset, matchLength);
}

}  // namespace zelm
