#pragma once
// Zeroed memory for the few large buffers (the 4 MB images): taken straight
// from the system where it allows, in large pages, so that a fresh buffer
// costs no clearing and a few page faults instead of a thousand.

#include <cstddef>

namespace zelm {

// `bytes` of zeroed memory, or null when there is none; given back through
// freeZeroedMemory with the same size.
void* allocateZeroedMemory(std::size_t bytes);
void freeZeroedMemory(void* memory, std::size_t bytes);

}  // namespace zelm
