// The zlib stream made on several threads is zlib's own, byte for byte, for
// every number of threads, or the route says why zlib was left to write it.

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "graphics/parallel_deflate.h"
#include "graphics/png_graphics.h"
#include "support/demo_image.h"

namespace zelm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What zlib's compress2 writes at level 6 (windowBits 15, memLevel 8).
Bytes compressed(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6), Z_OK);
    out.resize(size);
    return out;
}

// The rows of an 8-bit picture as a PNG writer deflates them: a filter byte
// 0 before each row.
Bytes filteredRows(const IndexedImage& image) {
    Bytes rows;
    for (int y = 0; y < image.height; ++y) {
        rows.push_back(0);
        const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
        rows.insert(rows.end(), row, row + image.width);
    }
    return rows;
}

Bytes unitSheetRows() {
    const EditorState state = test::loadedDemoState();
    return filteredRows(unitSheetImage(state.rom, state.catalogue.unitBlocks()));
}

// Every face picture of the demo, one under the other.
Bytes faceRows() {
    const EditorState state = test::loadedDemoState();
    const auto faces = state.catalogue.faceBlocks();
    Bytes rows;
    for (int i = 0; i < kFaceCount; ++i) {
        const Bytes face = filteredRows(facePngImage(state.rom, faces, state.catalogue.paletteBlocks, i));
        rows.insert(rows.end(), face.begin(), face.end());
    }
    return rows;
}

Bytes randomBytes(std::size_t size) {
    std::mt19937 generator(7);
    Bytes data(size);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(generator());
    return data;
}

// Runs of one value, of lengths from 1 to 40.
Bytes runs(std::size_t size) {
    std::mt19937 generator(11);
    Bytes data;
    while (data.size() < size) data.insert(data.end(), 1 + generator() % 40, static_cast<std::uint8_t>(generator() % 6));
    data.resize(size);
    return data;
}

// 8 x 8 tiles of 16 colours drawn from a few dozen, in rows of 64 tiles.
Bytes repeatedTiles(std::size_t size) {
    std::mt19937 generator(13);
    std::vector<Bytes> tiles(40, Bytes(64));
    for (auto& tile : tiles) {
        for (auto& pixel : tile) pixel = static_cast<std::uint8_t>(generator() % 16);
    }
    Bytes data;
    std::vector<int> row(64);
    while (data.size() < size) {
        for (int& tile : row) tile = static_cast<int>(generator() % tiles.size());
        for (int line = 0; line < 8; ++line) {
            data.push_back(0);
            for (int tile : row) data.insert(data.end(), tiles[tile].begin() + 8 * line, tiles[tile].begin() + 8 * line + 8);
        }
    }
    data.resize(size);
    return data;
}

struct Input {
    std::string name;
    Bytes (*make)();
    DeflateRoute route;  // with two threads and more
};

const std::vector<Input>& inputs() {
    static const std::vector<Input> table = {
        {"UnitSheet", unitSheetRows, DeflateRoute::Parallel},
        {"Faces", faceRows, DeflateRoute::Parallel},
        {"Runs", [] { return runs(700'000); }, DeflateRoute::Parallel},
        {"RepeatedTiles", [] { return repeatedTiles(1'000'003); }, DeflateRoute::Parallel},
        {"TwoPiecesLessOne", [] { return repeatedTiles(2 * kDeflatePieceSize - 1); }, DeflateRoute::Whole},
        {"TwoPieces", [] { return repeatedTiles(2 * kDeflatePieceSize); }, DeflateRoute::Parallel},
        {"TwoPiecesAndOne", [] { return repeatedTiles(2 * kDeflatePieceSize + 1); }, DeflateRoute::Parallel},
        {"ThreePieces", [] { return runs(3 * kDeflatePieceSize + 5); }, DeflateRoute::Parallel},
        // Incompressible: zlib stores its blocks.
        {"Random", [] { return randomBytes(400'000); }, DeflateRoute::StoredBlock},
        // One value: every match is 258 bytes long from where a parse starts,
        // so no two pieces ever end one on the same byte.
        {"OneValue", [] { return Bytes(4 * kDeflatePieceSize, 0x2A); }, DeflateRoute::NoResync},
    };
    return table;
}

class ParallelDeflate : public testing::TestWithParam<std::size_t> {};

TEST_P(ParallelDeflate, WritesZlibsStreamWithAnyNumberOfThreads) {
    const Input& input = inputs()[GetParam()];
    const Bytes data = input.make();
    const Bytes expected = compressed(data);
    ASSERT_EQ(zlibStream(data), expected);
    const unsigned hardware = std::max(2u, std::thread::hardware_concurrency());
    for (const unsigned threads : {1u, 2u, 3u, hardware, 64u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const ZlibStream stream = parallelZlibStream(data, threads);
        EXPECT_EQ(stream.route, threads == 1 ? DeflateRoute::Whole : input.route);
        if (stream.route == DeflateRoute::Parallel) {
            EXPECT_EQ(stream.bytes, expected);
        } else {
            EXPECT_TRUE(stream.bytes.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ParallelDeflate, testing::Range<std::size_t>(0, inputs().size()),
                         [](const testing::TestParamInfo<std::size_t>& param) { return inputs()[param.param].name; });

// A stretch of noise in the middle of compressible data: the pieces around
// it are fine, but zlib may store its block.
TEST(ParallelDeflate, LeavesABlockZlibMayStoreToZlib) {
    Bytes data = repeatedTiles(600'000);
    const Bytes noise = randomBytes(40'000);
    std::copy(noise.begin(), noise.end(), data.begin() + 300'000);
    const ZlibStream stream = parallelZlibStream(data, 4);
    EXPECT_EQ(stream.route, DeflateRoute::StoredBlock);
    EXPECT_TRUE(stream.bytes.empty());
}

}  // namespace
}  // namespace zelm
