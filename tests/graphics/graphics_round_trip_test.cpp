// End to end on the demo image: export, edit the files as an outside tool
// would, import, save, load the saved image again and export once more.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "front/dispatch.h"
#include "graphics/face_graphics.h"
#include "graphics/unit_graphics.h"
#include "support/scripted_platform.h"
#include "catalogue/rom_file.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "base/cp932.h"

namespace zelm {
namespace {

// Binary mode keeps line-end translation away from the graphics bytes. A file that cannot be
// opened gives an empty vector, which the size checks or comparisons in the test then have to
// catch.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Truncation matters when an edited file replaces an exported one, as no old bytes may remain
    // behind the new ones.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Queues the path, runs the operation and demands silence from the platform. A failed ASSERT
// leaves only this helper, so the calling test carries on after it. The text after << is evaluated
// only on failure, when there is a message to show.
void run(Operation operation, EditorState& state, ScriptedPlatform& platform, const std::filesystem::path& answer) {
    platform.answer(answer);
    ASSERT_TRUE(runOperation(operation, state, platform)) << operationName(operation);
    ASSERT_TRUE(platform.messages().empty()) << platform.messages().front();
}

// Every file the three exports write into `folder`.
std::vector<std::string> exportedNames() {
    // The list is built from the naming rules and not from a directory listing, so that a file the
    // export forgot shows up as a difference.
    std::vector<std::string> names = {"faces.fig", "faces.dat", "units.fig", "units.dat", "units.pal"};
    for (int i = 0; i < kFaceCount; ++i) names.push_back("faces" + facePaletteSuffix(i));
    for (int k = 0; k < kEventCount; ++k) names.push_back(formatText("ev%d.vev", k));
    return names;
}

// The chosen names fix the stems that `exportedNames` expects: faces, units and ev. The two have
// to be changed together.
void exportAll(EditorState& state, ScriptedPlatform& platform, const std::filesystem::path& folder) {
    run(Operation::ExportFaceGraphics, state, platform, folder / "faces.fig");
    run(Operation::ExportUnitGraphics, state, platform, folder / "units.fig");
    run(Operation::ExportEvents, state, platform, folder / "ev.vev");
}

// The parameter is the palette layout of the demo image, so the whole trip runs once for each
// layout.
class GraphicsRoundTrip : public ::testing::TestWithParam<PaletteLayout> {};

TEST_P(GraphicsRoundTrip, EditsSurviveASaveAndNothingElseChanges) {
    test::TempDir dir;
    const auto first = dir / "first";
    const auto second = dir / "second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    ScriptedPlatform platform;
    EditorState state = test::loadedDemoState(1, GetParam());
    // This copy predates the edits and the reload, and is what the untouched categories are
    // compared with at the end.
    const BlockCatalogue loaded = state.catalogue;
    exportAll(state, platform, first);

    // Edit tiles of two faces, colours of two faces' palettes, and unit
    // graphics in the uncompressed region and in three slots.
    auto faces = readFile(first / "faces.fig");
    ASSERT_EQ(faces.size(), 163840u);
    // Face 5 starts at 5 * 768 = 3840. An 8 by 8 tile with four bits a pixel takes 32 bytes, and
    // setting them all gives 15 everywhere.
    std::fill_n(faces.begin() + faceFileOffset(5), 32, 0xFF);  // tile 0 of face 5: colour number 15
    faces[static_cast<std::size_t>(faceFileOffset(100) + 300)] ^= 0x81;
    writeFile(first / "faces.fig", faces);
    auto colours05 = readFile(first / "faces05.pal");
    // Entry 0 of a row belongs to colour number 0, so the stored colour 0 is entry 1. The channel
    // values here are multiples of 8 because others would come back rounded and the files would
    // differ.
    colours05[3 * 1] = 248, colours05[3 * 1 + 1] = 0, colours05[3 * 1 + 2] = 0;  // palette 40, colour 0
    writeFile(first / "faces05.pal", colours05);
    auto colours7C = readFile(first / "faces7C.pal");
    // This is entry 55 of the file for face 124, which is 7C in hexadecimal.
    const int entry = 16 * 3 + 7;  // palette 8 * 124 + 3, colour 6
    colours7C[3 * entry] = 8, colours7C[3 * entry + 1] = 16, colours7C[3 * entry + 2] = 24;
    writeFile(first / "faces7C.pal", colours7C);
    auto units = readFile(first / "units.fig");
    ASSERT_EQ(units.size(), 941056u);
    units[1000] ^= 0xFF;
    // Slot numbers and block numbers are not the same thing: slot 1 holds block 2, while slot 5899
    // holds block 5899. The checks at the end look blocks up by block number.
    std::fill_n(units.begin() + unitSlotOffset(1), 128, 0x3C);     // block 2
    std::fill_n(units.begin() + unitSlotOffset(4242), 64, 0x00);   // block 4241
    std::fill_n(units.begin() + unitSlotOffset(5899), 128, 0xA5);  // block 5899
    writeFile(first / "units.fig", units);

    run(Operation::ImportFaceGraphics, state, platform, first / "faces.fig");
    run(Operation::ImportUnitGraphics, state, platform, first / "units.fig");
    // Red 248 becomes 31, so the colour is 0x001F and is stored as the bytes 1F 00.
    EXPECT_EQ(state.catalogue.paletteBlocks[40].unpacked[0], 0x1F);
    EXPECT_EQ(state.catalogue.paletteBlocks[40].unpacked[1], 0x00);
    run(Operation::SaveRom, state, platform, dir / "saved.smc");
    // Reloading replaces the edited state with what the saved image holds. Without it the second
    // export would only show what was still in memory.
    run(Operation::ReloadRom, state, platform, dir / "saved.smc");

    // The saved image reads back to exactly the edited files; every other
    // exported byte is as before.
    exportAll(state, platform, second);
    for (const std::string& name : exportedNames()) {
        ASSERT_EQ(readFile(second / name), readFile(first / name)) << name;
    }
    const auto after = std::filesystem::directory_iterator(second);
    // The loop above goes by expected names and would miss a surplus file, so the number of files
    // is compared too.
    EXPECT_EQ(std::distance(after, std::filesystem::directory_iterator()),
              static_cast<std::ptrdiff_t>(exportedNames().size()));

    // The categories that were not touched came through the save as they were.
    for (int i = 0; i < kNameCount; ++i) {
        ASSERT_EQ(state.catalogue.nameBlocks[static_cast<std::size_t>(i)].unpacked,
                  loaded.nameBlocks[static_cast<std::size_t>(i)].unpacked) << i;
    }
    const auto texts = state.catalogue.textBlocks();
    for (int n = 0; n < kTextCount; ++n) {
        ASSERT_EQ(texts[static_cast<std::size_t>(n)].unpacked, loaded.textBlocks()[static_cast<std::size_t>(n)].unpacked)
            << n;
    }
    // And the edits are really there.
    EXPECT_EQ(state.catalogue.faceBlocks()[5].unpacked[0], 0xFF);
    // One byte was changed by an exclusive or, so it is enough that the record differs. The file
    // comparison above has already fixed its exact content.
    EXPECT_NE(state.catalogue.faceBlocks()[100].unpacked, loaded.faceBlocks()[100].unpacked);
    EXPECT_EQ(state.catalogue.unitBlocks()[2].unpacked, std::vector<std::uint8_t>(128, 0x3C));
    EXPECT_EQ(state.catalogue.unitBlocks()[5899].unpacked, std::vector<std::uint8_t>(128, 0xA5));
    EXPECT_EQ(state.catalogue.paletteBlocks[40].unpacked[0], 0x1F);
    EXPECT_EQ(state.catalogue.paletteBlocks[40].unpacked[1], 0x00);
    // Colour 6 of palette 995 sits in bytes 12 and 13. The channels 8, 16, 24 become 1, 2, 3, and
    // 1 + 2 * 32 + 3 * 1024 = 0x0C41, low byte first.
    EXPECT_EQ(state.catalogue.paletteBlocks[8 * 124 + 3].unpacked[12], 0x41);  // (8, 16, 24) is 0x0C41
    EXPECT_EQ(state.catalogue.paletteBlocks[8 * 124 + 3].unpacked[13], 0x0C);
}

INSTANTIATE_TEST_SUITE_P(BothPaletteLayouts, GraphicsRoundTrip,
                         ::testing::Values(PaletteLayout::Shared, PaletteLayout::Direct),
                         [](const auto& layout) { return layout.param == PaletteLayout::Shared ? "Shared" : "Direct"; });

}  // namespace
}  // namespace zelm
