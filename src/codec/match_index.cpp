#include "codec/match_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "codec/match_finder.h"

namespace zelm {

namespace {

std::uint32_t prefixKey(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 16) | (std::uint32_t{bytes[1]} << 8) | bytes[2];
}

// The hash of a string's first L bytes, built one byte at a time.
std::uint64_t extendHash(std::uint64_t hash, std::uint8_t byte) { return (hash ^ byte) * 0x100000001B3ull; }
constexpr std::uint64_t kEmptyHash = 0xCBF29CE484222325ull;

template <typename Word>
Word load(const std::uint8_t* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether the `length` bytes (3 or more) at `a` and `b` are equal, compared a
// word at a time; the last word may overlap the one before it.
bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length) {
    if (length >= 8) {
        for (std::int32_t k = 0; k + 8 < length; k += 8) {
            if (load<std::uint64_t>(a + k) != load<std::uint64_t>(b + k)) return false;
        }
        return load<std::uint64_t>(a + length - 8) == load<std::uint64_t>(b + length - 8);
    }
    if (length >= 4) {
        return load<std::uint32_t>(a) == load<std::uint32_t>(b) &&
               load<std::uint32_t>(a + length - 4) == load<std::uint32_t>(b + length - 4);
    }
    return load<std::uint16_t>(a) == load<std::uint16_t>(b) && a[2] == b[2];
}

// How many of the first `limit` bytes at `a` and `b` are equal before the first difference.
std::int32_t commonLength(const std::uint8_t* a, const std::uint8_t* b, std::int32_t limit) {
    std::int32_t length = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; length + 8 <= limit; length += 8) {
            const std::uint64_t difference = load<std::uint64_t>(a + length) ^ load<std::uint64_t>(b + length);
            if (difference != 0) return length + std::countr_zero(difference) / 8;
        }
    }
    while (length < limit && a[length] == b[length]) ++length;
    return length;
}

std::size_t slotOf(std::uint64_t hash, int tableBits) {
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> (64 - tableBits));
}

}  // namespace

MatchIndex::MatchIndex(const RomImage& rom, std::int32_t dictionaryBase, std::int32_t windowLength)
    : dictionaryBase_(dictionaryBase), windowLength_(readableWindowLength(dictionaryBase, windowLength)) {
    // A match never uses the window's last byte, so neither does the index.
    if (windowLength_ <= 3) return;
    const std::uint8_t* window = rom.data() + dictionaryBase_;
    bytes_.assign(window, window + (windowLength_ - 1));
    const auto usable = static_cast<std::int32_t>(bytes_.size());

    // A match of 3 or more at d needs d + 3 < windowLength.
    const std::int32_t candidates = usable - 2;
    std::vector<std::uint64_t> sorted(static_cast<std::size_t>(candidates));
    for (std::int32_t d = 0; d < candidates; ++d) {
        sorted[static_cast<std::size_t>(d)] =
            (std::uint64_t{prefixKey(&bytes_[static_cast<std::size_t>(d)])} << 32) | static_cast<std::uint32_t>(d);
    }
    std::sort(sorted.begin(), sorted.end());
    keys_.reserve(sorted.size());
    positions_.reserve(sorted.size());
    for (const std::uint64_t entry : sorted) {
        keys_.push_back(static_cast<std::uint32_t>(entry >> 32));
        positions_.push_back(static_cast<std::int32_t>(entry & 0xFFFFFFFFu));
    }

    // At most `candidates` strings per length: a table of twice that keeps probing short.
    tableBits_ = 1;
    while ((std::int32_t{1} << tableBits_) < 2 * candidates) ++tableBits_;
    const std::size_t tableSize = std::size_t{1} << tableBits_;
    slots_.assign(tableSize * (kTableDepth - 2), 0);
    // Ascending offsets: the first to claim a string is its lowest offset.
    for (std::int32_t d = 0; d < candidates; ++d) {
        const std::uint8_t* at = bytes_.data() + d;
        std::uint64_t hash = kEmptyHash;
        for (std::int32_t length = 1; length <= kTableDepth && d + length <= usable; ++length) {
            hash = extendHash(hash, at[length - 1]);
            if (length < 3) continue;
            std::int32_t* table = slots_.data() + tableSize * static_cast<std::size_t>(length - 3);
            for (std::size_t slot = slotOf(hash, tableBits_);; slot = (slot + 1) & (tableSize - 1)) {
                if (table[slot] == 0) {
                    table[slot] = d + 1;
                    break;
                }
                if (sameBytes(bytes_.data() + (table[slot] - 1), at, length)) break;
            }
        }
    }
}

bool MatchIndex::covers(std::int32_t dictionaryBase, std::int32_t windowLength) const {
    return dictionaryBase == dictionaryBase_ && readableWindowLength(dictionaryBase, windowLength) == windowLength_;
}

bool MatchIndex::matchesImage(const RomImage& rom) const {
    return bytes_.empty() || std::memcmp(bytes_.data(), rom.data() + dictionaryBase_, bytes_.size()) == 0;
}

// The lowest offset whose `length` bytes equal the source's first ones, or -1.
std::int32_t MatchIndex::lowestOffset(std::int32_t length, std::uint64_t hash, const std::uint8_t* source) const {
    const std::size_t tableSize = std::size_t{1} << tableBits_;
    const std::int32_t* table = slots_.data() + tableSize * static_cast<std::size_t>(length - 3);
    for (std::size_t slot = slotOf(hash, tableBits_);; slot = (slot + 1) & (tableSize - 1)) {
        const std::int32_t entry = table[slot];
        if (entry == 0) return -1;
        if (sameBytes(bytes_.data() + (entry - 1), source, length)) return entry - 1;
    }
}

void MatchIndex::find(const std::uint8_t* source, std::int32_t maxLength, std::int32_t& matchOffset,
                      std::int32_t& matchLength) const {
    matchLength = 2;
    if (maxLength < 3 || keys_.empty()) return;
    const std::int32_t depth = std::min(maxLength, kTableDepth);
    // The hash of the source's first `hashed` bytes, extended as longer prefixes are looked up.
    std::uint64_t hash = kEmptyHash;
    std::int32_t hashed = 0;
    for (; hashed < 3; ++hashed) hash = extendHash(hash, source[hashed]);

    std::int32_t found = lowestOffset(3, hash, source);
    if (found < 0) return;
    // The lowest offset holding the first three bytes is also the lowest for
    // every longer prefix that stands there, so what it holds beyond them is
    // measured directly. Only a prefix one byte longer can then stand at a
    // higher offset: its lowest offset is looked up and measured in turn,
    // until no longer prefix stands in the window.
    const auto usable = static_cast<std::int32_t>(bytes_.size());
    std::int32_t best = commonLength(bytes_.data() + found, source, std::min(depth, usable - found));
    while (best < depth) {
        for (; hashed < best + 1; ++hashed) hash = extendHash(hash, source[hashed]);
        const std::int32_t at = lowestOffset(best + 1, hash, source);
        if (at < 0) break;
        found = at;
        best = commonLength(bytes_.data() + at, source, std::min(depth, usable - at));
    }
    if (best == kTableDepth && maxLength > kTableDepth) {
        scanCandidates(source, maxLength, matchOffset, matchLength);
        return;
    }
    matchOffset = found;
    matchLength = best;
}

// Tries every position that holds the source's first three bytes.
void MatchIndex::scanCandidates(const std::uint8_t* source, std::int32_t maxLength, std::int32_t& matchOffset,
                                std::int32_t& matchLength) const {
    const std::uint32_t key = prefixKey(source);
    auto entry = std::lower_bound(keys_.begin(), keys_.end(), key);
    std::int32_t best = 2;
    for (; entry != keys_.end() && *entry == key; ++entry) {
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
