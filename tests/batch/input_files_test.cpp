// Inputs the program cannot use are refused at once with a message that names
// them: files that are no regular files, images of the wrong size, files too
// large to take into memory, and paths that name no file.

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "base/rom_image.h"
#include "platform/file_path.h"
#include "front/user_interface.h"
#include "support/demo_image.h"
#include "support/test_support.h"

namespace zelm {
namespace {

namespace fs = std::filesystem;
using test::BatchRun;

void writeDemoImage(const fs::path& path) {
    const RomImage& demo = test::demoImage();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(demo.data()), RomImage::size());
}

// A file of `size` bytes that takes no room on disk.
void writeSparseFile(const fs::path& path, std::uintmax_t size) {
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, size);
}

// Runs zelm; should it wait on a FIFO of `folder` (an open for reading that
// waits for a writer), the FIFO is opened and closed from here after a while,
// so that a hang shows as a failure instead of a stuck test.
BatchRun runWithoutHanging(const std::vector<std::string>& arguments, const fs::path& folder, bool& hung) {
    auto running = std::async(std::launch::async, [arguments] { return test::runZelm(arguments); });
    hung = running.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
    while (running.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
#ifndef _WIN32
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_fifo()) continue;
            const int writer = ::open(entry.path().c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
#else
        (void)folder;
#endif
    }
    return running.get();
}

// The message of a run; a file that a script names is reported where the
// script names it.
void expectReported(const BatchRun& run, const std::vector<std::string>& arguments, const std::string& message) {
    if (arguments.back().ends_with("script.txt")) {
        EXPECT_TRUE(run.errors.starts_with("script.txt:1:") && run.errors.ends_with(": " + message)) << run.errors;
    } else {
        EXPECT_EQ(run.errors, message) << arguments.back();
    }
}

class InputFiles : public ::testing::Test {
protected:
    void SetUp() override { writeDemoImage(dir / "demo.smc"); }
    std::string image() const { return utf8FromPath(dir / "demo.smc"); }
    std::string at(std::string_view name) const { return utf8FromPath(dir / name); }

    test::TempDir dir;
};

TEST_F(InputFiles, InputsThatAreNoRegularFilesAreRefusedAtOnce) {
    fs::create_directory(dir / "folder");
    // Windows has no FIFOs and no /dev: there a folder is what is refused.
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A face file whose palette files are FIFOs: the import reaches them too.
    {
        writeSparseFile(dir / "faces.fig", 163840);
        ASSERT_EQ(::mkfifo((dir / "faces00.pal").c_str(), 0600), 0);
    }
    // A change script that names a FIFO for its IPS patch.
    {
        std::ofstream script(dir / "script.txt", std::ios::binary);
        script << test::sjis(";;IPSパッチ @@fifo ;;終了\r\n");
    }
    const char* const inputs[] = {"folder", "fifo"};
#else
    // A face file whose first palette file is a folder.
    {
        writeSparseFile(dir / "faces.fig", 163840);
        fs::create_directory(dir / "faces00.pal");
    }
    {
        std::ofstream script(dir / "script.txt", std::ios::binary);
        script << test::sjis(";;IPSパッチ @@folder ;;終了\r\n");
    }
    const char* const inputs[] = {"folder"};
#endif
    struct Case {
        std::vector<std::string> arguments;
        std::string named;  // the file the message names
    };
    std::vector<Case> cases;
    for (const char* input : inputs) {
        for (const char* kind : {"names", "texts", "faces", "units"}) {
            cases.push_back({{"run", image(), "--import", kind, at(input)}, input});
        }
        cases.push_back({{"run", image(), "--script", at(input)}, input});
        cases.push_back({{"run", image(), "--reload", at(input)}, input});
        cases.push_back({{"run", at(input)}, input});
        cases.push_back({{"info", at(input)}, input});
    }
#ifndef _WIN32
    cases.push_back({{"run", image(), "--import", "names", "/dev/null"}, "null"});
    cases.push_back({{"run", "/dev/null"}, "null"});
    cases.push_back({{"run", image(), "--script", at("script.txt")}, "fifo"});
#else
    cases.push_back({{"run", image(), "--script", at("script.txt")}, "folder"});
#endif
    cases.push_back({{"run", image(), "--import", "faces", at("faces.fig")}, "faces00.pal"});

    for (const Case& c : cases) {
        bool hung = false;
        const BatchRun run = runWithoutHanging(c.arguments, dir.path(), hung);
        const std::string what = c.arguments[c.arguments.size() - 1] + " " + c.arguments[c.arguments.size() > 3 ? 3 : 0];
        EXPECT_FALSE(hung) << what;
        EXPECT_EQ(run.status, 1) << what;
        expectReported(run, c.arguments, c.named + "はファイルではありません\n");
    }
}

TEST_F(InputFiles, AnImageOfAnyOtherSizeThanAnImagesIsRefusedNamingItsSize) {
    const std::uintmax_t sizes[] = {0, 1, 0x300000, 0x3FFFFF, 0x400001, 0x4001FF, 0x400201, 0x800000};
    for (const std::uintmax_t size : sizes) {
        writeSparseFile(dir / "odd.smc", size);
        const std::string expected = "odd.smcは" + std::to_string(size) +
                                     "バイトです。ROMは4194304バイト（ヘッダ付きは4194816バイト）でなければなりません\n";
        for (const auto& arguments : {std::vector<std::string>{"run", at("odd.smc")},
                                      std::vector<std::string>{"run", image(), "--reload", at("odd.smc")},
                                      std::vector<std::string>{"info", at("odd.smc")}}) {
            const BatchRun run = test::runZelm(arguments);
            EXPECT_EQ(run.status, 1) << size << " " << arguments.size();
            EXPECT_EQ(run.errors, expected) << size << " " << arguments.size();
        }
    }
    // The two sizes of an image load.
    EXPECT_EQ(test::runZelm({"run", image()}).status, 0);
    {
        std::ofstream out(dir / "headered.smc", std::ios::binary);
        out << std::string(512, '\0');
        const RomImage& demo = test::demoImage();
        out.write(reinterpret_cast<const char*>(demo.data()), RomImage::size());
    }
    EXPECT_EQ(test::runZelm({"run", at("headered.smc")}).status, 0);
}

TEST_F(InputFiles, FilesTooLargeToTakeIntoMemoryAreRefusedNamingTheirSize) {
    {
        std::ofstream script(dir / "script.txt", std::ios::binary);
        script << test::sjis(";;IPSパッチ @@big.txt ;;終了\r\n");
    }
    // One byte over the limit, and a size that needs more than 32 bits, which
    // a Windows `long` would cut. Some file systems (FAT, some build folders)
    // take no file of 40 GB: there the smallest size too large has to do.
    constexpr std::uintmax_t kOverLimit = std::uintmax_t{kLargestWholeFile} + 1;
    constexpr std::uintmax_t k40GB = std::uintmax_t{40} << 30;
    std::vector<std::uintmax_t> sizes = {kOverLimit};
    std::error_code refused;
    std::ofstream(dir / "huge.txt", std::ios::binary).close();
    fs::resize_file(dir / "huge.txt", k40GB, refused);
    fs::remove(dir / "huge.txt");
    if (!refused) sizes.push_back(k40GB);
    for (const std::uintmax_t size : sizes) {
        writeSparseFile(dir / "big.txt", size);
        const std::string expected = "big.txtは大きすぎます（" + std::to_string(size) + "バイト）\n";
        const std::vector<std::vector<std::string>> cases = {
            {"run", image(), "--import", "names", at("big.txt")},
            {"run", image(), "--import", "texts", at("big.txt")},
            {"run", image(), "--script", at("big.txt")},
            {"run", image(), "--script", at("script.txt")},
        };
        for (const auto& arguments : cases) {
            const BatchRun run = test::runZelm(arguments);
            EXPECT_EQ(run.status, 1) << size << " " << arguments.back();
            expectReported(run, arguments, expected);
        }
        const BatchRun image = test::runZelm({"run", at("big.txt")});
        EXPECT_EQ(image.status, 1) << size;
        EXPECT_NE(image.errors.find("big.txtは" + std::to_string(size) + "バイトです"), std::string::npos) << image.errors;
    }
}

TEST_F(InputFiles, PathsThatNameNoFileGiveAMessageAndStatusOne) {
    const std::string folder = utf8FromPath(dir.path()) + "/";
    const std::string dot = utf8FromPath(dir.path()) + "/.";
    struct Case {
        std::vector<std::string> arguments;
        std::string errors;
    };
    const std::string none = "ファイル名がありません\n";
    const Case cases[] = {
        {{"run", image(), "--save", ""}, none},
        {{"run", image(), "--export", "names", ""}, none},
        {{"run", image(), "--import", "names", ""}, none},
        {{"run", image(), "--script", ""}, none},
        {{"run", image(), "--reload", ""}, none},
        {{"sample", ""}, none},
        {{"run", ""}, none},
        {{"info", ""}, none},
        {{"run", image(), "--save", folder}, folder + "にはファイル名がありません\n"},
        {{"run", image(), "--export", "events", folder}, folder + "にはファイル名がありません\n"},
        {{"run", image(), "--export", "faces", dot}, dot + "にはファイル名がありません\n"},
        {{"run", image(), "--import", "texts", folder}, folder + "にはファイル名がありません\n"},
        {{"sample", folder}, folder + "にはファイル名がありません\n"},
        {{"run", folder}, folder + "にはファイル名がありません\n"},
    };
    for (const Case& c : cases) {
        const BatchRun run = test::runZelm(c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments.back();
        EXPECT_EQ(run.errors, c.errors) << c.arguments.back();
    }
    // Nothing was written beside the image.
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir.path())) entries.push_back(utf8FromPath(entry.path().filename()));
    EXPECT_EQ(entries, std::vector<std::string>{"demo.smc"});
}

// The process's working folder is removed while a relative path is in use.
// Windows does not let a process's working folder be removed.
#ifndef _WIN32
class WithoutWorkingFolder : public InputFiles {
protected:
    void SetUp() override {
        InputFiles::SetUp();
        original_ = fs::current_path();
        fs::create_directory(dir / "gone");
        fs::current_path(dir / "gone");
        fs::remove(dir / "gone");
    }
    void TearDown() override { fs::current_path(original_); }

private:
    fs::path original_;
};

TEST_F(WithoutWorkingFolder, RelativePathsGiveAMessageAndStatusOne) {
    const std::vector<std::vector<std::string>> cases = {
        {"run", image(), "--export", "names", "names.txt"},
        {"run", image(), "--save", "saved.smc"},
        {"run", image(), "--import", "names", "names.txt"},
        {"run", image(), "--reload", "demo.smc"},
        {"run", "demo.smc"},
        {"sample", "demo.smc"},
    };
    for (const auto& arguments : cases) {
        const BatchRun run = test::runZelm(arguments);
        EXPECT_EQ(run.status, 1) << arguments.back();
        EXPECT_EQ(run.errors, "作業フォルダがなくなったため" + arguments.back() + "が開けません\n") << arguments.back();
    }
}
#endif  // _WIN32

}  // namespace
}  // namespace zelm
