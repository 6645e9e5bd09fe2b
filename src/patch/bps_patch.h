#pragma once
// BPS patches: the "BPS1" format with varint sizes, four copy actions and
// CRC32 checksums. Creation looks for blocks that moved, so a re-laid-out
// image costs little more than the bytes that really changed.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/status.h"

namespace zelm {

// A patch that turns `source` into `target`.
std::vector<std::uint8_t> createBpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target);

enum class BpsError { None, TooShort, BadMark, BadChecksum, SourceMismatch, BadAction, OutOfRange };

// Short description of an error in the user's language (CP932); empty for None.
Message bpsErrorMessage(BpsError error);

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes);

}  // namespace zelm
