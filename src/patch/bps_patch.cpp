#include "patch/bps_patch.h"

#include <zlib.h>

#include <algorithm>

#include "base/messages.h"

namespace zelm {
namespace {

enum Action : std::uint64_t { kSourceRead = 0, kTargetRead = 1, kSourceCopy = 2, kTargetCopy = 3 };

void putVarint(std::vector<std::uint8_t>& out, std::uint64_t value) {
    while (true) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(static_cast<std::uint8_t>(0x80 | low));
            return;
        }
        out.push_back(low);
        --value;
    }
}

void putLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Finds earlier occurrences of a target position's bytes in the source:
// chains of source positions per hash of their first kKey bytes.
class SourceIndex {
public:
    static constexpr std::size_t kKey = 6;
    static constexpr int kChainLimit = 48;

    explicit SourceIndex(std::span<const std::uint8_t> source)
        : source_(source), head_(std::size_t{1} << kBits, -1), previous_(source.size(), -1) {
        if (source.size() < kKey) return;
        for (std::size_t i = 0; i + kKey <= source.size(); ++i) {
            const std::uint32_t h = hash(source.data() + i);
            previous_[i] = head_[h];
            head_[h] = static_cast<std::int64_t>(i);
        }
    }

    // The longest match of target[at...] in the source; length 0 if none.
    std::pair<std::size_t, std::size_t> longest(std::span<const std::uint8_t> target, std::size_t at) const {
        std::size_t bestOffset = 0, bestLength = 0;
        if (at + kKey > target.size()) return {0, 0};
        int steps = 0;
        for (std::int64_t p = head_[hash(target.data() + at)]; p >= 0 && steps < kChainLimit;
             p = previous_[static_cast<std::size_t>(p)], ++steps) {
            const auto pos = static_cast<std::size_t>(p);
            const std::size_t length = matchLength(source_, pos, target, at);
            if (length > bestLength) {
                bestLength = length;
                bestOffset = pos;
            }
        }
        return {bestOffset, bestLength};
    }

    static std::size_t matchLength(std::span<const std::uint8_t> a, std::size_t ai, std::span<const std::uint8_t> b,
                                   std::size_t bi) {
        std::size_t n = 0;
        while (ai + n < a.size() && bi + n < b.size() && a[ai + n] == b[bi + n]) ++n;
        return n;
    }

private:
    static constexpr int kBits = 22;
    static std::uint32_t hash(const std::uint8_t* p) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < kKey; ++i) v = (v << 8) | p[i];
        return static_cast<std::uint32_t>((v * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
    }

    std::span<const std::uint8_t> source_;
    std::vector<std::int64_t> head_;
    std::vector<std::int64_t> previous_;
};

}  // namespace

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        crc = ::crc32(crc, bytes.data() + done, chunk);
        done += chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

std::vector<std::uint8_t> createBpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
    // Copies shorter than this cost more as actions than as literal bytes.
    constexpr std::size_t kMinimumCopy = 8;
    std::vector<std::uint8_t> patch = {'B', 'P', 'S', '1'};
    putVarint(patch, source.size());
    putVarint(patch, target.size());
    putVarint(patch, 0);  // no metadata

    const SourceIndex index(source);
    std::size_t literalStart = 0, literalLength = 0;
    std::int64_t sourceRelative = 0;  // where the last source copy ended
    auto flushLiteral = [&] {
        if (literalLength == 0) return;
        putVarint(patch, ((literalLength - 1) << 2) | kTargetRead);
        patch.insert(patch.end(), target.begin() + static_cast<std::ptrdiff_t>(literalStart),
                     target.begin() + static_cast<std::ptrdiff_t>(literalStart + literalLength));
        literalLength = 0;
    };

    std::size_t at = 0;
    while (at < target.size()) {
        // The same bytes in the same place: a source read.
        const std::size_t inPlace = at < source.size() ? SourceIndex::matchLength(source, at, target, at) : 0;
        // A block that moved: prefer continuing the previous copy, then search.
        std::size_t copyFrom = 0, copyLength = 0;
        if (sourceRelative >= 0 && static_cast<std::size_t>(sourceRelative) < source.size()) {
            copyFrom = static_cast<std::size_t>(sourceRelative);
            copyLength = SourceIndex::matchLength(source, copyFrom, target, at);
        }
        if (inPlace < kMinimumCopy && copyLength < kMinimumCopy) {
            const auto [offset, length] = index.longest(target, at);
            if (length > copyLength) {
                copyFrom = offset;
                copyLength = length;
            }
        }
        if (inPlace >= kMinimumCopy && inPlace >= copyLength) {
            flushLiteral();
            putVarint(patch, ((inPlace - 1) << 2) | kSourceRead);
            at += inPlace;
        } else if (copyLength >= kMinimumCopy) {
            flushLiteral();
            putVarint(patch, ((copyLength - 1) << 2) | kSourceCopy);
            const std::int64_t relative = static_cast<std::int64_t>(copyFrom) - sourceRelative;
            putVarint(patch, (static_cast<std::uint64_t>(relative < 0 ? -relative : relative) << 1) |
                                 (relative < 0 ? 1u : 0u));
            sourceRelative = static_cast<std::int64_t>(copyFrom + copyLength);
            at += copyLength;
        } else {
            if (literalLength == 0) literalStart = at;
            ++literalLength;
            ++at;
        }
    }
    flushLiteral();
    putLe32(patch, crc32Of(source));
    putLe32(patch, crc32Of(target));
    putLe32(patch, crc32Of(patch));
    return patch;
}

std::string bpsErrorText(BpsError error) {
    switch (error) {
        case BpsError::None: return {};
        case BpsError::TooShort: return messageText(MessageId::BpsTooShort);
        case BpsError::BadMark: return messageText(MessageId::BpsBadMark);
        case BpsError::BadChecksum: return messageText(MessageId::BpsBadChecksum);
        case BpsError::SourceMismatch: return messageText(MessageId::BpsSourceMismatch);
        case BpsError::BadAction: return messageText(MessageId::BpsBadAction);
        case BpsError::OutOfRange: return messageText(MessageId::BpsOutOfRange);
    }
    return {};
}

}  // namespace zelm
