#pragma once
// The demo image for tests: built once per process for each seed and palette
// layout, and an EditorState that has loaded it as the program would.

#include <cstdint>

#include "catalogue/editor_state.h"
#include "base/rom_image.h"
#include "sample/sample_image.h"

namespace zelm::test {

const SampleImage& demoSample(std::uint64_t seed = 1, PaletteLayout layout = PaletteLayout::Shared);
const RomImage& demoImage(std::uint64_t seed = 1, PaletteLayout layout = PaletteLayout::Shared);
// Image, built-in character tables and the loaded catalogue; glyphSheetLoaded false.
EditorState loadedDemoState(std::uint64_t seed = 1, PaletteLayout layout = PaletteLayout::Shared);

}  // namespace zelm::test
