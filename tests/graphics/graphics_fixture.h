/*
 * Fills a fresh editor state with values computed from record number and byte position, so a test
 * can work out an expected byte by calling the same small functions instead of keeping a table.
 * patternedState writes the records first, then puts the shared colours and the region straight
 * into the ROM bytes. Nothing is compressed here, so the packed bytes are mere markers.
 * MemoryPlatform goes with it: its paths share one folder, and files in it are looked up by bare
 * name.
 */
#pragma once
// A small hand-made editor state for the graphics tests: every face, palette,
// unit graphic, shared colour and byte of the uncompressed region holds a
// pattern that tells where it came from.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "support/scripted_platform.h"
#include "catalogue/editor_state.h"

namespace zelm::test {

// The shift adds one per 32 bytes, so the pattern does not repeat after 256: faceByte(5, 32) is 35
// + 416 + 1 = 452, kept as 196.
inline std::uint8_t faceByte(int face, int at) { return static_cast<std::uint8_t>(face * 7 + at * 13 + (at >> 5)); }
inline std::uint16_t paletteColour(int palette, int k) {
    return static_cast<std::uint16_t>((palette * 977 + k * 2113 + 5) & 0x7FFF);
}
// unit * 3 alone repeats every 256 units; the shifted part keeps unit 256 one apart from unit 0.
inline std::uint8_t unitByte(int unit, int at) { return static_cast<std::uint8_t>(unit * 3 + at * 5 + (unit >> 8)); }
inline std::uint16_t sharedColourValue(int k) { return static_cast<std::uint16_t>((k * 4099 + 77) & 0x7FFF); }
inline std::uint8_t regionByte(int at) { return static_cast<std::uint8_t>(at * 31 + (at >> 9)); }

inline std::unique_ptr<EditorState> patternedState() {
    auto state = std::make_unique<EditorState>();
    auto faces = state->catalogue.faceBlocks();
    for (int i = 0; i < kFaceCount; ++i) {
        auto& face = faces[static_cast<std::size_t>(i)];
        face.unpacked.resize(768);
        for (int b = 0; b < 768; ++b) face.unpacked[static_cast<std::size_t>(b)] = faceByte(i, b);
        face.packed = {0x01, static_cast<std::uint8_t>(i)};
        face.serial = i;
        face.index = i;
    }
    for (int j = 0; j < kPaletteCount; ++j) {
        auto& palette = state->catalogue.paletteBlocks[static_cast<std::size_t>(j)];
        palette.unpacked.resize(30);
        for (int k = 0; k < 15; ++k) {
            const std::uint16_t c = paletteColour(j, k);
            palette.unpacked[static_cast<std::size_t>(2 * k)] = static_cast<std::uint8_t>(c & 0xFF);
            palette.unpacked[static_cast<std::size_t>(2 * k + 1)] = static_cast<std::uint8_t>(c >> 8);
        }
        palette.packed = {0x02, static_cast<std::uint8_t>(j)};
        palette.serial = j;
        palette.index = j;
    }
    auto units = state->catalogue.unitBlocks();
    for (int u = 0; u < kUnitCount; ++u) {
        auto& unit = units[static_cast<std::size_t>(u)];
        unit.unpacked.resize(128);
        for (int b = 0; b < 128; ++b) unit.unpacked[static_cast<std::size_t>(b)] = unitByte(u, b);
        // The marker keeps only the low byte of the number, so units 0 and 256 carry the same one.
        unit.packed = {0x03, static_cast<std::uint8_t>(u)};
        unit.serial = kFirstUnitSerial + u;
        unit.index = u;
    }
    for (int k = 0; k < 256; ++k) {
        const std::uint16_t c = sharedColourValue(k);
        // Low byte first, two bytes each: the 256 colours fill 0xDA0D0 to 0xDA2CF.
        state->rom[0xDA0D0 + 2 * k] = static_cast<std::uint8_t>(c & 0xFF);
        state->rom[0xDA0D0 + 2 * k + 1] = static_cast<std::uint8_t>(c >> 8);
    }
    for (int at = 0; at < 0x2D600; ++at) state->rom[0x1B8000 + at] = regionByte(at);
    return state;
}

// A platform whose files all live in memory, answering the next dialog with
// `chosen` in a fixed made-up folder.
struct MemoryPlatform {
    ScriptedPlatform platform;
    std::filesystem::path folder = "/zelm-memory/out";

    MemoryPlatform() { platform.setMemoryOnly(true); }
    std::filesystem::path operator/(const char* name) const { return folder / name; }
    // Null when the platform holds no such file; the bytes stay the platform's.
    const std::vector<std::uint8_t>* file(const char* name) const { return platform.file(folder / name); }
};

}  // namespace zelm::test
