#include "codec/side_by_side.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace zelm {
namespace {

// Below this many items a thread costs more than it saves.
constexpr std::size_t kItemsPerThread = 256;
#ifdef ZELM_SIDE_BY_SIDE_ONE_THREAD
// Fuzz builds: every instrumented thread bumps the same coverage counters, so
// threads run far slower than one, and libFuzzer wants each run alike.
constexpr std::size_t kMostThreads = 1;
#else
constexpr std::size_t kMostThreads = 8;
#endif

}  // namespace

void forEachSideBySide(std::size_t count, const std::function<void(std::size_t)>& work) {
    const std::size_t cores = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    const std::size_t runs = std::clamp<std::size_t>(count / kItemsPerThread, 1, std::min(cores, kMostThreads));
    const auto runOf = [&](std::size_t r) {
        const std::size_t from = count * r / runs;
        const std::size_t to = count * (r + 1) / runs;
        for (std::size_t i = from; i < to; ++i) work(i);
    };
    std::vector<std::thread> threads;
    threads.reserve(runs);
    for (std::size_t r = 1; r < runs; ++r) {
        try {
            threads.emplace_back(runOf, r);
        } catch (const std::system_error&) {
            runOf(r);  // no thread to be had: this one does the run
        }
    }
    runOf(0);
    for (std::thread& thread : threads) thread.join();
}

}  // namespace zelm
