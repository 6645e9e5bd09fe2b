/*
 * Checks the scripted platform that stands in for real dialogs: it plays back prepared answers in
 * order and records the requests and messages it is given. The file operations run once on disk
 * and once in memory with the same expectations, so that the two can replace each other. Further
 * tests cover the names derived from a chosen path, creation failures set up in advance, and a
 * whole-file write that either replaces its target or leaves nothing behind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/messages.h"
#include "support/scripted_platform.h"
#include "support/test_support.h"

namespace zelm {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(ScriptedPlatform, AnswersDialogsInOrderAndRecordsRequests) {
    ScriptedPlatform platform;
    platform.answer("/some/folder/faces.fig");
    // Save and open dialogs draw on one queue: the save below takes the path, the first open takes
    // this cancel, and the second open finds the queue empty.
    platform.cancelNext();
    FileDialogRequest request;
    request.defaultExtension = "fig";
    request.askBeforeOverwrite = true;

    auto chosen = platform.saveFileDialog(request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->fullPath, std::filesystem::absolute("/some/folder/faces.fig"));  // a drive on Windows
    EXPECT_EQ(chosen->name, "faces.fig");
    EXPECT_EQ(chosen->title, "faces");
    EXPECT_FALSE(platform.openFileDialog(request));
    EXPECT_FALSE(platform.openFileDialog(request)) << "no answer left means cancel";
    ASSERT_EQ(platform.saveRequests().size(), 1u);
    EXPECT_EQ(platform.saveRequests()[0].defaultExtension, "fig");
    // Cancelled dialogs are recorded as well, so both open requests count.
    EXPECT_EQ(platform.openRequests().size(), 2u);
}

TEST(ScriptedPlatform, RecordsMessages) {
    ScriptedPlatform platform;
    platform.messageBox(test::rendered(cannotReadMessage("a.pal")));
    platform.messageBox(test::rendered(cannotWriteMessage("b.pal")));
    ASSERT_EQ(platform.messages().size(), 2u);
    EXPECT_EQ(platform.messages()[0], "a.palが読み込めません");
    EXPECT_EQ(platform.messages()[1], "b.palに書き込めませんでした");
}

TEST(CompanionFile, LiesInTheChosenFilesFolderWithItsTitle) {
    const ChosenFile chosen = chosenFileFromPath("/data/work/faces.fig");
    // The suffix is joined to the title without the extension: faces.fig and 1A.pal give
    // faces1A.pal. The expected path is made absolute because the chosen one is.
    EXPECT_EQ(companionFile(chosen.fullPath, "1A.pal"), std::filesystem::absolute("/data/work/faces1A.pal"));
    EXPECT_EQ(companionFile(chosen.fullPath, ".dat"), std::filesystem::absolute("/data/work/faces.dat"));
    // Without an extension the whole name is the title, so nothing is cut off before the suffix is
    // added.
    const ChosenFile noExtension = chosenFileFromPath("/data/ev");
    EXPECT_EQ(companionFile(noExtension.fullPath, "12.vev"), std::filesystem::absolute("/data/ev12.vev"));
}

// The same file semantics on disk and in memory.
class BinaryFiles : public ::testing::TestWithParam<bool> {};

TEST_P(BinaryFiles, TruncateShortReadsSeekAndLength) {
    const bool inMemory = GetParam();
    test::TempDir dir;
    ScriptedPlatform platform;
    platform.setMemoryOnly(inMemory);
    const auto path = dir / "data.bin";
    {
        auto file = platform.createForWriting(path);
        ASSERT_TRUE(file);
        ASSERT_TRUE((*file)->write(bytesOf("0123456789")));
        // Closed explicitly so that a failure while finishing the write is seen, and before the
        // same path is opened again.
        ASSERT_TRUE((*file)->close());
    }
    {
        // Six bytes over ten: without truncation the file would read abcdef6789 and the length
        // below would be 10.
        auto file = platform.createForWriting(path);  // truncates
        ASSERT_TRUE((*file)->write(bytesOf("abcdef")));
        ASSERT_TRUE((*file)->close());
    }
    auto file = platform.openForReading(path);
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)->length(), 6);
    std::vector<std::uint8_t> buffer(4, '#');
    EXPECT_EQ((*file)->read(std::span(buffer).first(2)), 2u);
    // Moves on from the current position: the first read took ab, this skips cd, and the next read
    // finds only ef for its four-byte buffer.
    EXPECT_TRUE((*file)->seekForward(2));
    EXPECT_EQ((*file)->read(buffer), 2u) << "a short read returns what there was";
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "ef##") << "the rest of the buffer keeps its bytes";
    // At the end of the file a read gives a count of zero, not a failure.
    EXPECT_EQ((*file)->read(buffer), 0u);
    EXPECT_FALSE(platform.openForReading(dir / "missing.bin"));
}

// Bool() supplies false and true, so the test runs first on disk and then in memory.
INSTANTIATE_TEST_SUITE_P(DiskAndMemory, BinaryFiles, ::testing::Bool());

TEST(ScriptedPlatform, InjectedCreationFailures) {
    test::TempDir dir;
    ScriptedPlatform platform;
    // One injected failure has to stop both ways of writing, the open file and the atomic write,
    // and neither may leave a file there.
    platform.failCreating(dir / "locked.bin");
    EXPECT_FALSE(platform.createForWriting(dir / "locked.bin"));
    EXPECT_FALSE(platform.writeFileAtomically(dir / "locked.bin", bytesOf("x")));
    EXPECT_FALSE(std::filesystem::exists(dir / "locked.bin"));
}

TEST(AtomicWrite, ReplacesTheTargetOnlyWhenEverythingIsWritten) {
    test::TempDir dir;
    ScriptedPlatform platform;
    const auto target = dir / "image.smc";
    ASSERT_TRUE(platform.writeFileAtomically(target, bytesOf("first")));
    // The target exists by now, so this write has to replace it instead of refusing or appending.
    ASSERT_TRUE(platform.writeFileAtomically(target, bytesOf("second")));
    EXPECT_EQ(readWholeFile(platform, target), bytesOf("second"));
    // A folder that does not exist: nothing written, no stray temporary file.
    EXPECT_FALSE(platform.writeFileAtomically(dir / "nowhere" / "image.smc", bytesOf("x")));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    // Only image.smc may remain: this rules out temporary files from the two good writes as well
    // as a folder made by the failed one.
    EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace zelm
