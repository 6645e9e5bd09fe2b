#pragma once
// Pieces the fuzz targets share: a reader that takes little-endian fields from
// the front of an input (reading past the end gives zeros), a writer that the
// seed generator uses to build inputs in the same layout, an image patcher
// that puts every byte back, and the check that turns a broken promise into a
// crash the fuzzer records.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/rom_image.h"

namespace zelm::fuzz {

// A broken promise of the code under test: report it and stop, so that
// libFuzzer saves the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
inline void require(bool condition, const char* what) {
    if (!condition) fail(what);
}

inline std::span<const std::uint8_t> bytesOfText(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class InputReader {
public:
    explicit InputReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::uint8_t u8() { return at_ < data_.size() ? data_[at_++] : 0; }
    std::uint16_t u16() {
        const unsigned low = u8();
        return static_cast<std::uint16_t>(low | unsigned{u8()} << 8);
    }
    std::uint32_t u32() {
        const std::uint32_t low = u16();
        return low | std::uint32_t{u16()} << 16;
    }
    // Up to `count` bytes, fewer when the input ends first.
    std::span<const std::uint8_t> take(std::size_t count) {
        const std::size_t n = std::min(count, data_.size() - at_);
        const auto part = data_.subspan(at_, n);
        at_ += n;
        return part;
    }
    std::span<const std::uint8_t> rest() { return take(data_.size() - at_); }
    bool empty() const { return at_ >= data_.size(); }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
};

class InputWriter {
public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xFF));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void bytes(std::span<const std::uint8_t> v) { bytes_.insert(bytes_.end(), v.begin(), v.end()); }
    std::vector<std::uint8_t>& result() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Writes into an image and restores every byte it changed when it goes, so
// that one image serves every run. Writes are clipped to the image.
class ImagePatcher {
public:
    explicit ImagePatcher(RomImage& rom) : rom_(rom) {}
    ~ImagePatcher() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            std::copy(it->second.begin(), it->second.end(), rom_.data() + it->first);
        }
    }
    ImagePatcher(const ImagePatcher&) = delete;
    ImagePatcher& operator=(const ImagePatcher&) = delete;

    void write(std::int64_t offset, std::span<const std::uint8_t> bytes) {
        std::int64_t from = std::max<std::int64_t>(offset, 0);
        const std::int64_t to = std::min<std::int64_t>(offset + static_cast<std::int64_t>(bytes.size()), kRomSize);
        if (from >= to) return;
        const auto begin = rom_.data() + from;
        saved_.emplace_back(static_cast<std::int32_t>(from), std::vector<std::uint8_t>(begin, rom_.data() + to));
        std::copy(bytes.begin() + (from - offset), bytes.begin() + (to - offset), begin);
    }

private:
    RomImage& rom_;
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> saved_;
};

}  // namespace zelm::fuzz
