#include "graphics/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <exception>
#include <optional>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zelm {
namespace {

// zlib's settings for the stream the PNG writer makes.
constexpr int kLevel = 6;
constexpr int kMemLevel = 8;
constexpr int kWindowBits = 15;
constexpr std::size_t kWindowSize = std::size_t{1} << kWindowBits;
// zlib ends a block when its symbol buffer (1 << (memLevel + 6) entries) holds
// one symbol less than it could.
constexpr std::size_t kBlockSymbols = (std::size_t{1} << (kMemLevel + 6)) - 1;
// Each piece is parsed this far past its end, where its successor's parse
// has to join it (within a few hundred bytes of its start, as a rule); where
// they do not meet, the piece is parsed again with the longer overlap.
constexpr std::size_t kOverlap = 2 * 1024;
constexpr std::size_t kLongOverlap = 32 * 1024;
// More pieces than threads, taken in turn, so that a thread the system
// holds back leaves its share to the others.
constexpr std::size_t kPiecesPerThread = 3;
constexpr std::size_t kMinPieceSize = 16 * 1024;
// zlib decides at a byte with at most 262 + 258 bytes ahead of it in view; a
// piece's parse is zlib's own only while that much of its input is left.
constexpr std::size_t kFullLookahead = 1024;

// The zlib header of a 32 KiB window at level 6 (the check makes it a
// multiple of 31).
constexpr unsigned kHeader = [] {
    const unsigned header = ((8u + ((kWindowBits - 8u) << 4)) << 8) | (2u << 6);
    return header + 31 - header % 31;
}();

// One symbol of a parse: a literal (distance 0, length 1) or a match.
struct Symbol {
    std::uint16_t length = 1;
    std::uint16_t distance = 0;
};

// The deflate format's tables.
constexpr int kLiterals = 256;
constexpr int kEndBlock = 256;
constexpr int kLengthCodes = 29;
constexpr int kLiteralCodes = kLiterals + 1 + kLengthCodes;  // 286
constexpr int kDistanceCodes = 30;
constexpr int kCodeLengthCodes = 19;
constexpr int kHeapSize = 2 * kLiteralCodes + 1;
constexpr int kMaxBits = 15;
constexpr int kMaxCodeLengthBits = 7;
constexpr int kRepeatPrevious = 16;  // 3 to 6 copies of the previous length
constexpr int kRepeatZero = 17;      // 3 to 10 zeros
constexpr int kRepeatZeroLong = 18;  // 11 to 138 zeros

constexpr std::array<std::uint16_t, kLengthCodes> kLengthBase = {
    3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, kLengthCodes> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, kDistanceCodes> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, kDistanceCodes> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,
                                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                         0, 0, 0, 0, 0, 0, 2, 3, 7};
constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                         11, 4,  12, 3, 13, 2, 14, 1, 15};

// The length code of each match length (258 has a code of its own).
constexpr auto kLengthCode = [] {
    std::array<std::uint8_t, 259> codes{};
    for (int code = 0; code < kLengthCodes; ++code) {
        for (int length = kLengthBase[code]; length < kLengthBase[code] + (1 << kLengthExtra[code]) && length <= 258;
             ++length) {
            codes[length] = static_cast<std::uint8_t>(code);
        }
    }
    return codes;
}();

constexpr int distanceCode(unsigned distance) {
    const unsigned d = distance - 1;
    if (d < 4) return static_cast<int>(d);
    const int top = std::bit_width(d) - 1;
    return 2 * top + static_cast<int>((d >> (top - 1)) & 1);
}

constexpr unsigned reverseBits(unsigned code, int length) {
    unsigned reversed = 0;
    for (int k = 0; k < length; ++k, code >>= 1) reversed = (reversed << 1) | (code & 1);
    return reversed;
}

// The fixed block's code lengths (288 literal/length codes, 30 distances of 5 bits).
constexpr auto kFixedLiteralLengths = [] {
    std::array<std::uint8_t, kLiteralCodes + 2> lengths{};
    for (int n = 0; n < 288; ++n) lengths[n] = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
    return lengths;
}();
constexpr auto kFixedDistanceLengths = [] {
    std::array<std::uint8_t, kDistanceCodes> lengths{};
    lengths.fill(5);
    return lengths;
}();

// ---------------------------------------------------------------------------
// Bits, least significant first.

struct BitString {
    std::vector<std::uint8_t> bytes;
    std::size_t bits = 0;
};

class BitWriter {
public:
    explicit BitWriter(std::size_t reserve) { out_.bytes.reserve(reserve); }

    // `value` holds no bits above `count` (at most 32).
    void put(std::uint32_t value, int count) {
        pending_ |= std::uint64_t{value} << filled_;
        filled_ += count;
        if (filled_ >= 32) {
            const auto word = static_cast<std::uint32_t>(pending_);
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                           static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
            out_.bytes.insert(out_.bytes.end(), bytes, bytes + 4);
            pending_ >>= 32;
            filled_ -= 32;
        }
        out_.bits += static_cast<std::size_t>(count);
    }

    void append(const BitString& string) {
        const std::size_t words = string.bits / 32;
        const std::uint8_t* at = string.bytes.data();
        for (std::size_t k = 0; k < words; ++k, at += 4) {
            put(std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
                    std::uint32_t{at[3]} << 24,
                32);
        }
        for (std::size_t left = string.bits - 32 * words; left > 0; ++at) {
            const int count = static_cast<int>(std::min<std::size_t>(left, 8));
            put(*at & ((1u << count) - 1), count);
            left -= static_cast<std::size_t>(count);
        }
    }

    // The bits written, the last byte filled up with zeros.
    BitString finish() && {
        for (; filled_ > 0; filled_ -= std::min(filled_, 8), pending_ >>= 8) {
            out_.bytes.push_back(static_cast<std::uint8_t>(pending_));
        }
        return std::move(out_);
    }

private:
    BitString out_;
    std::uint64_t pending_ = 0;
    int filled_ = 0;
};

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The next `count` bits (at most 32), without taking them.
    std::uint32_t peek(int count) {
        while (filled_ <= 56) {
            const std::uint64_t byte = at_ < bytes_.size() ? bytes_[at_] : 0;
            ++at_;
            pending_ |= byte << filled_;
            filled_ += 8;
        }
        return static_cast<std::uint32_t>(pending_ & ((std::uint64_t{1} << count) - 1));
    }
    void drop(int count) {
        pending_ >>= count;
        filled_ -= count;
    }
    std::uint32_t take(int count) {
        const std::uint32_t value = peek(count);
        drop(count);
        return value;
    }
    // Whether more bits were taken than the bytes hold.
    bool overrun() const { return 8 * at_ - static_cast<std::size_t>(filled_) > 8 * bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::uint64_t pending_ = 0;
    int filled_ = 0;
};

// ---------------------------------------------------------------------------
// Reading back what zlib wrote for one piece: its symbols only.

// A canonical code as one lookup of its longest length: an entry is
// symbol << 4 | length, 0 where no code starts.
struct DecodeTable {
    std::vector<std::uint16_t> entries;
    int bits = 0;
};

bool buildDecodeTable(std::span<const std::uint8_t> lengths, DecodeTable& table) {
    std::array<int, kMaxBits + 1> count{};
    for (const std::uint8_t length : lengths) ++count[length];
    count[0] = 0;
    int longest = 0;
    int left = 1;
    for (int length = 1; length <= kMaxBits; ++length) {
        left = 2 * left - count[length];
        if (left < 0) return false;
        if (count[length] > 0) longest = length;
    }
    if (longest == 0) return false;
    std::array<unsigned, kMaxBits + 2> next{};
    for (int length = 1, code = 0; length <= kMaxBits; ++length) {
        code = (code + count[length - 1]) << 1;
        next[length] = static_cast<unsigned>(code);
    }
    table.bits = longest;
    table.entries.assign(std::size_t{1} << longest, 0);
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const int length = lengths[symbol];
        if (length == 0) continue;
        const unsigned first = reverseBits(next[length]++, length);
        const auto entry = static_cast<std::uint16_t>(symbol << 4 | static_cast<unsigned>(length));
        for (std::size_t k = first; k < table.entries.size(); k += std::size_t{1} << length) table.entries[k] = entry;
    }
    return true;
}

// The next symbol, or -1 where no code starts.
int decodeSymbol(BitReader& reader, const DecodeTable& table) {
    const std::uint16_t entry = table.entries[reader.peek(table.bits)];
    if ((entry & 15) == 0) return -1;
    reader.drop(entry & 15);
    return entry >> 4;
}

enum class PieceOutcome { Parsed, Stored, Failed };


bool readDynamicTables(BitReader& reader, DecodeTable& literals, DecodeTable& distances) {
    const int literalCount = static_cast<int>(reader.take(5)) + 257;
    const int distanceCount = static_cast<int>(reader.take(5)) + 1;
    const int codeLengthCount = static_cast<int>(reader.take(4)) + 4;
    std::array<std::uint8_t, kCodeLengthCodes> codeLengthLengths{};
    for (int k = 0; k < codeLengthCount; ++k) codeLengthLengths[kCodeLengthOrder[k]] = static_cast<std::uint8_t>(reader.take(3));
    DecodeTable codeLengths;
    if (literalCount > kLiteralCodes || distanceCount > kDistanceCodes || !buildDecodeTable(codeLengthLengths, codeLengths)) {
        return false;
    }
    std::array<std::uint8_t, kLiteralCodes + kDistanceCodes> lengths{};
    const int total = literalCount + distanceCount;
    for (int at = 0; at < total;) {
        const int symbol = decodeSymbol(reader, codeLengths);
        if (symbol < 0) return false;
        if (symbol < kRepeatPrevious) {
            lengths[at++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t value = 0;
        int repeat = 0;
        if (symbol == kRepeatPrevious) {
            if (at == 0) return false;
            value = lengths[at - 1];
            repeat = 3 + static_cast<int>(reader.take(2));
        } else if (symbol == kRepeatZero) {
            repeat = 3 + static_cast<int>(reader.take(3));
        } else {
            repeat = 11 + static_cast<int>(reader.take(7));
        }
        if (at + repeat > total) return false;
        std::fill_n(lengths.begin() + at, repeat, value);
        at += repeat;
    }
    const std::span<const std::uint8_t> all(lengths);
    return buildDecodeTable(all.first(static_cast<std::size_t>(literalCount)), literals) &&
           buildDecodeTable(all.subspan(static_cast<std::size_t>(literalCount), static_cast<std::size_t>(distanceCount)),
                            distances);
}

// The symbols of a raw deflate stream that decodes to `length` bytes after
// `history` bytes of dictionary, into `symbols` (emptied first). A stored
// block ends the reading: its bytes carry no parse.
PieceOutcome readSymbols(std::span<const std::uint8_t> stream, std::size_t history, std::size_t length,
                         std::vector<Symbol>& symbols) {
    symbols.clear();
    BitReader reader(stream);
    DecodeTable fixedLiterals;
    DecodeTable fixedDistances;
    std::size_t position = 0;
    for (bool last = false; !last;) {
        last = reader.take(1) != 0;
        const std::uint32_t type = reader.take(2);
        DecodeTable dynamicLiterals;
        DecodeTable dynamicDistances;
        const DecodeTable* literals = &dynamicLiterals;
        const DecodeTable* distances = &dynamicDistances;
        if (type == 0) {
            return PieceOutcome::Stored;
        }
        if (type == 1) {
            if (fixedLiterals.entries.empty() &&
                (!buildDecodeTable(kFixedLiteralLengths, fixedLiterals) || !buildDecodeTable(kFixedDistanceLengths, fixedDistances))) {
                return PieceOutcome::Failed;
            }
            literals = &fixedLiterals;
            distances = &fixedDistances;
        } else if (type != 2 || !readDynamicTables(reader, dynamicLiterals, dynamicDistances)) {
            return PieceOutcome::Failed;
        }
        for (;;) {
            const int symbol = decodeSymbol(reader, *literals);
            if (symbol < 0 || reader.overrun()) return PieceOutcome::Failed;
            if (symbol < kLiterals) {
                if (position >= length) return PieceOutcome::Failed;
                symbols.push_back(Symbol{1, 0});
                ++position;
                continue;
            }
            if (symbol == kEndBlock) break;
            const int lengthCode = symbol - kLiterals - 1;
            if (lengthCode >= kLengthCodes) return PieceOutcome::Failed;
            const unsigned matchLength = kLengthBase[lengthCode] + reader.take(kLengthExtra[lengthCode]);
            const int code = decodeSymbol(reader, *distances);
            if (code < 0 || code >= kDistanceCodes) return PieceOutcome::Failed;
            const unsigned distance = kDistanceBase[code] + reader.take(kDistanceExtra[code]);
            if (distance > history + position || distance > kWindowSize || matchLength > length - position) return PieceOutcome::Failed;
            symbols.push_back(Symbol{static_cast<std::uint16_t>(matchLength), static_cast<std::uint16_t>(distance)});
            position += matchLength;
        }
    }
    return position == length && !reader.overrun() ? PieceOutcome::Parsed : PieceOutcome::Failed;
}

// ---------------------------------------------------------------------------
// zlib's Huffman trees for one block, built by its rules to the last tie.

struct TreeShape {
    int elements;
    int maxLength;
    int extraBase;
    std::span<const std::uint8_t> extra;
    const std::uint8_t* fixedLengths;  // null for the code length tree
};

constexpr TreeShape kLiteralShape{kLiteralCodes, kMaxBits, kLiterals + 1, kLengthExtra, kFixedLiteralLengths.data()};
constexpr TreeShape kDistanceShape{kDistanceCodes, kMaxBits, 0, kDistanceExtra, kFixedDistanceLengths.data()};
constexpr TreeShape kCodeLengthShape{kCodeLengthCodes, kMaxCodeLengthBits, 0, kCodeLengthExtra, nullptr};

struct Tree {
    std::array<std::uint16_t, kHeapSize> freq{};
    std::array<std::uint16_t, kHeapSize> dad{};
    std::array<std::uint16_t, kHeapSize> len{};
    std::array<std::uint16_t, kHeapSize> code{};
    int maxCode = -1;
};

void assignCodes(Tree& tree, int maxCode, const std::array<std::uint16_t, kMaxBits + 1>& lengthCount) {
    std::array<unsigned, kMaxBits + 1> next{};
    unsigned code = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
        code = (code + lengthCount[bits - 1]) << 1;
        next[bits] = code;
    }
    for (int n = 0; n <= maxCode; ++n) {
        const int length = tree.len[n];
        if (length != 0) tree.code[n] = static_cast<std::uint16_t>(reverseBits(next[length]++, length));
    }
}

// The heap, depths and bit counts the three trees of a block share, and the
// block's lengths in bits, dynamic and fixed.
class TreeBuilder {
public:
    std::uint64_t optimalBits = 0;
    std::uint64_t fixedBits = 0;

    void build(Tree& tree, const TreeShape& shape) {
        heapLength_ = 0;
        heapMax_ = kHeapSize;
        int maxCode = -1;
        for (int n = 0; n < shape.elements; ++n) {
            if (tree.freq[n] != 0) {
                heap_[++heapLength_] = maxCode = n;
                depth_[n] = 0;
            } else {
                tree.len[n] = 0;
            }
        }
        // At least two codes, so that every code has a bit.
        while (heapLength_ < 2) {
            const int node = heap_[++heapLength_] = maxCode < 2 ? ++maxCode : 0;
            tree.freq[node] = 1;
            depth_[node] = 0;
            --optimalBits;
            if (shape.fixedLengths) fixedBits -= shape.fixedLengths[node];
        }
        tree.maxCode = maxCode;
        for (int n = heapLength_ / 2; n >= 1; --n) siftDown(tree, n);
        int node = shape.elements;
        do {
            const int n = heap_[1];
            heap_[1] = heap_[heapLength_--];
            siftDown(tree, 1);
            const int m = heap_[1];
            heap_[--heapMax_] = n;
            heap_[--heapMax_] = m;
            tree.freq[node] = static_cast<std::uint16_t>(tree.freq[n] + tree.freq[m]);
            depth_[node] = static_cast<std::uint8_t>(std::max(depth_[n], depth_[m]) + 1);
            tree.dad[n] = tree.dad[m] = static_cast<std::uint16_t>(node);
            heap_[1] = node++;
            siftDown(tree, 1);
        } while (heapLength_ >= 2);
        heap_[--heapMax_] = heap_[1];
        assignLengths(tree, shape);
        assignCodes(tree, maxCode, lengthCount_);
    }

private:
    std::array<int, kHeapSize> heap_{};
    int heapLength_ = 0;
    int heapMax_ = 0;
    std::array<std::uint8_t, kHeapSize> depth_{};
    std::array<std::uint16_t, kMaxBits + 1> lengthCount_{};

    bool smaller(const Tree& tree, int n, int m) const {
        return tree.freq[n] < tree.freq[m] || (tree.freq[n] == tree.freq[m] && depth_[n] <= depth_[m]);
    }

    void siftDown(const Tree& tree, int k) {
        const int v = heap_[k];
        for (int j = k << 1; j <= heapLength_; j <<= 1) {
            if (j < heapLength_ && smaller(tree, heap_[j + 1], heap_[j])) ++j;
            if (smaller(tree, v, heap_[j])) break;
            heap_[k] = heap_[j];
            k = j;
        }
        heap_[k] = v;
    }

    // Lengths from the depths in the tree, the longest cut to the shape's
    // limit and the tree mended the way zlib mends it.
    void assignLengths(Tree& tree, const TreeShape& shape) {
        lengthCount_.fill(0);
        int overflow = 0;
        tree.len[heap_[heapMax_]] = 0;
        int h = heapMax_ + 1;
        for (; h < kHeapSize; ++h) {
            const int n = heap_[h];
            int bits = tree.len[tree.dad[n]] + 1;
            if (bits > shape.maxLength) {
                bits = shape.maxLength;
                ++overflow;
            }
            tree.len[n] = static_cast<std::uint16_t>(bits);
            if (n > tree.maxCode) continue;
            ++lengthCount_[bits];
            const int extra = n >= shape.extraBase ? shape.extra[n - shape.extraBase] : 0;
            optimalBits += std::uint64_t{tree.freq[n]} * static_cast<unsigned>(bits + extra);
            if (shape.fixedLengths) fixedBits += std::uint64_t{tree.freq[n]} * static_cast<unsigned>(shape.fixedLengths[n] + extra);
        }
        if (overflow == 0) return;
        do {
            int bits = shape.maxLength - 1;
            while (lengthCount_[bits] == 0) --bits;
            --lengthCount_[bits];
            lengthCount_[bits + 1] = static_cast<std::uint16_t>(lengthCount_[bits + 1] + 2);
            --lengthCount_[shape.maxLength];
            overflow -= 2;
        } while (overflow > 0);
        for (int bits = shape.maxLength; bits != 0; --bits) {
            for (int n = lengthCount_[bits]; n != 0;) {
                const int m = heap_[--h];
                if (m > tree.maxCode) continue;
                if (tree.len[m] != bits) {
                    optimalBits += (static_cast<std::uint64_t>(bits) - tree.len[m]) * tree.freq[m];
                    tree.len[m] = static_cast<std::uint16_t>(bits);
                }
                --n;
            }
        }
    }
};

// How a tree's lengths run: the steps zlib's scan of them takes, each a
// length sent alone or a repeat code with its count.
template <typename Visit>
void walkLengths(Tree& tree, int maxCode, Visit&& visit) {
    int previous = -1;
    int next = tree.len[0];
    int count = 0;
    int maxCount = next == 0 ? 138 : 7;
    int minCount = next == 0 ? 3 : 4;
    tree.len[maxCode + 1] = 0xffff;  // guard
    for (int n = 0; n <= maxCode; ++n) {
        const int current = next;
        next = tree.len[n + 1];
        if (++count < maxCount && current == next) continue;
        if (count < minCount) {
            for (; count > 0; --count) visit(current, -1);
        } else if (current != 0) {
            if (current != previous) {
                visit(current, -1);
                --count;
            }
            visit(kRepeatPrevious, count - 3);
        } else if (count <= 10) {
            visit(kRepeatZero, count - 3);
        } else {
            visit(kRepeatZeroLong, count - 11);
        }
        count = 0;
        previous = current;
        if (next == 0) {
            maxCount = 138;
            minCount = 3;
        } else if (current == next) {
            maxCount = 6;
            minCount = 3;
        } else {
            maxCount = 7;
            minCount = 4;
        }
    }
}

struct FixedCodes {
    Tree literals;
    Tree distances;
};

FixedCodes makeFixedCodes() {
    FixedCodes fixed;
    std::array<std::uint16_t, kMaxBits + 1> count{};
    for (int n = 0; n < 288; ++n) {
        fixed.literals.len[n] = kFixedLiteralLengths[n];
        ++count[kFixedLiteralLengths[n]];
    }
    assignCodes(fixed.literals, 287, count);
    for (int n = 0; n < kDistanceCodes; ++n) {
        fixed.distances.len[n] = 5;
        fixed.distances.code[n] = static_cast<std::uint16_t>(reverseBits(static_cast<unsigned>(n), 5));
    }
    return fixed;
}

void sendSymbols(BitWriter& out, std::span<const Symbol> symbols, const std::uint8_t* bytes, const Tree& literals,
                 const Tree& distances) {
    for (const Symbol symbol : symbols) {
        if (symbol.distance == 0) {
            out.put(literals.code[*bytes], literals.len[*bytes]);
            ++bytes;
            continue;
        }
        const int lengthCode = kLengthCode[symbol.length];
        out.put(literals.code[kLiterals + 1 + lengthCode], literals.len[kLiterals + 1 + lengthCode]);
        if (kLengthExtra[lengthCode] != 0) out.put(symbol.length - kLengthBase[lengthCode], kLengthExtra[lengthCode]);
        const int code = distanceCode(symbol.distance);
        out.put(distances.code[code], distances.len[code]);
        if (kDistanceExtra[code] != 0) out.put(symbol.distance - kDistanceBase[code], kDistanceExtra[code]);
        bytes += symbol.length;
    }
    out.put(literals.code[kEndBlock], literals.len[kEndBlock]);
}

// One block as zlib writes it: fixed or dynamic by its rule, or nothing when
// zlib could have written it stored (that choice depends on zlib's window).
std::optional<BitString> encodeBlock(std::span<const Symbol> symbols, const std::uint8_t* bytes, bool last,
                                     const FixedCodes& fixed) {
    Tree literals;
    Tree distances;
    Tree codeLengths;
    literals.freq[kEndBlock] = 1;
    std::size_t storedLength = 0;
    for (const Symbol symbol : symbols) {
        if (symbol.distance == 0) {
            ++literals.freq[bytes[storedLength]];
        } else {
            ++literals.freq[kLiterals + 1 + kLengthCode[symbol.length]];
            ++distances.freq[distanceCode(symbol.distance)];
        }
        storedLength += symbol.length;
    }
    TreeBuilder builder;
    builder.build(literals, kLiteralShape);
    builder.build(distances, kDistanceShape);
    const auto countLength = [&](int code, int) { ++codeLengths.freq[code]; };
    walkLengths(literals, literals.maxCode, countLength);
    walkLengths(distances, distances.maxCode, countLength);
    builder.build(codeLengths, kCodeLengthShape);
    int maxIndex = kCodeLengthCodes - 1;
    while (maxIndex >= 3 && codeLengths.len[kCodeLengthOrder[maxIndex]] == 0) --maxIndex;
    builder.optimalBits += 3 * (static_cast<std::uint64_t>(maxIndex) + 1) + 5 + 5 + 4;

    std::uint64_t optimalBytes = (builder.optimalBits + 3 + 7) >> 3;
    const std::uint64_t fixedBytes = (builder.fixedBits + 3 + 7) >> 3;
    if (fixedBytes <= optimalBytes) optimalBytes = fixedBytes;
    if (storedLength + 4 <= optimalBytes) return std::nullopt;

    BitWriter out(static_cast<std::size_t>(std::min(optimalBytes, fixedBytes)) + 16);
    const std::uint32_t final = last ? 1 : 0;
    if (fixedBytes == optimalBytes) {
        out.put((1u << 1) + final, 3);
        sendSymbols(out, symbols, bytes, fixed.literals, fixed.distances);
        return std::move(out).finish();
    }
    out.put((2u << 1) + final, 3);
    const int literalCodes = literals.maxCode + 1;
    const int distanceCodes = distances.maxCode + 1;
    out.put(static_cast<std::uint32_t>(literalCodes - 257), 5);
    out.put(static_cast<std::uint32_t>(distanceCodes - 1), 5);
    out.put(static_cast<std::uint32_t>(maxIndex + 1 - 4), 4);
    for (int rank = 0; rank <= maxIndex; ++rank) out.put(codeLengths.len[kCodeLengthOrder[rank]], 3);
    const auto sendLength = [&](int code, int repeat) {
        out.put(codeLengths.code[code], codeLengths.len[code]);
        if (repeat >= 0) out.put(static_cast<std::uint32_t>(repeat), kCodeLengthExtra[code]);
    };
    walkLengths(literals, literalCodes - 1, sendLength);
    walkLengths(distances, distanceCodes - 1, sendLength);
    sendSymbols(out, symbols, bytes, literals, distances);
    return std::move(out).finish();
}

// ---------------------------------------------------------------------------
// The pieces.

struct Piece {
    std::size_t begin = 0;     // the first byte it parses
    std::size_t end = 0;       // the first byte of the next piece
    std::size_t inputEnd = 0;  // where its parse stops (end plus the overlap)
    PieceOutcome outcome = PieceOutcome::Failed;
    std::vector<Symbol> symbols;
    uLong adler = 1;  // of [begin, end)
};

// Where two neighbouring parses agree: after `earlierEnd` symbols of the
// earlier one and `laterBegin` of the later one, both at byte `position`.
struct Seam {
    std::size_t earlierEnd = 0;
    std::size_t laterBegin = 0;
    std::size_t position = 0;
};

// The memory one thread's zlib works in, piece after piece, and the stream
// it writes. The calling thread allocates it: the heap a worker thread gets
// of its own is new on every call, and each of its pages touched for the
// first time costs more than the page's use (the caller's heap may be in
// large pages as well). zlib's handful of blocks are carved one after the
// other and all given back together; a block that does not fit comes from
// the heap.
class PieceMemory {
public:
    // zlib takes about 262 KiB at windowBits 15 and memLevel 8.
    static constexpr std::size_t kBytes = 288 * 1024;

    explicit PieceMemory(std::size_t outputBytes) : block_(new std::byte[kBytes]) { output.reserve(outputBytes); }
    PieceMemory(const PieceMemory&) = delete;
    PieceMemory& operator=(const PieceMemory&) = delete;
    ~PieceMemory() { releaseAll(); }

    void attach(z_stream& stream) {
        stream.zalloc = &PieceMemory::allocate;
        stream.zfree = &PieceMemory::release;
        stream.opaque = this;
    }
    // After deflateEnd: the next piece starts at the front again.
    void releaseAll() {
        for (void* block : fromHeap_) std::free(block);
        fromHeap_.clear();
        used_ = 0;
    }

    std::vector<std::uint8_t> output;

private:
    std::unique_ptr<std::byte[]> block_;
    std::size_t used_ = 0;
    std::vector<void*> fromHeap_;

    static voidpf allocate(voidpf opaque, uInt items, uInt size) {
        auto& memory = *static_cast<PieceMemory*>(opaque);
        const std::size_t bytes = (std::size_t{items} * size + 63) & ~std::size_t{63};
        if (bytes <= kBytes - memory.used_) {
            std::byte* at = memory.block_.get() + memory.used_;
            memory.used_ += bytes;
            return at;
        }
        try {
            memory.fromHeap_.reserve(memory.fromHeap_.size() + 1);
        } catch (const std::exception&) {
            return Z_NULL;
        }
        void* block = std::malloc(bytes);
        if (block != nullptr) memory.fromHeap_.push_back(block);
        return block;
    }
    static void release(voidpf, voidpf) {}  // all at once, in releaseAll
};

// Parses a piece with zlib (raw deflate, its 32 KiB before as dictionary)
// and reads the parse back.
void parsePiece(std::span<const std::uint8_t> data, Piece& piece, PieceMemory& memory) {
    piece.adler = adler32(1, data.data() + piece.begin, static_cast<uInt>(piece.end - piece.begin));
    z_stream stream{};
    memory.attach(stream);
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        memory.releaseAll();
        return;
    }
    const std::size_t history = std::min(piece.begin, kWindowSize);
    const std::size_t length = piece.inputEnd - piece.begin;
    std::vector<std::uint8_t>& output = memory.output;
    bool deflated = false;
    if (history == 0 ||
        deflateSetDictionary(&stream, data.data() + piece.begin - history, static_cast<uInt>(history)) == Z_OK) {
        output.resize(deflateBound(&stream, static_cast<uLong>(length)));
        stream.next_in = const_cast<Bytef*>(data.data() + piece.begin);
        stream.avail_in = static_cast<uInt>(length);
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        deflated = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    }
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    memory.releaseAll();
    if (!deflated) return;
    piece.outcome = readSymbols(std::span(output).first(written), history, length, piece.symbols);
}

std::optional<Seam> findSeam(const Piece& earlier, const Seam& earlierStart, const Piece& later, std::size_t dataSize) {
    const std::size_t limit = earlier.inputEnd == dataSize ? dataSize : earlier.inputEnd - kFullLookahead;
    std::size_t a = earlierStart.laterBegin;
    std::size_t b = 0;
    std::size_t aEnd = earlierStart.position;
    std::size_t bEnd = later.begin;
    while (a < earlier.symbols.size() && b < later.symbols.size()) {
        const Symbol& sa = earlier.symbols[a];
        const Symbol& sb = later.symbols[b];
        const std::size_t nextA = aEnd + sa.length;
        const std::size_t nextB = bEnd + sb.length;
        if (nextA > limit) return std::nullopt;
        if (nextA == nextB && sa.distance != 0 && sb.distance != 0) return Seam{a + 1, b + 1, nextA};
        if (nextA <= nextB) {
            aEnd = nextA;
            ++a;
        }
        if (nextB <= nextA) {
            bEnd = nextB;
            ++b;
        }
    }
    return std::nullopt;
}

// The threads of one call: `run` hands out the items of a job one at a time
// to whichever thread is free, this one among them. The threads are started
// by the first job, each taking its items as soon as it runs, rather than
// all of them before any work begins. A thread that cannot be started
// leaves the job to fewer.
class Crew {
public:
    explicit Crew(unsigned threads) : wanted_(std::max(threads, 1u)) { threads_.reserve(wanted_ - 1); }
    ~Crew() { dismiss(); }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // Lets the threads end while this one goes on; no job may follow. They
    // are joined when the crew goes.
    void dismiss() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
    }

    // How many threads take part at most, this one among them.
    std::size_t size() const { return wanted_; }

    // Calls work(k, worker) for every k in [0, count), where worker (below
    // size()) tells the thread that runs it; each call must not throw.
    void run(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work) {
        {
            const std::lock_guard lock(mutex_);
            work_ = &work;
            count_ = count;
            next_ = 0;
            busy_ = threads_.size();
            ++job_;
        }
        wake_.notify_all();
        start();
        take(0);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t, std::size_t)>* work_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_ = 0;
    std::uint64_t job_ = 0;
    std::size_t busy_ = 0;
    bool stop_ = false;
    std::size_t wanted_;
    std::vector<std::jthread> threads_;  // last: joined before the rest goes

    // Starts the threads not yet started; each joins the job under way.
    void start() {
        while (threads_.size() + 1 < wanted_) {
            const std::size_t worker = threads_.size() + 1;
            {
                const std::lock_guard lock(mutex_);
                ++busy_;  // before it can be done
            }
            try {
                threads_.emplace_back([this, worker] { serve(worker); });
            } catch (const std::exception&) {
                const std::lock_guard lock(mutex_);
                --busy_;
                wanted_ = threads_.size() + 1;
            }
        }
    }

    void serve(std::size_t worker) {
        for (std::uint64_t done = 0;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || job_ != done; });
                if (stop_) return;
                done = job_;
            }
            take(worker);
            const std::lock_guard lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }
    void take(std::size_t worker) {
        for (std::size_t k = next_++; k < count_; k = next_++) (*work_)(k, worker);
    }
};

ZlibStream parallelStream(std::span<const std::uint8_t> data, unsigned threads) {
    if (threads < 2 || data.size() < 2 * kDeflatePieceSize) return {{}, DeflateRoute::Whole};
    const std::size_t count = std::max<std::size_t>(2, std::min<std::size_t>(std::size_t{threads} * kPiecesPerThread,
                                                                             data.size() / kMinPieceSize));
    std::vector<Piece> pieces(count);
    for (std::size_t k = 0; k < count; ++k) {
        pieces[k].begin = data.size() * k / count;
        pieces[k].end = data.size() * (k + 1) / count;
        pieces[k].inputEnd = std::min(data.size(), pieces[k].end + kOverlap);
    }
    // What the workers write, allocated here (see PieceMemory).
    std::size_t longest = 0;
    for (Piece& piece : pieces) {
        piece.symbols.reserve((piece.inputEnd - piece.begin) / 3 + 16);
        longest = std::max(longest, piece.inputEnd - piece.begin);
    }
    Crew crew(static_cast<unsigned>(std::min<std::size_t>(threads, count)));
    std::vector<std::unique_ptr<PieceMemory>> memory;
    for (std::size_t t = 0; t < crew.size(); ++t) {
        memory.push_back(std::make_unique<PieceMemory>(longest + longest / 16 + 64));
    }
    crew.run(count, [&](std::size_t k, std::size_t worker) {
        try {
            parsePiece(data, pieces[k], *memory[worker]);
        } catch (const std::exception&) {
            pieces[k].outcome = PieceOutcome::Failed;
        }
    });
    for (const Piece& piece : pieces) {
        if (piece.outcome == PieceOutcome::Stored) return {{}, DeflateRoute::StoredBlock};
        if (piece.outcome != PieceOutcome::Parsed) return {{}, DeflateRoute::Whole};
    }

    // Where each piece's part of the joined parse starts (the seam with the
    // one before) and how many symbols it gives.
    // The seams are looked for side by side, each from the start of the
    // earlier piece: that walk meets the one from the seam before it at that
    // seam whenever the seam lies before the later piece begins (every symbol
    // before it ends there, where no seam with the later piece can be), and
    // finds the same; else it is walked again from there.
    std::vector<std::optional<Seam>> seams(count - 1);
    crew.run(count - 1, [&](std::size_t k, std::size_t) {
        seams[k] = findSeam(pieces[k], Seam{0, 0, pieces[k].begin}, pieces[k + 1], data.size());
    });
    std::vector<Seam> starts(count);
    std::vector<std::size_t> stops(count);
    for (std::size_t k = 0; k + 1 < count; ++k) {
        std::optional<Seam> seam = starts[k].position <= pieces[k + 1].begin
                                       ? seams[k]
                                       : findSeam(pieces[k], starts[k], pieces[k + 1], data.size());
        if (!seam && pieces[k].inputEnd < data.size()) {
            // Parsed further, the piece's parse stays the same up to where
            // it was zlib's before, and goes on as zlib's.
            pieces[k].inputEnd = std::min(data.size(), pieces[k].end + kLongOverlap);
            parsePiece(data, pieces[k], *memory[0]);
            if (pieces[k].outcome != PieceOutcome::Parsed) return {{}, DeflateRoute::StoredBlock};
            seam = findSeam(pieces[k], starts[k], pieces[k + 1], data.size());
        }
        if (!seam) return {{}, DeflateRoute::NoResync};
        stops[k] = seam->earlierEnd;
        starts[k + 1] = *seam;
    }
    stops[count - 1] = pieces[count - 1].symbols.size();
    std::vector<std::size_t> offsets(count + 1, 0);
    for (std::size_t k = 0; k < count; ++k) offsets[k + 1] = offsets[k] + (stops[k] - starts[k].laterBegin);
    const std::size_t total = offsets[count];
    if (total % kBlockSymbols == 0) return {{}, DeflateRoute::BlockBoundary};

    // The joined parse, and the byte where each block starts.
    const std::size_t blocks = (total + kBlockSymbols - 1) / kBlockSymbols;
    std::vector<Symbol> symbols(total);
    std::vector<std::size_t> blockStart(blocks + 1, 0);
    blockStart[blocks] = data.size();
    crew.run(count, [&](std::size_t k, std::size_t) {
        std::size_t position = starts[k].position;
        std::size_t at = offsets[k];
        for (std::size_t i = starts[k].laterBegin; i < stops[k]; ++i, ++at) {
            if (at % kBlockSymbols == 0) blockStart[at / kBlockSymbols] = position;
            symbols[at] = pieces[k].symbols[i];
            position += pieces[k].symbols[i].length;
        }
    });

    const FixedCodes fixed = makeFixedCodes();
    std::vector<std::optional<BitString>> encoded(blocks);
    crew.run(blocks, [&](std::size_t b, std::size_t) {
        const std::size_t first = b * kBlockSymbols;
        const std::size_t size = std::min(kBlockSymbols, total - first);
        try {
            encoded[b] = encodeBlock(std::span(symbols).subspan(first, size), data.data() + blockStart[b], b + 1 == blocks,
                                     fixed);
        } catch (const std::exception&) {
            encoded[b].reset();
        }
    });
    crew.dismiss();
    std::size_t bytes = 6;
    for (const auto& block : encoded) {
        if (!block) return {{}, DeflateRoute::StoredBlock};
        bytes += block->bytes.size();
    }

    uLong adler = pieces[0].adler;
    for (std::size_t k = 1; k < count; ++k) {
        adler = adler32_combine(adler, pieces[k].adler, static_cast<z_off_t>(pieces[k].end - pieces[k].begin));
    }
    BitWriter out(bytes);
    out.put(kHeader >> 8, 8);
    out.put(kHeader & 0xFF, 8);
    for (const auto& block : encoded) out.append(*block);
    BitString stream = std::move(out).finish();
    for (int shift = 24; shift >= 0; shift -= 8) stream.bytes.push_back(static_cast<std::uint8_t>(adler >> shift));
    return {std::move(stream.bytes), DeflateRoute::Parallel};
}

}  // namespace

std::vector<std::uint8_t> zlibStream(std::span<const std::uint8_t> data) {
    if (data.size() > 0x7FFFFFFF) return {};
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::vector<std::uint8_t> output;
    int status = Z_OK;
    try {
        output.resize(deflateBound(&stream, static_cast<uLong>(data.size())));
        stream.next_in = const_cast<Bytef*>(data.data());
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        status = deflate(&stream, Z_FINISH);
    } catch (const std::exception&) {
        status = Z_MEM_ERROR;
    }
    output.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) return {};
    return output;
}

ZlibStream parallelZlibStream(std::span<const std::uint8_t> data, unsigned threads) {
    // Every size below is a 32-bit count of zlib's.
    if (data.size() > 0x7FFFFFFF) return {{}, DeflateRoute::Whole};
    try {
        return parallelStream(data, threads);
    } catch (const std::exception&) {
        return {{}, DeflateRoute::Whole};  // no thread or no memory: the caller's own way
    }
}

}  // namespace zelm
