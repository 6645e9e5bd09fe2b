#pragma once
// `zelm info IMAGE`: how full a save would leave the image's data areas.

#include <filesystem>
#include <optional>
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

// What `zelm info` tells of an image file: the report (UTF-8: a line when a
// copier header was skipped, the fill table and the identity) and, when a
// save would be refused, why.
struct ImageInfo {
    std::string report;
    std::optional<Failure> refusal;
};

// Loads `image` and reports on it; a failure when it cannot be loaded.
Result<ImageInfo> imageInfo(FileAccess& files, const std::filesystem::path& image);

}  // namespace zelm
