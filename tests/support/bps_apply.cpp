/*
 * Rebuilds a target from a source and a BPS patch, both held in memory. One cursor walks the patch
 * from the three header sizes through the actions to the twelve-byte footer; the number reader and
 * the action loop share it, along with a failure flag. Actions append to the target, which is
 * returned only if its size and the three CRC32 values agree.
 */
#include "support/bps_apply.h"

#include <zlib.h>

namespace zelm::test {
namespace {

std::uint32_t crc(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

std::uint32_t le32(std::span<const std::uint8_t> p, std::size_t at) {
    // The top byte is widened before its shift, since a promoted int would take bit 31 as its
    // sign.
    return p[at] | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> applyBps(std::span<const std::uint8_t> source,
                                                  std::span<const std::uint8_t> patch) {
    // 19 is the magic (4), three one-byte sizes and the footer (12), so the subtraction below
    // cannot wrap.
    if (patch.size() < 19 || patch[0] != 'B' || patch[1] != 'P' || patch[2] != 'S' || patch[3] != '1') {
        return std::nullopt;
    }
    const std::size_t end = patch.size() - 12;
    std::size_t at = 4;
    bool ok = true;
    auto varint = [&]() -> std::uint64_t {
        std::uint64_t data = 0, shift = 1;
        while (at < end) {
            const std::uint8_t x = patch[at++];
            data += (x & 0x7F) * shift;
            if (x & 0x80) return data;
            shift <<= 7;
            // Adding shift gives each number one spelling: the bytes 00 80 read as 128, not as a
            // longer 0.
            data += shift;
        }
        ok = false;
        return 0;
    };
    const std::uint64_t sourceSize = varint();
    const std::uint64_t targetSize = varint();
    const std::uint64_t metadataSize = varint();
    at += metadataSize;
    if (!ok || sourceSize != source.size() || at > end) return std::nullopt;
    std::vector<std::uint8_t> target;
    target.reserve(targetSize);
    std::uint64_t sourceRelative = 0, targetRelative = 0;
    while (at < end && ok) {
        const std::uint64_t data = varint();
        // For data 9 the low bits give command 1 and the rest gives length 2 + 1 = 3.
        const std::uint64_t command = data & 3, length = (data >> 2) + 1;
        if (command == 0) {
            for (std::uint64_t i = 0; i < length; ++i) {
                if (target.size() >= source.size()) return std::nullopt;
                target.push_back(source[target.size()]);
            }
        } else if (command == 1) {
            if (at + length > end) return std::nullopt;
            target.insert(target.end(), patch.begin() + static_cast<std::ptrdiff_t>(at),
                          patch.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
        } else {
            const std::uint64_t offset = varint();
            // Bit 0 is the sign: offset 5 moves the position back by 2.
            const std::int64_t delta = (offset & 1 ? -1 : 1) * static_cast<std::int64_t>(offset >> 1);
            std::uint64_t& relative = command == 2 ? sourceRelative : targetRelative;
            relative = static_cast<std::uint64_t>(static_cast<std::int64_t>(relative) + delta);
            for (std::uint64_t i = 0; i < length; ++i) {
                if (command == 2) {
                    if (relative >= source.size()) return std::nullopt;
                    target.push_back(source[relative++]);
                } else {
                    // Tested for each byte because target grows while it is read: a copy starting
                    // at its last byte repeats that byte for the whole length.
                    if (relative >= target.size()) return std::nullopt;
                    target.push_back(target[relative++]);
                }
            }
        }
    }
    if (!ok || target.size() != targetSize) return std::nullopt;
    if (le32(patch, end) != crc(source) || le32(patch, end + 4) != crc(target) ||
        le32(patch, end + 8) != crc(patch.first(patch.size() - 4))) {
        return std::nullopt;
    }
    return target;
}

}  // namespace zelm::test
