#pragma once
// Everything a command works on, in one object that commands receive: the
// image, the tables, the glyph sheet and the catalogue. Tests may hold several.

#include <array>
#include <cstdint>
#include <vector>

#include "codec/match_index.h"
#include "base/char_tables.h"
#include "base/rom_block.h"
#include "base/rom_image.h"

namespace zelm {

inline constexpr int kGlyphSheetBytes = 8192;

struct EditorState {
    RomImage rom;
    CharTables charTables;
    std::array<std::uint8_t, kGlyphSheetBytes> glyphSheet{};
    bool glyphSheetLoaded = false;  // the ROM writer stores the glyph sheet
    BlockCatalogue catalogue;
    // The bytes that the last load or reload read into the image, before any
    // edit: the source of a patch of a save.
    std::vector<std::uint8_t> loadedImage;
    // Whether a load keeps that copy. A batch run that writes no patch does
    // without it; it is then empty, as before any load.
    bool keepsLoadedImage = true;
    // The last load skipped a 512-byte copier header in front of the image.
    bool copierHeaderSkipped = false;
    // The encoders' index of the dictionary windows; it checks the image itself.
    MatchIndexCache matchIndex;
};

}  // namespace zelm
