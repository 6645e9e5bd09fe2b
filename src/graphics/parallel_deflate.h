#pragma once
// A zlib stream made on several processors, byte for byte the one zlib 1.2.13
// writes in one go at level 6 (windowBits 15, memLevel 8, the default
// strategy), the stream the PNG writer's IDAT chunks hold.
//
// zlib's output is its parse (literals and matches) cut into blocks of 16,383
// symbols, each block encoded by fixed rules. The data is split into pieces,
// each parsed by zlib itself (with the 32 KiB before it as dictionary, and a
// little past its end); after a match both neighbours end on the same byte
// zlib is in the same state, so from there on their parses agree and are
// joined. The joined parse is cut and encoded as zlib encodes its blocks.
// Where that argument cannot be made to hold (too small, no common match end,
// a block zlib might store), zlib writes the whole stream: the bytes never
// depend on the route or on the number of threads.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelm {

enum class DeflateRoute {
    Parallel,     // pieces parsed by zlib, joined, blocks encoded here
    Whole,        // too small to split, or one thread: zlib alone
    NoResync,     // two neighbouring pieces never ended a match on the same byte
    StoredBlock,  // a block zlib could have written stored (incompressible data)
    BlockBoundary // the symbols fill the last block exactly (zlib adds an empty one)
};

// The stream when the route is Parallel; on every other route `bytes` is
// empty and the caller has zlib write the stream its own way.
struct ZlibStream {
    std::vector<std::uint8_t> bytes;
    DeflateRoute route = DeflateRoute::Whole;
};

// The smallest piece worth a thread of its own.
inline constexpr std::size_t kDeflatePieceSize = 64 * 1024;

// zlib's own stream of `data` (level 6, windowBits 15, memLevel 8), in one
// go; empty when zlib fails (out of memory).
std::vector<std::uint8_t> zlibStream(std::span<const std::uint8_t> data);

// The same bytes, made on up to `threads` threads (any number gives the same
// bytes), or the route that leaves them to zlib.
ZlibStream parallelZlibStream(std::span<const std::uint8_t> data, unsigned threads);

}  // namespace zelm
