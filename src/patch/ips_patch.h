#pragma once
// The IPS patch format: a five-byte header, records, and the end marker "EOF".
// A record is a three-byte big-endian target offset and a two-byte big-endian
// length followed by that many bytes; a length of 0 makes it a run-length
// record, a two-byte count and the one byte value repeated.
//
// A patch is read and checked whole before any byte of it is applied, so a
// refused patch changes nothing.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/rom_image.h"
#include "base/status.h"

namespace zelm {

enum class IpsError {
    None,
    NotIps,              // the file does not begin with "PATCH"
    EndsEarly,           // the data ends inside the header, a record or before "EOF"
    RecordOutsideImage,  // a record reaches past the 4 MB image
};

// Short Japanese description of an error (CP932).
Message ipsErrorMessage(IpsError error);

inline constexpr std::int32_t kIpsEndMarker = 0x454F46;  // "EOF" where an offset would stand
inline constexpr std::size_t kIpsHeaderBytes = 5;        // "PATCH"

struct IpsRecord {
    std::int32_t offset = 0;
    std::vector<std::uint8_t> data;  // the bytes of a plain record
    bool run = false;                // a run-length record: runLength copies of runValue
    std::int32_t runLength = 0;
    std::uint8_t runValue = 0;

    std::int32_t length() const { return run ? runLength : static_cast<std::int32_t>(data.size()); }
    bool operator==(const IpsRecord&) const = default;
};

struct IpsPatch {
    std::vector<IpsRecord> records;  // in file order; later records win where they overlap
};

struct IpsParseResult {
    IpsError error = IpsError::None;
    // For EndsEarly the byte position in the patch where it ran out; for
    // RecordOutsideImage the target offset of the refused record.
    std::int64_t where = 0;
    std::int64_t length = 0;  // RecordOutsideImage: the bytes the refused record writes
    IpsPatch patch;  // complete only when error is None
    bool ok() const { return error == IpsError::None; }
};

// Reads every record up to the end marker and checks each against the image.
// A file that does not begin with "PATCH" is no IPS patch (a BPS patch read
// as one would write garbage records); nothing after "EOF" is read.
IpsParseResult parseIpsPatch(std::span<const std::uint8_t> bytes);

// Writes the records into the image in order. The patch must come from a
// successful parseIpsPatch (every record lies inside the image).
void applyIpsRecords(const IpsPatch& patch, RomImage& rom);

// A patch that turns `source` into `target` (of the same length, at most
// 16 MB): records of at most 65,535 bytes, run-length records where a run of
// one byte value is shorter that way, and none starting at the offset that
// would read as the end marker.
std::vector<std::uint8_t> createIpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target);

}  // namespace zelm
