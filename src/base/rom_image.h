#pragma once
// The in-memory ROM image: the whole headerless LoROM file, indexed by file
// offset. Every ROM offset in the program is such a file offset.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "base/zeroed_memory.h"

namespace zelm {

// Hands out zeroed memory and leaves elements that are not given a value
// alone: a large zero buffer then costs no page until it is written, and is
// given large pages where the system has them.
template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) {}
    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        if (void* memory = allocateZeroedMemory(count * sizeof(T))) return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* memory, std::size_t count) { freeZeroedMemory(memory, count * sizeof(T)); }
    template <typename U>
    void construct(U* place) {
        ::new (static_cast<void*>(place)) U;  // already zero
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const ZeroedAllocator<U>&) const {
        return true;
    }
};

inline constexpr std::int32_t kRomSize = 0x400000;  // 4,194,304 bytes

class RomImage {
public:
    RomImage() : bytes_(kRomSize) {}  // zero
    // A copy is one block copy: the allocator's element-wise construction
    // would copy the 4 MB one byte at a time.
    RomImage(const RomImage& other) : RomImage() {
        std::copy(other.bytes_.begin(), other.bytes_.end(), bytes_.begin());
    }
    RomImage& operator=(const RomImage&) = default;
    RomImage(RomImage&&) = default;
    RomImage& operator=(RomImage&&) = default;
    ~RomImage() = default;

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    static constexpr std::int32_t size() { return kRomSize; }
    std::span<std::uint8_t> bytes() { return bytes_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    std::uint8_t& operator[](std::int32_t offset) { return bytes_[static_cast<std::size_t>(offset)]; }
    std::uint8_t operator[](std::int32_t offset) const { return bytes_[static_cast<std::size_t>(offset)]; }

    // True when [offset, offset + length) lies inside the image.
    static constexpr bool contains(std::int64_t offset, std::int64_t length = 1) {
        return offset >= 0 && length >= 0 && offset + length <= kRomSize;
    }

    bool operator==(const RomImage&) const = default;

private:
    std::vector<std::uint8_t, ZeroedAllocator<std::uint8_t>> bytes_;
};

}  // namespace zelm
