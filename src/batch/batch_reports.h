#pragma once
// The batch subcommands that report on images or write one: each prints what
// its operation returned and turns it into the exit status.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>

#include "catalogue/catalogue_loader.h"
#include "commands/image_diff.h"

namespace zelm {

// `zelm info IMAGE`: the image's fill table and identity on `out`. Exit status
// 0 when a save would succeed; 1 when the image cannot be loaded or a save
// would be refused, with the message on `errors`.
int runInfo(const std::string& image, std::ostream& out, std::ostream& errors);

// `zelm diff A B`: the report of `kinds` on `out`. Exit status 0 when the two
// hold the same catalogue, 1 when an item of `kinds` differs or an image
// cannot be loaded (its message on `errors`). Bytes outside the catalogue are
// reported but decide the status only when `bytesCount`: a save always
// changes some (the layout, the header checksum), and the question is mostly
// whether it kept every item.
int runDiff(const std::string& before, const std::string& after, const std::set<DiffKind>& kinds, bool bytesCount,
            std::ostream& out, std::ostream& errors);

// `zelm sample PATH`: exit status 0, or 1 with the message on `errors`.
int runSample(const std::filesystem::path& path, std::uint64_t seed, PaletteLayout layout, std::ostream& errors);

}  // namespace zelm
