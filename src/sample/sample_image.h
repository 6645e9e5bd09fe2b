#pragma once
// The built-in demo image: a 4 MB image in the game's layout with made-up
// content, packed with the program's own encoders. The same seed gives the
// same bytes on every machine. It is what `zelm sample` writes and what every
// integration test runs on.
//
// Every byte that a save keeps (the dictionaries, faces 127 to 156, the event
// data, the moved blocks' sources, the tables the writer leaves alone) lies
// outside the writer's free regions and the areas it rewrites, so a saved demo
// image loads again with the same content. The items the writer lays out anew
// lie wherever they decode.

#include <array>
#include <cstdint>
#include <vector>

#include "catalogue/catalogue_loader.h"
#include "base/game_layout.h"
#include "base/rom_image.h"
#include "sample/sample_text.h"
#include "base/save_layout.h"

namespace zelm {

// What the generator put into the image, for checking what a load finds.
struct SampleContent {
    std::vector<SampleText> names;                    // display text and codes of each name
    std::vector<std::vector<std::uint8_t>> messages;  // the codes of each message
    std::vector<std::uint8_t> faceNumbers;            // per face
    std::vector<std::vector<std::uint8_t>> faces;     // 768 unpacked bytes per face
    std::vector<std::uint8_t> paletteNumbers;         // per palette, as the shared layout numbers them
    std::vector<std::vector<std::uint8_t>> palettes;  // 30 unpacked bytes per palette
    std::vector<std::vector<std::uint8_t>> units;     // 128 unpacked bytes per unit graphic
    std::vector<std::vector<std::uint8_t>> events;    // unpacked bytes per event
    std::array<std::int32_t, 3> movedBlockSources{};
    std::array<std::vector<std::uint8_t>, 3> movedBlocks;
    // Every byte a save must leave as it is.
    std::vector<RomArea> keptAreas;
};

struct SampleImage {
    RomImage rom;
    SampleContent content;
};

SampleImage generateSampleImage(std::uint64_t seed, PaletteLayout layout);
RomImage buildSampleImage(std::uint64_t seed, PaletteLayout layout);

}  // namespace zelm
