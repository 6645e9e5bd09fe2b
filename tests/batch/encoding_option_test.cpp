// "--encoding" in a batch run: the text exports after it are written in its
// encoding, the steps before it keep theirs.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_front_end.h"
#include "batch/batch_run.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "text/text_encoding.h"

namespace zelm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the exit status. The error text is copied whenever a place for it is given, also after a
// run that succeeds.
int batch(std::vector<std::string> arguments, std::string* errorText = nullptr) {
    const test::BatchRun run = test::runZelm(std::move(arguments));
    if (errorText) *errorText = run.errors;
    return run.status;
}

// Binary mode keeps the bytes as they were written, without line-end translation. A file that
// cannot be opened reads as empty.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// EF BB BF is the UTF-8 byte order mark. The size is tested first so that a shorter file is not
// read past its end.
bool hasMark(const Bytes& bytes) { return bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF; }

class EncodingOption : public ::testing::Test {
protected:
    // The stream closes when the constructor ends, so the image is completely written before a
    // test starts a batch run on it.
    EncodingOption() {
        std::ofstream out(image, std::ios::binary);
        const auto bytes = test::demoImage().bytes();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    // Must stay declared before `image`: members are initialized in this order, and the image path
    // is built from the directory.
    test::TempDir dir;
    std::filesystem::path image = dir / "demo.smc";
};

TEST_F(EncodingOption, AppliesToTheTextExportsAfterIt) {
    std::string errors;
    ASSERT_EQ(batch({"run", image.string(), "--export", "names", path("a.txt"), "--encoding", "utf-8", "--export",
                     "names", path("b.txt"), "--export", "texts", path("c.txt"), "--encoding", "utf-8-bom", "--export",
                     "texts", path("d.txt"), "--encoding", "cp932", "--export", "names", path("e.txt")},
                    &errors),
              0)
        << errors;
    const Bytes cp932 = readFile(dir / "a.txt");
    // Plain ASCII would also be valid UTF-8, so this check relies on the demo names holding other
    // characters.
    EXPECT_FALSE(readsAsUtf8(cp932)) << "cp932 until --encoding is given";
    const Bytes utf8 = readFile(dir / "b.txt");
    EXPECT_TRUE(readsAsUtf8(utf8));
    EXPECT_FALSE(hasMark(utf8));
    EXPECT_TRUE(readsAsUtf8(readFile(dir / "c.txt")));
    EXPECT_FALSE(hasMark(readFile(dir / "c.txt")));
    EXPECT_TRUE(hasMark(readFile(dir / "d.txt")));
    // Switching back must give the same bytes as before the first --encoding, so neither the mark
    // nor UTF-8 carries over from earlier steps.
    EXPECT_TRUE(readFile(dir / "e.txt") == cp932);
}

TEST_F(EncodingOption, AnUnknownEncodingIsAUsageError) {
    std::string errors;
    EXPECT_EQ(batch({"run", image.string(), "--encoding", "utf8", "--export", "names", path("a.txt")}, &errors), 2);
    EXPECT_NE(errors.find("--encoding"), std::string::npos) << errors;
    // The export stands after the bad option, and its file must not appear.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.txt"));
}

}  // namespace
}  // namespace zelm
