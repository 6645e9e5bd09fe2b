// The zlib stream made on several threads: for data of any make-up it is
// zlib's own stream, byte for byte, or it is left to zlib.
//
//   u8  threads  1 to 4
//   u8  size     the data's length: 128 KiB and this many 4 KiB more (mod 64)
//   the program to the end, run over and over until the data is that long:
//   a byte below E0 is itself; E0 to FF copies (next byte + 3) bytes from
//   (next u16 + 1) bytes back, as far back as the data goes

#include <algorithm>

#include "fuzz_support.h"
#include "graphics/parallel_deflate.h"

using namespace zelm;
using fuzz::require;

namespace {

std::vector<std::uint8_t> dataOf(std::span<const std::uint8_t> program, std::size_t size) {
    std::vector<std::uint8_t> data;
    data.reserve(size + 258);
    static constexpr std::uint8_t kZero[1] = {0};
    if (program.empty()) program = kZero;
    for (std::size_t at = 0; data.size() < size;) {
        const auto next = [&] {
            const std::uint8_t byte = program[at % program.size()];
            ++at;
            return byte;
        };
        const std::uint8_t byte = next();
        if (byte < 0xE0 || data.empty()) {
            data.push_back(byte);
            continue;
        }
        const std::size_t length = 3u + next();
        const std::size_t low = next();
        const std::size_t high = next();
        const std::size_t back = 1u + (low | high << 8) % data.size();
        for (std::size_t k = 0; k < length; ++k) data.push_back(data[data.size() - back]);
    }
    data.resize(size);
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    if (size < 2) return 0;
    const unsigned threads = 1u + input[0] % 4u;
    const std::size_t length = 2 * kDeflatePieceSize + (input[1] % 64u) * 4096u;
    const std::vector<std::uint8_t> data = dataOf(std::span(input + 2, size - 2), length);
    const std::vector<std::uint8_t> expected = zlibStream(data);
    require(!expected.empty(), "zlib wrote no stream");
    const ZlibStream stream = parallelZlibStream(data, threads);
    if (stream.route == DeflateRoute::Parallel) {
        require(stream.bytes == expected, "the stream made in pieces differs from zlib's");
    } else {
        require(stream.bytes.empty(), "a stream left to zlib has bytes");
        require(threads > 1 || stream.route == DeflateRoute::Whole, "one thread took another route than zlib's");
    }
    return 0;
}
