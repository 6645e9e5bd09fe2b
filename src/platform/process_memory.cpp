#include "platform/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ZELM_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELM_LEAK_CHECKED 1
#endif
#endif
#ifndef ZELM_LEAK_CHECKED
#define ZELM_LEAK_CHECKED 0
#endif

namespace zelm {

bool exitChecksForLeaks() { return ZELM_LEAK_CHECKED != 0; }

#if defined(__linux__) && defined(__GLIBC__) && !ZELM_LEAK_CHECKED

void preferLargeMemoryPages() {
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    // Everything up to the largest threshold glibc takes comes from the heap,
    // which grows by this much at a time and is never given back early.
    constexpr int kStep = 32 << 20;
    if (mallopt(M_MMAP_THRESHOLD, kStep) == 0) return;
    mallopt(M_TOP_PAD, kStep);
    mallopt(M_TRIM_THRESHOLD, 2 * kStep);
    // One allocation larger than what is left makes the heap take its step
    // now; it is carved from the start of the free end of the heap.
    // (volatile: the compiler would drop an allocation that nothing uses.)
    void* volatile probe = std::malloc(std::size_t{1} << 20);
    if (probe == nullptr) return;
    const auto start = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Large pages cover only whole aligned 2 MB stretches. The stretch below
    // the first one is taken once by a block that is never used nor freed,
    // so that what the program allocates lies in large pages from the start;
    // it costs address space only, since nothing writes to it.
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = end & ~(kLargePage - 1);
    if (last <= first) return;
    // Before the padding: its allocation writes the heap's bookkeeping at
    // `first`, and a page written before the advice stays a small one. The
    // probe's own bookkeeping may already lie in that range; nothing there is
    // in use since it was freed, so those pages are dropped.
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    if (first > start) [[maybe_unused]] void* volatile padding = std::malloc(first - start);
}

void shareOneHeapAmongThreads() { mallopt(M_ARENA_MAX, 1); }

#else

void preferLargeMemoryPages() {}
void shareOneHeapAmongThreads() {}

#endif

}  // namespace zelm
