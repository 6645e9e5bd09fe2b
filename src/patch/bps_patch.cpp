/*
 * Computes the zlib CRC32 that createBpsPatch appends for source, target and patch, and turns a
 * BpsError into its message.
 */
#include "patch/bps_patch.h"

#include <zlib.h>

#include <algorithm>

#include "base/messages.h"

namespace zelm {

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) {
    // This call yields the starting value, 0, which is also the result for an empty span.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // zlib takes the length as uInt, which can be narrower than size_t, so 2.5 GiB goes in as
        // 1, 1 and 0.5 GiB, with crc carried between calls.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        crc = ::crc32(crc, bytes.data() + done, chunk);
        done += chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

Message bpsErrorMessage(BpsError error) {
    switch (error) {
        case BpsError::None: return Message(MessageId::CodecNoError);
        case BpsError::TooShort: return Message(MessageId::BpsTooShort);
        case BpsError::BadMark: return Message(MessageId::BpsBadMark);
        case BpsError::BadChecksum: return Message(MessageId::BpsBadChecksum);
        case BpsError::SourceMismatch: return Message(MessageId::BpsSourceMismatch);
        case BpsError::BadAction: return Message(MessageId::BpsBadAction);
        case BpsError::OutOfRange: return Message(MessageId::BpsOutOfRange);
    }
    // Reached only by a value outside the enumerators, as each case returns.
    return Message(MessageId::CodecNoError);
}

}  // namespace zelm
