// The writer on the demo image: what a save writes loads again as it was.

#include <gtest/gtest.h>

#include <vector>

#include "front/file_dialogs.h"
#include "front/dispatch.h"
#include "commands/operations.h"
#include "support/scripted_platform.h"
#include "catalogue/catalogue_loader.h"
#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"
#include "patch/ips_patch.h"
#include "support/bps_apply.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "base/cp932.h"

namespace zelm {
namespace {

// Saves through the command into a file kept in memory and returns its bytes.
std::vector<std::uint8_t> savedFile(EditorState& state) {
    // A fresh platform for each save keeps the messages and files of one save apart from those of
    // another. If no file appears the result is empty, which the callers' comparisons of size or
    // contents then show.
    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    platform.answer("/saved/demo.smc");
    reportStatus(platform, commandFor(Operation::SaveRom)(state, platform));
    // The streamed front() is evaluated only when the check fails, that is when there is a first
    // message to show.
    EXPECT_TRUE(platform.messages().empty()) << platform.messages().front();
    const auto* file = platform.file("/saved/demo.smc");
    return file ? *file : std::vector<std::uint8_t>{};
}

// Copies at most kRomSize bytes, and fewer when the input is shorter, so it never reads past the
// end of bytes.
RomImage imageOf(const std::vector<std::uint8_t>& bytes) {
    RomImage rom;
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), kRomSize), rom.data());
    return rom;
}

// The parameter is the palette layout of the image that is loaded, so each TEST_P below runs once
// from Shared and once from Direct.
class SavedDemoImage : public ::testing::TestWithParam<PaletteLayout> {};

TEST_P(SavedDemoImage, LoadsAgainThroughTheDirectTableWithEveryRecordAsBefore) {
    EditorState state = test::loadedDemoState(1, GetParam());
    // Copied before the save, because the save works on the catalogue inside state.
    const BlockCatalogue before = state.catalogue;
    const auto file = savedFile(state);
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kRomSize));
    const RomImage saved = imageOf(file);
    // The saved image has the direct table whichever layout was loaded; the Shared run shows the
    // conversion.
    EXPECT_EQ(paletteLayoutOf(saved), PaletteLayout::Direct);

    Result<BlockCatalogue> reloaded = loadCatalogue(saved, state.charTables);
    ASSERT_TRUE(reloaded) << reloaded.message();
    // Leaves out romOffset, since a save may move a record. The index is compared separately so
    // that a failure tells which of the two went wrong.
    auto sameItem = [](const RomBlock& a, const RomBlock& b) {
        return a.packed == b.packed && a.unpacked == b.unpacked && a.serial == b.serial;
    };
    for (std::size_t j = 0; j < kPaletteCount; ++j) {
        ASSERT_TRUE(sameItem(reloaded->paletteBlocks[j], before.paletteBlocks[j])) << "palette " << j;
        ASSERT_EQ(reloaded->paletteBlocks[j].index, static_cast<std::int32_t>(j));
    }
    for (std::size_t i = 0; i < kNameCount; ++i) {
        ASSERT_TRUE(sameItem(reloaded->nameBlocks[i], before.nameBlocks[i])) << "name " << i;
        ASSERT_EQ(reloaded->nameBlocks[i].index, before.nameBlocks[i].index);
    }
    for (std::size_t p = 0; p < kRun2Count; ++p) {
        const RomBlock& now = reloaded->catalogueRun2[p];
        const RomBlock& then = before.catalogueRun2[p];
        ASSERT_TRUE(sameItem(now, then)) << "catalogueRun2 position " << p;
        ASSERT_EQ(now.index, then.index) << p;
        // Faces 127 to 156 are read from where they always were.
        if (p >= 127 && p < 157) {
            ASSERT_EQ(now.romOffset, then.romOffset) << p;
        }
    }
    // The save itself keeps the catalogue as it was, in serial order.
    for (std::size_t p = 0; p < kRun2Count; ++p) {
        ASSERT_EQ(state.catalogue.catalogueRun2[p].serial, static_cast<std::int32_t>(p));
        ASSERT_EQ(state.catalogue.catalogueRun2[p].packed, before.catalogueRun2[p].packed);
    }
}

TEST_P(SavedDemoImage, LeavesEveryByteASaveMustKeep) {
    EditorState state = test::loadedDemoState(1, GetParam());
    // Saving lays the new image out in state.rom itself, so the bytes to compare with must be
    // copied first.
    const RomImage original = state.rom;
    const RomImage saved = imageOf(savedFile(state));
    const auto& kept = test::demoSample(1, GetParam()).content.keptAreas;
    // With an empty list the loop below would pass without comparing a byte.
    ASSERT_FALSE(kept.empty());
    for (const RomArea& area : kept) {
        EXPECT_TRUE(std::equal(saved.data() + area.start, saved.data() + area.end, original.data() + area.start))
            << std::hex << area.start << " to " << area.end;
    }
}

// Saves from two sides: a state opened from the saved file, and the first state saved once more.
// Both must give the first file, so neither the reload nor the earlier save may disturb what the
// placement depends on.
TEST_P(SavedDemoImage, ReloadingAndSavingAgainGivesTheSameFile) {
    EditorState state = test::loadedDemoState(1, GetParam());
    const auto first = savedFile(state);
    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    platform.putFile("/saved/first.smc", first);
    EditorState reopened;
    const Status opened = openRom(reopened, platform, "/saved/first.smc");
    ASSERT_TRUE(opened) << opened.message();
    EXPECT_EQ(savedFile(reopened), first);
    EXPECT_EQ(savedFile(state), first);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SavedDemoImage, ::testing::Values(PaletteLayout::Shared, PaletteLayout::Direct),
                         [](const ::testing::TestParamInfo<PaletteLayout>& layout) {
                             return layout.param == PaletteLayout::Shared ? "Shared" : "Direct";
                         });

TEST(SavedDemoImage, PatchFormsTurnTheLoadedImageIntoTheSavedOne) {
    EditorState state = test::loadedDemoState();
    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    // The second argument is the filter the user would have picked in the dialog; it decides
    // whether the image or a patch is written. The three answers are used up in this order by the
    // three saves.
    platform.answer("/saved/demo.smc", filterIndexOf(SaveForm::Image));
    platform.answer("/saved/demo.bps", filterIndexOf(SaveForm::BpsPatch));
    platform.answer("/saved/demo.ips", filterIndexOf(SaveForm::IpsPatch));
    for (int save = 0; save < 3; ++save) reportStatus(platform, commandFor(Operation::SaveRom)(state, platform));
    ASSERT_TRUE(platform.messages().empty());
    const auto* image = platform.file("/saved/demo.smc");
    const auto* bps = platform.file("/saved/demo.bps");
    const auto* ips = platform.file("/saved/demo.ips");
    ASSERT_TRUE(image && bps && ips);
    // A quarter of the image is 1048576 bytes. A patch that merely carried the whole image would
    // exceed this.
    EXPECT_LT(bps->size(), image->size() / 4);

    // The patches start from loadedImage, the image as it was loaded, and not from state.rom,
    // which the first save has already laid out anew.
    const auto patched = test::applyBps(state.loadedImage, *bps);
    ASSERT_TRUE(patched.has_value());
    EXPECT_EQ(*patched, *image);

    const IpsParseResult parsed = parseIpsPatch(*ips);
    ASSERT_TRUE(parsed.ok());
    // IPS records are applied in place, so they go onto a copy of the loaded image.
    RomImage fromIps = imageOf(state.loadedImage);
    applyIpsRecords(parsed.patch, fromIps);
    EXPECT_TRUE(std::equal(image->begin(), image->end(), fromIps.data()));
}

TEST(SavedDemoImage, TheDemoCatalogueFitsWithRoomToSpare) {
    const FillReport report = measureFill(test::loadedDemoState());
    EXPECT_FALSE(report.refusal.has_value());
    EXPECT_EQ(report.unplacedBlocks, 0);
    EXPECT_LT(report.names.needed, report.names.room);
    EXPECT_LT(report.palettes.needed, report.palettes.room);
    // Faces, unit graphics and messages share one set of free regions, so their needs are added up
    // and held against a single room.
    EXPECT_LT(report.faces.needed + report.unitGraphics.needed + report.messages.needed, report.messages.room);
    // Keeps the comparisons above from passing on a report that counted nothing.
    EXPECT_GT(report.messages.needed, 0);
}

}  // namespace
}  // namespace zelm
