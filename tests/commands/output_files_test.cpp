// Every command that writes files writes each of them whole or not at all:
// when the disk fills up in the middle, each file is either the earlier one
// or the new one, and no partial or temporary file is left.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "front/dispatch.h"
#include "support/scripted_platform.h"
#include "support/demo_image.h"
#include "support/test_support.h"

namespace zelm {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Maps each file name to its contents. Any leftover in the folder appears as an extra name.
Files filesIn(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = test::fileBytes(entry.path());
    }
    return files;
}

std::size_t totalSize(const Files& files) {
    std::size_t total = 0;
    for (const auto& [name, bytes] : files) total += bytes.size();
    return total;
}

// The answer is the one file name given to the operation; a writer of several files forms the
// other names from it.
struct Writer {
    Operation operation;
    const char* answer;
};

class OutputFiles : public ::testing::TestWithParam<Writer> {};

// A first run with enough room shows which files the operation writes and how large they are. The
// runs on a full disk then go to a folder that already holds an earlier file under each of those
// names.
TEST_P(OutputFiles, AFullDiskLeavesEachFileWholeEitherEarlierOrNew) {
    const Writer writer = GetParam();
    test::TempDir reference, target;
    {
        EditorState state = test::loadedDemoState();
        ScriptedPlatform platform;
        platform.answer(reference / writer.answer);
        ASSERT_TRUE(runOperation(writer.operation, state, platform));
        ASSERT_TRUE(platform.messages().empty());
    }
    const Files written = filesIn(reference.path());
    // The earlier contents include the name, so a file left under another file's name would show
    // too.
    for (const auto& [name, bytes] : written) test::writeFileBytes(target / name, "earlier " + name);

    // Half the total fails somewhere in the middle, and one byte too few fails only at the very
    // end: for 1000 bytes, 500 and 999. The second round finds the folder as the first left it.
    for (const std::size_t room : {totalSize(written) / 2, totalSize(written) - 1}) {
        EditorState state = test::loadedDemoState();
        ScriptedPlatform platform;
        platform.failWritesAfter(room);
        platform.answer(target / writer.answer);
        // The result is not looked at; the failure is read from the messages below.
        runOperation(writer.operation, state, platform);
        ASSERT_EQ(platform.messages().size(), 1u) << room;
        EXPECT_NE(platform.messages()[0].find(("に書き込めませんでした")), std::string::npos) << room;

        const Files after = filesIn(target.path());
        // The same count, and each name known from the reference run, together mean exactly the
        // same set of files.
        ASSERT_EQ(after.size(), written.size()) << "no partial or temporary file, room " << room;
        int earlier = 0;
        for (const auto& [name, bytes] : after) {
            ASSERT_TRUE(written.count(name)) << name;
            const bool isEarlier = bytes == "earlier " + name;
            EXPECT_TRUE(isEarlier || bytes == written.at(name)) << name << " room " << room;
            earlier += isEarlier;
        }
        // The new files cannot all fit, so at least one must still be the earlier one. For an
        // operation that writes a single file, that file is untouched.
        EXPECT_GT(earlier, 0) << room;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, OutputFiles,
                         ::testing::Values(Writer{Operation::ExportNameList, "names.txt"},
                                           Writer{Operation::ExportMessageTexts, "texts.txt"},
                                           Writer{Operation::ExportFaceGraphics, "faces.fig"},
                                           Writer{Operation::ExportFaceBitmap, "faces.bmp"},
                                           Writer{Operation::ExportUnitGraphics, "units.fig"},
                                           Writer{Operation::ExportEvents, "ev.vev"},
                                           Writer{Operation::SaveRom, "saved.smc"}),
                         [](const ::testing::TestParamInfo<Writer>& param) {
                             // Names of parameterized tests may not contain a dot, so names.txt
                             // becomes names_txt.
                             std::string name = param.param.answer;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

}  // namespace
}  // namespace zelm
