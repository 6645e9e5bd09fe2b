#pragma once
// The ROM writer: lays every category of the catalogue back into the image,
// rewrites the pointer tables, applies the fixed layout changes that give the
// data more room, and writes the whole 4 MB image to a file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/file_access.h"
#include "catalogue/editor_state.h"
#include "base/status.h"

namespace zelm {

// Lays the catalogue out in state.rom: glyphs (when loaded), header byte,
// moved blocks, code patch and marker, palettes, names, and the faces, unit
// graphics and messages in the free regions, and last the header checksum.
// Every refusal is checked before anything is written, so a refused layout
// leaves state.rom byte for byte as it was. The catalogue's order is never changed; on success the `placed`
// field of every record of catalogueRun2 is 1.
Status layOutSavedImage(EditorState& state);

// What a save writes: the image, or a patch that turns the image as last
// loaded into it.
enum class SaveForm { Image, BpsPatch, IpsPatch };
// The patch form a file name asks for (.bps or .ips, any case), if any.
std::optional<SaveForm> patchFormForPath(const std::filesystem::path& path);
// Whether a file name asks for the image itself (.smc, any case).
bool namesImageFile(const std::filesystem::path& path);
// The bytes of the file a save of that form writes, after the layout.
std::vector<std::uint8_t> savedFileBytes(const EditorState& state, SaveForm form);

// How full one area would be after a save.
struct AreaFill {
    std::int64_t needed = 0;  // bytes the save lays there
    std::int64_t room = 0;    // bytes the area holds
    bool fits = true;         // a save would place all of it
};

// How full the image's data areas are, for deciding how much still fits.
struct FillReport {
    AreaFill names;     // both name regions; each name needs its zero byte
    AreaFill palettes;  // the palette area, up to the glyph area
    // Faces, unit graphics and messages share the free regions: each `room`
    // is the free regions' total, and `needed` counts only what is re-laid.
    AreaFill faces;
    AreaFill unitGraphics;
    AreaFill messages;
    std::int32_t keptFaces = 0;       // faces a save leaves where they are
    std::int32_t unplacedBlocks = 0;  // faces, unit graphics and messages that fit no free region
    std::optional<Failure> refusal;   // why a save would be refused; empty when it would succeed
};

FillReport measureFill(const EditorState& state);

}  // namespace zelm
