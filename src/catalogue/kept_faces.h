#pragma once
// Faces whose bytes a save leaves where the loaded image had them (the last
// thirty of the face list). An edit to one of them, or a change of the face
// dictionary they unpack against, would be lost if their old streams simply
// stayed: such a face is written back in place when its new stream fits the
// span of the old one and nothing else the save writes or reads lies there;
// otherwise the save is refused before anything is written.

#include <cstdint>
#include <span>
#include <vector>

#include "base/rom_block.h"
#include "base/rom_image.h"
#include "base/save_layout.h"
#include "base/status.h"

namespace zelm {

// A kept face whose stream a save writes at `at` (the place its pointer leads).
struct KeptFaceWrite {
    std::int32_t face;  // position in the face list
    std::int32_t at;
};

// The writes that make every kept face (positions `firstKept` to the end of
// `faces`) unpack to its record's bytes in the saved image. `writtenAreas`
// are the areas the rest of the save writes; a face number that a re-laid
// face (before `firstKept`) also carries is left to that face's pointer.
// Refused, naming the face, when a new stream is longer than the old one, or
// would lie over a written area, a dictionary or another kept face's stream.
Result<std::vector<KeptFaceWrite>> planKeptFaceWrites(const RomImage& rom, std::span<const RomBlock> faces,
                                                     std::int32_t firstKept, std::span<const RomArea> writtenAreas);

}  // namespace zelm
