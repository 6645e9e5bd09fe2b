#pragma once
// Small helpers for the codec tests: an image with bytes placed in a
// dictionary, and one-call packing and unpacking of byte vectors.

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "codec/codec_error.h"
#include "codec/flag_group.h"
#include "codec/run_ref.h"
#include "base/rom_block.h"
#include "base/rom_image.h"

namespace zelm::test {

using Bytes = std::vector<std::uint8_t>;

// A blank image on the heap (4 MB), with helpers to place bytes in it.
class CodecImage {
public:
    CodecImage() : rom_(std::make_unique<RomImage>()) {}
    RomImage& rom() { return *rom_; }
    const RomImage& rom() const { return *rom_; }
    void put(std::int32_t offset, const Bytes& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) (*rom_)[offset + static_cast<std::int32_t>(i)] = bytes[i];
    }
    Bytes read(std::int32_t offset, std::int32_t length) const {
        return Bytes(rom_->data() + offset, rom_->data() + offset + length);
    }

private:
    std::unique_ptr<RomImage> rom_;
};

inline RomBlock blockWith(const Bytes& unpacked) {
    RomBlock block;
    block.unpacked = unpacked;
    return block;
}

inline Bytes packedRunRef(const RomImage& rom, std::int32_t base, const Bytes& input,
                          MatchIndexCache* cache = nullptr) {
    RomBlock block = blockWith(input);
    EXPECT_EQ(packRunRef(rom, block, base, static_cast<std::int32_t>(input.size()), cache), CodecError::None);
    return block.packed;
}

inline Bytes packedFlagGroup(const RomImage& rom, std::int32_t base, const Bytes& input, int lengthBits,
                             bool withHeader = false, MatchIndexCache* cache = nullptr) {
    RomBlock block = blockWith(input);
    EXPECT_EQ(packFlagGroup(rom, block, base, static_cast<std::int32_t>(input.size()), lengthBits, withHeader, cache),
              CodecError::None);
    return block.packed;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Bytes 1, 2, ... n: none of them stands in a blank (all-zero) dictionary.
inline Bytes distinctBytes(int count, int first = 1) {
    Bytes out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(first + i % 250));
    return out;
}

// What both encoders refuse, and the error each gives: a record keeps both its
// forms when it is refused.
struct PackRefusal {
    const char* what;
    Bytes unpacked;
    std::int32_t size;
    CodecError expected;
};

inline std::vector<PackRefusal> packRefusals() {
    return {
        {"over the limit", distinctBytes(4097), 4097, CodecError::InputTooLarge},
        {"more than the record holds", distinctBytes(10), 11, CodecError::InputTooLarge},
        {"negative size", distinctBytes(10), -1, CodecError::InputTooLarge},
        {"packed form over the limit", distinctBytes(4096), 4096, CodecError::PackedTooLarge},
    };
}

}  // namespace zelm::test
