// The BPS writer. Most of a re-laid-out image either stays in place or moved
// as whole items, and what changed often keeps short runs of its old bytes:
// the writer takes long in-place runs as they come and, between them, finds
// the cheapest sequence of actions by the bytes each costs (a shortest path
// over the target's positions), with the copy offsets priced from where the
// previous copy of that path ended.

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

#include "patch/bps_patch.h"

namespace zelm {
namespace {

enum class Action : std::uint8_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

// A match must save more than it costs; four bytes is the least that can.
constexpr std::size_t kMinimumMatch = 4;
// A match this long is taken at once, without weighing its shorter forms.
constexpr std::size_t kNiceMatch = 48;
// An in-place run this long ends the search; nothing is cheaper than reading it.
constexpr std::size_t kSettledRun = 64;
// The search weighs at most this many target positions at a time.
constexpr std::size_t kLongestStretch = std::size_t{1} << 16;
// Source positions close to where the last source copy ended, tried first:
// an item that lost or gained a few bytes goes on a little further along.
constexpr std::ptrdiff_t kNearby = 16;
constexpr int kChainLimit = 32;
// A copy from nearby that goes on this far is taken as the copy from the
// source: searching the rest of the source and the target for another costs
// more time than it saves bytes.
constexpr std::size_t kGoesOn = 6;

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

std::size_t varintSize(std::uint64_t value) {
    std::size_t size = 1;
    value >>= 7;
    while (value != 0) {
        --value;
        value >>= 7;
        ++size;
    }
    return size;
}

std::uint64_t signedOffset(std::size_t from, std::size_t cursor) {
    return from >= cursor ? static_cast<std::uint64_t>(from - cursor) << 1
                          : (static_cast<std::uint64_t>(cursor - from) << 1) | 1;
}

void putLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// How many bytes from a[ai] and b[bi] on are equal, up to `limit`.
std::size_t matchLength(std::span<const std::uint8_t> a, std::size_t ai, std::span<const std::uint8_t> b,
                        std::size_t bi, std::size_t limit) {
    limit = std::min({limit, a.size() - ai, b.size() - bi});
    std::size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        while (n + 8 <= limit) {
            std::uint64_t x, y;
            std::memcpy(&x, a.data() + ai + n, 8);
            std::memcpy(&y, b.data() + bi + n, 8);
            if (x != y) return n + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
            n += 8;
        }
    }
    while (n < limit && a[ai + n] == b[bi + n]) ++n;
    return n;
}

// Positions of a byte string with the same first four bytes, newest first
// (as 32-bit numbers: the images are far below 4 GB).
class HashChains {
public:
    HashChains(std::size_t positions, int bits)
        : bits_(bits), head_(std::size_t{1} << bits, kNone), next_(std::make_unique_for_overwrite<std::uint32_t[]>(positions)) {}

    void insert(const std::uint8_t* bytes, std::size_t position) {
        std::uint32_t& head = head_[hash(bytes)];
        next_[position] = head;
        head = static_cast<std::uint32_t>(position);
    }

    // Inserts positions 0 to count - 1 of `bytes`, in that order. The heads
    // are spread over far more memory than the caches hold, so each is asked
    // for a few positions ahead of its insertion.
    void insertAll(const std::uint8_t* bytes, std::size_t count) {
        constexpr std::size_t kAhead = 16;
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) __builtin_prefetch(&head_[hash(bytes + i + kAhead)], 1);
            insert(bytes + i, i);
        }
    }

    template <typename Visit>
    void forEach(const std::uint8_t* bytes, Visit visit) const {
        int steps = 0;
        for (std::uint32_t p = head_[hash(bytes)]; p != kNone && steps < kChainLimit; p = next_[p], ++steps) visit(p);
    }

private:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t hash(const std::uint8_t* bytes) const {
        return (load32(bytes) * 2654435761u) >> (32 - bits_);
    }
    int bits_;
    std::vector<std::uint32_t> head_;
    std::unique_ptr<std::uint32_t[]> next_;
};

// Writes the actions, joining an action to the one before when it goes on
// where that one stopped, and keeps the two copy offsets.
class ActionWriter {
public:
    ActionWriter(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> target) : out_(out), target_(target) {}

    std::size_t sourceCursor() const { return sourceCursor_; }
    std::size_t targetCursor() const { return targetCursor_; }

    void add(Action action, std::size_t at, std::size_t from, std::size_t length) {
        const bool continues = length_ > 0 && action == action_ &&
                               (action == Action::SourceRead || action == Action::TargetRead || from == from_ + length_);
        if (!continues) {
            flush();
            action_ = action;
            at_ = at;
            from_ = from;
        }
        length_ += length;
    }

    void flush() {
        if (length_ == 0) return;
        putVarint(out_, ((length_ - 1) << 2) | static_cast<std::uint64_t>(action_));
        if (action_ == Action::TargetRead) {
            out_.insert(out_.end(), target_.begin() + static_cast<std::ptrdiff_t>(at_),
                        target_.begin() + static_cast<std::ptrdiff_t>(at_ + length_));
        } else if (action_ == Action::SourceCopy || action_ == Action::TargetCopy) {
            std::size_t& cursor = action_ == Action::SourceCopy ? sourceCursor_ : targetCursor_;
            putVarint(out_, signedOffset(from_, cursor));
            cursor = from_ + length_;
        }
        length_ = 0;
    }

    // How long the literal run that the next byte would join already is.
    std::size_t openLiteral() const { return action_ == Action::TargetRead ? length_ : 0; }

private:
    std::vector<std::uint8_t>& out_;
    std::span<const std::uint8_t> target_;
    Action action_ = Action::SourceRead;
    std::size_t at_ = 0, from_ = 0, length_ = 0;
    std::size_t sourceCursor_ = 0, targetCursor_ = 0;
};

class PatchSearch {
public:
    PatchSearch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target, ActionWriter& writer)
        : source_(source), target_(target), writer_(writer), sourceChains_(source.size(), 22),
          targetChains_(target.size(), 20) {
        if (source.size() >= kMinimumMatch) sourceChains_.insertAll(source.data(), source.size() - kMinimumMatch + 1);
    }

    void run() {
        std::size_t at = 0;
        while (at < target_.size()) {
            const std::size_t settled = inPlace(at, target_.size());
            if (settled >= kSettledRun) {
                writer_.add(Action::SourceRead, at, at, settled);
                at += settled;
                continue;
            }
            const std::size_t end = stretchEnd(at);
            searchStretch(at, end);
            at = end;
        }
        writer_.flush();
    }

private:
    struct Step {
        std::uint32_t cost = std::numeric_limits<std::uint32_t>::max();
        Action action = Action::TargetRead;
        std::uint32_t back = 0;  // where this step's action starts, from the stretch's start
        std::size_t from = 0;
        std::size_t sourceCursor = 0, targetCursor = 0, literal = 0;
    };
    struct Candidate {
        Action action;
        std::size_t from = 0, length = 0, offsetCost = 0;
    };

    std::size_t inPlace(std::size_t at, std::size_t limit) const {
        return at < source_.size() ? matchLength(source_, at, target_, at, limit - at) : 0;
    }

    // The first position from `at` on where a settled in-place run starts,
    // or the end of the longest stretch.
    std::size_t stretchEnd(std::size_t at) const {
        const std::size_t limit = std::min(target_.size(), at + kLongestStretch);
        std::size_t q = at + 1;
        while (q < limit && q < source_.size()) {
            if (source_[q] != target_[q]) {
                ++q;
                continue;
            }
            const std::size_t run = inPlace(q, target_.size());
            if (run >= kSettledRun) return q;
            q += run;
        }
        return limit;
    }

    void searchStretch(std::size_t begin, std::size_t end) {
        const std::size_t count = end - begin;
        steps_.assign(count + 1, Step{});
        Step& first = steps_[0];
        first.cost = 0;
        first.sourceCursor = writer_.sourceCursor();
        first.targetCursor = writer_.targetCursor();
        first.literal = writer_.openLiteral();

        for (std::size_t i = 0; i < count;) {
            const bool reached = steps_[i].cost != std::numeric_limits<std::uint32_t>::max();
            const std::size_t next = i + (reached ? weigh(begin, end, i) : 1);
            // A target copy may start anywhere before the position it serves.
            for (; i < next; ++i) indexTarget(begin + i);
        }
        emit(begin, count);
    }

    void indexTarget(std::size_t at) {
        if (at + kMinimumMatch <= target_.size()) targetChains_.insert(target_.data() + at, at);
    }

    void relax(std::size_t to, std::uint32_t cost, Action action, std::size_t back, std::size_t from,
               const Step& base, std::size_t length) {
        Step& step = steps_[to];
        if (cost >= step.cost) return;
        step.cost = cost;
        step.action = action;
        step.back = static_cast<std::uint32_t>(back);
        step.from = from;
        step.sourceCursor = action == Action::SourceCopy ? from + length : base.sourceCursor;
        step.targetCursor = action == Action::TargetCopy ? from + length : base.targetCursor;
        step.literal = action == Action::TargetRead ? base.literal + 1 : 0;
    }

    // Weighs every action from position i of the stretch; returns how far the
    // search goes on (1, or the length of a match taken at once).
    std::size_t weigh(std::size_t begin, std::size_t end, std::size_t i) {
        const Step base = steps_[i];
        const std::size_t at = begin + i;
        const std::size_t room = end - at;

        const std::size_t run = base.literal;
        const std::size_t literalCost = 1 + (run == 0 ? 1 : varintSize(run << 2) - varintSize((run - 1) << 2));
        relax(i + 1, base.cost + static_cast<std::uint32_t>(literalCost), Action::TargetRead, i, at, base, 1);
        if (room < kMinimumMatch) return 1;

        Candidate candidates[4];
        int found = 0;
        auto keepBest = [&](Candidate& best, Candidate c) {
            if (c.length < kMinimumMatch) return;
            const auto gain = [](const Candidate& x) {
                return static_cast<std::ptrdiff_t>(x.length) - static_cast<std::ptrdiff_t>(x.offsetCost);
            };
            if (best.length == 0 || gain(c) > gain(best) || (gain(c) == gain(best) && c.length > best.length)) best = c;
        };

        if (const std::size_t length = inPlace(at, end); length >= kMinimumMatch) {
            candidates[found++] = {Action::SourceRead, at, length, 0};
        }

        Candidate source{Action::SourceCopy};
        const std::ptrdiff_t cursor = static_cast<std::ptrdiff_t>(base.sourceCursor);
        for (std::ptrdiff_t d = -kNearby; d <= kNearby; ++d) {
            const std::ptrdiff_t p = cursor + d;
            if (p < 0 || static_cast<std::size_t>(p) + kMinimumMatch > source_.size()) continue;
            const auto from = static_cast<std::size_t>(p);
            if (source_[from] != target_[at]) continue;
            keepBest(source, {Action::SourceCopy, from, matchLength(source_, from, target_, at, room),
                              varintSize(signedOffset(from, base.sourceCursor))});
        }
        const bool goesOn = source.length >= kGoesOn;
        if (!goesOn) {
            const std::uint32_t key = load32(target_.data() + at);
            sourceChains_.forEach(target_.data() + at, [&](std::uint32_t p) {
                if (load32(source_.data() + p) != key) return;
                keepBest(source, {Action::SourceCopy, p, matchLength(source_, p, target_, at, room),
                                  varintSize(signedOffset(p, base.sourceCursor))});
            });
        }
        if (source.length > 0) candidates[found++] = source;

        Candidate earlier{Action::TargetCopy};
        if (!goesOn) {
            const std::uint32_t key = load32(target_.data() + at);
            targetChains_.forEach(target_.data() + at, [&](std::uint32_t p) {
                if (load32(target_.data() + p) != key) return;
                keepBest(earlier, {Action::TargetCopy, p, matchLength(target_, p, target_, at, room),
                                   varintSize(signedOffset(p, base.targetCursor))});
            });
        }
        if (earlier.length > 0) candidates[found++] = earlier;

        std::size_t longest = 0;
        for (int c = 0; c < found; ++c) longest = std::max(longest, candidates[c].length);
        for (int c = 0; c < found; ++c) {
            const Candidate& candidate = candidates[c];
            const std::size_t shortest = longest >= kNiceMatch ? candidate.length : kMinimumMatch;
            for (std::size_t length = shortest; length <= candidate.length; ++length) {
                const std::size_t cost = varintSize((length - 1) << 2) + candidate.offsetCost;
                relax(i + length, base.cost + static_cast<std::uint32_t>(cost), candidate.action, i, candidate.from,
                      base, length);
            }
        }
        return longest >= kNiceMatch ? longest : 1;
    }

    void emit(std::size_t begin, std::size_t count) {
        path_.clear();
        for (std::size_t i = count; i > 0; i = steps_[i].back) path_.push_back(static_cast<std::uint32_t>(i));
        for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
            const Step& step = steps_[*it];
            const std::size_t length = *it - step.back;
            writer_.add(step.action, begin + step.back, step.from, length);
        }
    }

    std::span<const std::uint8_t> source_, target_;
    ActionWriter& writer_;
    HashChains sourceChains_, targetChains_;
    std::vector<Step> steps_;
    std::vector<std::uint32_t> path_;
};

}  // namespace

std::vector<std::uint8_t> createBpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
    std::vector<std::uint8_t> patch = {'B', 'P', 'S', '1'};
    putVarint(patch, source.size());
    putVarint(patch, target.size());
    putVarint(patch, 0);  // no metadata
    ActionWriter writer(patch, target);
    PatchSearch(source, target, writer).run();
    putLe32(patch, crc32Of(source));
    putLe32(patch, crc32Of(target));
    putLe32(patch, crc32Of(patch));
    return patch;
}

}  // namespace zelm
