#pragma once
// The input of the image file target: the length of an image file and bytes
// laid over its start. The file is the demo image, with a 512-byte copier
// header of zeros in front when it is that much longer, cut short or drawn
// out with zeros to the length.
//
//   u8  flags   bit 0: read by a reload, else at start-up;
//               bits 1-2: the length: 0 an image's, 1 an image's with a copier
//               header, 2 an image's plus `value` as a signed 16-bit number,
//               3 `value` modulo an image's with two headers, plus one
//   u32 value
//   bytes       over the start of the file

#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "catalogue/rom_file.h"

namespace zelm::fuzz {

struct ImageFileCase {
    bool reload = false;
    std::uint8_t lengthKind = 0;
    std::uint32_t value = 0;
    std::vector<std::uint8_t> start;

    static ImageFileCase parse(std::span<const std::uint8_t> data) {
        InputReader in(data);
        ImageFileCase c;
        const std::uint8_t flags = in.u8();
        c.reload = (flags & 1) != 0;
        c.lengthKind = static_cast<std::uint8_t>((flags >> 1) & 3);
        c.value = in.u32();
        const auto rest = in.rest();
        c.start.assign(rest.begin(), rest.end());
        return c;
    }

    std::vector<std::uint8_t> serialize() const {
        InputWriter out;
        out.u8(static_cast<std::uint8_t>((reload ? 1 : 0) | (lengthKind & 3) << 1));
        out.u32(value);
        out.bytes(start);
        return std::move(out.result());
    }

    std::int64_t length() const {
        switch (lengthKind) {
            case 0: return kRomSize;
            case 1: return kRomSize + kCopierHeaderSize;
            case 2: return std::int64_t{kRomSize} + static_cast<std::int16_t>(value & 0xFFFF);
            default: return value % (kRomSize + 2 * kCopierHeaderSize + 1);
        }
    }

    // The file's bytes, made from `image`.
    std::vector<std::uint8_t> file(const RomImage& image) const {
        const auto size = static_cast<std::size_t>(length());
        std::vector<std::uint8_t> bytes;
        bytes.reserve(size);
        if (size == static_cast<std::size_t>(kRomSize + kCopierHeaderSize)) bytes.assign(kCopierHeaderSize, 0);
        bytes.insert(bytes.end(), image.bytes().begin(), image.bytes().end());
        bytes.resize(size, 0);
        std::copy_n(start.begin(), std::min(start.size(), bytes.size()), bytes.begin());
        return bytes;
    }
};

}  // namespace zelm::fuzz
