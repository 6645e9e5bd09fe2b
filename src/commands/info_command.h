#pragma once
// `zelm info IMAGE`: how full a save would leave the image's data areas.

#include <iosfwd>
#include <string>

#include "catalogue/rom_writer.h"

namespace zelm {

// The fill report as a short aligned table (UTF-8), one area a line.
std::string formatFillTable(const FillReport& report);

// The image's identity and header: CRC32, SHA-1 and whether the internal
// header's checksum holds, one a line (UTF-8).
std::string formatImageIdentity(const RomImage& rom);

// The fill table of the state as it stands, then a line with the reason a
// save would be refused, if one would be: what `--info` prints between steps.
std::string formatStateFill(const EditorState& state);

// Loads `image`, prints its fill table and its identity to `out`. Exit status 0 when a save
// would succeed; 1 when the image cannot be loaded or a save would be refused,
// with the message on `errors`.
int runInfo(const std::string& image, std::ostream& out, std::ostream& errors);

}  // namespace zelm
