#include "base/zeroed_memory.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zelm {

#if defined(__linux__)

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Below this the heap serves better: a mapping of its own is worth it only
// for a buffer of whole large pages.
bool takesLargePages(std::size_t bytes) { return bytes >= kLargePage && bytes % kLargePage == 0; }

}  // namespace

void* allocateZeroedMemory(std::size_t bytes) {
    if (!takesLargePages(bytes)) return std::calloc(bytes, 1);
    // Mapped with a large page's worth to spare, then cut to an aligned stretch.
    const std::size_t mapped = bytes + kLargePage;
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
    if (aligned > start) munmap(memory, aligned - start);
    const std::uintptr_t end = start + mapped;
    if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void freeZeroedMemory(void* memory, std::size_t bytes) {
    if (memory == nullptr) return;
    if (!takesLargePages(bytes)) {
        std::free(memory);
        return;
    }
    munmap(memory, bytes);
}

#else

void* allocateZeroedMemory(std::size_t bytes) { return std::calloc(bytes, 1); }
void freeZeroedMemory(void* memory, std::size_t) { std::free(memory); }

#endif

}  // namespace zelm
