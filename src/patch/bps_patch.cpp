#include "patch/bps_patch.h"

#include <zlib.h>

#include <algorithm>

#include "base/messages.h"

namespace zelm {

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        crc = ::crc32(crc, bytes.data() + done, chunk);
        done += chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

std::string bpsErrorText(BpsError error) {
    switch (error) {
        case BpsError::None: return {};
        case BpsError::TooShort: return messageText(MessageId::BpsTooShort);
        case BpsError::BadMark: return messageText(MessageId::BpsBadMark);
        case BpsError::BadChecksum: return messageText(MessageId::BpsBadChecksum);
        case BpsError::SourceMismatch: return messageText(MessageId::BpsSourceMismatch);
        case BpsError::BadAction: return messageText(MessageId::BpsBadAction);
        case BpsError::OutOfRange: return messageText(MessageId::BpsOutOfRange);
    }
    return {};
}

}  // namespace zelm
