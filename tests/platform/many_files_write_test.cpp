// A write of several files: each whole or not at all, and a refusal or a
// failure before the renames leaves every file as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_path.h"
#include "platform/native_files.h"
#include "support/test_support.h"

namespace zelm {
namespace {

namespace fs = std::filesystem;

// Sorted because directory iteration has no fixed order. Everything directly in the folder is
// listed, so a temporary file left behind shows up in the comparisons.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(utf8FromPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Ten files in two folders, the third of them replacing a file that is there.
class ManyFiles : public ::testing::Test {
protected:
    // Odd numbers go to the first folder and even ones to the second. File i holds 100 * i + 1
    // bytes of value i, so both length and content tell the files apart.
    void SetUp() override {
        fs::create_directory(dir / "一");
        fs::create_directory(dir / "二");
        for (int i = 0; i < 10; ++i) {
            paths.push_back(dir / (i % 2 ? "一" : "二") / pathFromUtf8("顔 " + std::to_string(i) + ".pal"));
            contents.push_back(std::vector<std::uint8_t>(static_cast<std::size_t>(100 * i + 1), static_cast<std::uint8_t>(i)));
        }
        // Index 2 is even, so before a write the second folder holds just this file and the first
        // is empty.
        test::writeFileBytes(paths[2], "old");
    }
    // Keeps the order of paths, so the index a failed write reports can be used directly on paths
    // and contents.
    std::vector<WholeFile> files() const {
        std::vector<WholeFile> all;
        for (std::size_t i = 0; i < paths.size(); ++i) all.push_back({paths[i], contents[i]});
        return all;
    }
    // Looks at the old file's bytes, the absence of the nine new files, and the full folder
    // listings; the last of these also catches leftovers under other names.
    void expectUnchanged(const std::string& why) {
        EXPECT_EQ(test::fileBytes(paths[2]), "old") << why;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (i != 2) {
                EXPECT_FALSE(fs::exists(paths[i])) << why << " " << i;
            }
        }
        EXPECT_EQ(entriesOf(dir / "一"), std::vector<std::string>{}) << why;
        EXPECT_EQ(entriesOf(dir / "二"), std::vector<std::string>{utf8FromPath(paths[2].filename())}) << why;
    }

    test::TempDir dir;
    std::vector<fs::path> paths;
    std::vector<std::vector<std::uint8_t>> contents;
};

TEST_F(ManyFiles, EveryFileIsWrittenWholeAndNothingElseIsLeft) {
    std::size_t failed = 99;
    ASSERT_TRUE(writeFilesWhole(files(), failed));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string bytes = test::fileBytes(paths[i]);
        EXPECT_EQ(bytes, std::string(contents[i].begin(), contents[i].end())) << i;
    }
    EXPECT_EQ(entriesOf(dir / "一").size(), 5u);
    EXPECT_EQ(entriesOf(dir / "二").size(), 5u);
    EXPECT_TRUE(writeFilesWhole({}, failed)) << "nothing to write";
}

TEST_F(ManyFiles, ARefusedTargetChangesNoFileAndIsNamed) {
    // Serves as the target of the first case, where the path names a folder instead of a file.
    fs::create_directory(dir / "二" / "x");
    std::vector<WholeFile> all = files();
    struct Case {
        const char* why;
        std::size_t at;
        fs::path path;
        MessageId kind;
    };
    // The bad entry is never the first, so valid files stand before it in the list and must stay
    // unwritten too.
    const Case cases[] = {
        {"a folder", 6, dir / "二" / "x", MessageId::NotAFile},
        {"no name", 9, dir / "一" / "", MessageId::PathNamesNoFile},
        {"no such folder", 4, dir / "無い" / "a.pal", MessageId::CannotWrite},
    };
    for (const Case& c : cases) {
        std::vector<WholeFile> some = all;
        some[c.at].path = c.path;
        // 99 is no index into the ten files, so the check below passes only if the call sets the
        // value itself.
        std::size_t failed = 99;
        const Status written = writeFilesWhole(some, failed);
        ASSERT_FALSE(written) << c.why;
        EXPECT_EQ(written.failure().message.id, c.kind) << c.why;
        EXPECT_EQ(failed, c.at) << c.why;
        // The listing in expectUnchanged allows only the old file in this folder, so x is taken
        // away for the check and put back for the next case.
        fs::remove(dir / "二" / "x");
        expectUnchanged(c.why);
        fs::create_directory(dir / "二" / "x");
    }
}

TEST_F(ManyFiles, AFullDiskChangesNoFileAndNamesTheFileItStoppedIn) {
    // The files hold 1, 101, 201, ... bytes: the disk fills in the file after
    // those that fit.
    for (const std::uint64_t room : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{302}, std::uint64_t{4509}}) {
        std::size_t failed = 99;
        // Ends as the index of the first file that does not fit. Running totals are 1, 102, 303
        // and finally 4510: room 0 stops in file 0, room 1 in file 1, room 302 one byte short of
        // finishing file 2, and room 4509 one byte short of finishing file 9.
        std::size_t fits = 0;
        std::uint64_t used = 0;
        while (fits < contents.size() && used + contents[fits].size() <= room) used += contents[fits++].size();
        const Status written = writeFilesWhole(files(), failed, SimulatedDisk{room});
        ASSERT_FALSE(written) << room;
        EXPECT_EQ(written.failure().message.id, MessageId::CannotWrite) << room;
        EXPECT_EQ(failed, fits) << room;
        // With room 302 the write stops in the file that replaces the old one, whose bytes must
        // survive; with 4509 nine files fit and still none may appear.
        expectUnchanged("room " + std::to_string(room));
    }
}

}  // namespace
}  // namespace zelm
