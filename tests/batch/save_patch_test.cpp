// Patches of a save, end to end through the batch front end: a BPS or IPS
// patch written by --save-patch turns the loaded image into exactly the image
// that --save writes, with or without a copier header in front of it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "front/dispatch.h"
#include "batch/batch_front_end.h"
#include "batch/batch_run.h"
#include "commands/operations.h"
#include "patch/bps_patch.h"
#include "patch/ips_patch.h"
#include "support/scripted_platform.h"
#include "support/bps_apply.h"
#include "support/bps_study.h"
#include "support/demo_image.h"
#include "support/test_support.h"

namespace zelm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector, not an error, so a missing output shows up
// in the callers' size and content checks.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes on return, so a batch run started afterwards
// reads the complete file.
void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Any error text fails the calling test but does not stop it, and the status is still returned for
// the caller to check. Tests that expect a refusal must therefore not come through here.
int zelm(std::vector<std::string> arguments) {
    const test::BatchRun run = test::runZelm(std::move(arguments));
    EXPECT_EQ(run.errors, "");
    return run.status;
}

// Holds a temporary directory with the demo image, once plain and once behind a 512-byte header,
// and the helpers that run the program on them. `image` stays the headerless bytes, which are the
// source of every patch checked here.
class SavePatch : public ::testing::Test {
protected:
    void SetUp() override {
        const RomImage& demo = test::demoImage();
        image.assign(demo.bytes().begin(), demo.bytes().end());
        writeFile(dir / "demo.smc", image);
        // The filler is nonzero, so header bytes mistaken for image bytes would show up in the
        // comparison. Image byte 0 lands at file offset 512.
        Bytes headered(512 + image.size(), 0xE5);
        std::copy(image.begin(), image.end(), headered.begin() + 512);
        writeFile(dir / "headered.smc", headered);
    }

    // Exports every editable category, edits each file, and returns the
    // steps that import the edits and run a change script.
    std::vector<std::string> editsInEveryCategory() {
        const std::string d = dir.path().string() + "/";
        EXPECT_EQ(zelm({"run", d + "demo.smc", "--export", "names", d + "names.txt", "--export", "texts",
                        d + "texts.txt", "--export", "faces", d + "faces.fig", "--export", "units", d + "units.fig"}),
                  0);
        Bytes names = readFile(dir / "names.txt");
        // Only the first line is replaced, so the remaining names go back in as they were
        // exported. The text is converted because the file is not UTF-8.
        const std::string renamed = test::sjis("[F0 00] テスト\r\n");
        const auto firstLineEnd = std::find(names.begin(), names.end(), '\n') + 1;
        names.erase(names.begin(), firstLineEnd);
        names.insert(names.begin(), renamed.begin(), renamed.end());
        writeFile(dir / "names.txt", names);

        Bytes texts = readFile(dir / "texts.txt");
        const std::string message = test::sjis("##No.00 00\nあたらしい　ぶん\r\nです//\r\n\r");
        const std::string secondHeader = "##No.00 01";
        // Everything before the second header is cut, the first message's own header included,
        // which is why `message` brings a header with it.
        const auto second = std::search(texts.begin(), texts.end(), secondHeader.begin(), secondHeader.end());
        texts.erase(texts.begin(), second);
        texts.insert(texts.begin(), message.begin(), message.end());
        writeFile(dir / "texts.txt", texts);

        Bytes faces = readFile(dir / "faces.fig");
        // The cast keeps the low byte, so the ramp wraps: i = 85 gives 255 and i = 86 gives 2.
        for (std::size_t i = 0; i < 768; ++i) faces[i] = static_cast<std::uint8_t>(i * 3);
        writeFile(dir / "faces.fig", faces);
        // No step names this file: the face export writes it beside faces.fig, so its name has to
        // match what the export chooses.
        Bytes palette = readFile(dir / "faces00.pal");
        palette[3] = 0xF8, palette[4] = 0x00, palette[5] = 0xF8;
        writeFile(dir / "faces00.pal", palette);

        Bytes units = readFile(dir / "units.fig");
        // Writes 128 bytes from offset 185856 + 896 = 186752. The values all differ, since i stays
        // below 128 and the XOR maps no two of them to the same byte.
        for (std::size_t i = 0; i < 128; ++i) units[185856 + 128 * 7 + i] = static_cast<std::uint8_t>(i ^ 0x5A);
        units[100] ^= 0xFF;  // the uncompressed region
        writeFile(dir / "units.fig", units);

        // A script: one name by number and a small IPS patch.
        const Bytes ips = {'P', 'A', 'T', 'C', 'H', 0x00, 0x01, 0x00, 0x00, 0x02, 0xAB, 0xCD, 'E', 'O', 'F'};
        // The single record says offset 0x000100, length 0x0002, data AB CD. The test that uses
        // every edit looks for that 0xAB at 0x100 in the save.
        writeFile(dir / "small.ips", ips);
        // The patch is named without a directory and lies beside the script. The name set here is
        // F0 05, so it does not collide with F0 00, which names.txt changes.
        const std::string script = test::sjis(";;単語リスト\r\n[F0 05] ちから\r\n;;IPSパッチ @@small.ips\r\n;;終了\r\n");
        writeFile(dir / "change.txt", Bytes(script.begin(), script.end()));
        // The script comes last, after the imports. The list leaves out "run" and the image, so
        // the same steps can follow either the plain or the headered file.
        return {"--import", "names", d + "names.txt", "--import", "texts", d + "texts.txt", "--import", "faces",
                d + "faces.fig", "--import", "units", d + "units.fig", "--script", d + "change.txt"};
    }

    // The IPS file `name` turns the loaded image into `saved`.
    void expectIpsGives(const std::string& name, const Bytes& saved) {
        const IpsParseResult ips = parseIpsPatch(readFile(dir / name));
        ASSERT_TRUE(ips.ok());
        RomImage patched;
        std::copy(image.begin(), image.end(), patched.data());
        applyIpsRecords(ips.patch, patched);
        // Compares only as many bytes as `saved` has. Callers first assert that this is kRomSize;
        // a short or empty save would otherwise pass here.
        EXPECT_TRUE(std::equal(saved.begin(), saved.end(), patched.data()));
    }

    // Repeats the same edits in three separate runs, one for each kind of output. The patches can
    // only match the save if every run lays the image out identically.
    void expectPatchesGiveTheSave(const std::string& loaded, const std::vector<std::string>& edits) {
        const std::string d = dir.path().string() + "/";
        auto steps = [&](const std::string& save, const std::string& path) {
            std::vector<std::string> arguments = {"run", d + loaded};
            arguments.insert(arguments.end(), edits.begin(), edits.end());
            arguments.insert(arguments.end(), {save, d + path});
            return arguments;
        };
        ASSERT_EQ(zelm(steps("--save", "saved.smc")), 0);
        ASSERT_EQ(zelm(steps("--save-patch", "saved.bps")), 0);
        ASSERT_EQ(zelm(steps("--save-patch", "saved.ips")), 0);
        const Bytes saved = readFile(dir / "saved.smc");
        // Holds for the headered input too: the 512 bytes in front are not carried into the save.
        ASSERT_EQ(saved.size(), static_cast<std::size_t>(kRomSize));

        const Bytes bps = readFile(dir / "saved.bps");
        EXPECT_EQ(test::applyBps(image, bps), saved);
        const test::BpsSummary summary = test::studyBpsPatch(bps);
        EXPECT_EQ(summary.error, BpsError::None);
        // Ties the patch to the headerless image even when headered.smc was loaded; a checksum
        // taken over the header as well would differ.
        EXPECT_EQ(summary.sourceCrc, crc32Of(image));
        EXPECT_EQ(summary.targetCrc, crc32Of(saved));

        expectIpsGives("saved.ips", saved);
        savedImage = saved;
        bpsSize = bps.size();
    }

    test::TempDir dir;
    Bytes image;
    // This and bpsSize are left by the last expectPatchesGiveTheSave call for the test to inspect.
    // They keep their former values if one of its assertions ends it early.
    Bytes savedImage;
    std::size_t bpsSize = 0;
};

TEST_F(SavePatch, WithoutEditsThePatchesGiveTheSavedImage) {
    expectPatchesGiveTheSave("demo.smc", {});
    std::size_t changed = 0;
    // Each comparison adds 0 or 1, so this counts the positions whose byte differs, moved data
    // included.
    for (std::size_t i = 0; i < image.size(); ++i) changed += image[i] != savedImage[i];
    EXPECT_GT(changed, 100000u) << "a save moves most blocks";
    EXPECT_LT(bpsSize, changed / 4) << "moved blocks become source copies";
}

TEST_F(SavePatch, WithEditsInEveryCategoryThePatchesGiveTheSavedImage) {
    expectPatchesGiveTheSave("demo.smc", editsInEveryCategory());
    EXPECT_EQ(savedImage[0x100], 0xAB) << "the script's patch is in the save";
}

TEST_F(SavePatch, TextAddedAtTheStartOfManyMessagesCostsLittleMoreThanTheMovedBlocks) {
    // Each of the first 300 messages gains five characters: every message
    // after them moves, and the edited ones keep runs of their old bytes.
    const std::string d = dir.path().string() + "/";
    ASSERT_EQ(zelm({"run", d + "demo.smc", "--export", "texts", d + "texts.txt"}), 0);
    const Bytes texts = readFile(dir / "texts.txt");
    const std::string added = test::sjis("かきくけこ");
    Bytes edited;
    int headers = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        edited.push_back(texts[i]);
        // A header such as "##No.00 00" is ten characters long, so when its newline is at i, its
        // "##No." fills i - 10 to i - 6. The check i >= 10 keeps the iterators inside the file.
        const bool headerEnd = texts[i] == '\n' && i >= 10 && std::equal(texts.begin() + static_cast<std::ptrdiff_t>(i) - 10,
                                                                        texts.begin() + static_cast<std::ptrdiff_t>(i) - 5,
                                                                        std::string_view("##No.").begin());
        // The count goes up at every header, but only the first 300 get text: headers 0 to 299
        // pass the comparison. The right side runs only when headerEnd is true.
        if (headerEnd && headers++ < 300) edited.insert(edited.end(), added.begin(), added.end());
    }
    // Shows that the pattern found every message's header; a changed export format would otherwise
    // leave the file unedited and the size limit easily met.
    ASSERT_EQ(headers, 5607);
    writeFile(dir / "texts.txt", edited);
    expectPatchesGiveTheSave("demo.smc", {"--import", "texts", d + "texts.txt"});
    EXPECT_LE(bpsSize, 88901u);
}

TEST_F(SavePatch, AHeaderedImageLoadsEditsAndSavesLikeTheHeaderlessOne) {
    const auto edits = editsInEveryCategory();
    expectPatchesGiveTheSave("demo.smc", edits);
    // A copy is needed because the next call overwrites savedImage.
    const Bytes plain = savedImage;
    expectPatchesGiveTheSave("headered.smc", edits);  // patches against the headerless image
    EXPECT_EQ(savedImage, plain);
}

TEST_F(SavePatch, TheTypedNameDecidesWhatIsWrittenAndTheFileTypeOnlyStandsForAnyOtherName) {
    struct Case {
        const char* name;
        int filterIndex;  // 0 image, 1 BPS, 2 IPS, 3 all files
        const char* written;
    };
    // A known extension wins over the file type, in either letter case: patch2.ips with type 0 is
    // still IPS. For other names the type decides, so other.bin is a BPS patch under 1 and an
    // image under 0 or 3.
    const Case cases[] = {
        {"patch2.ips", 0, "IPS"}, {"patch1.bps", 0, "BPS"}, {"image.smc", 1, "image"}, {"image.SMC", 2, "image"},
        {"LOUD.BPS", 2, "BPS"},   {"other.bin", 1, "BPS"},  {"other.bin", 0, "image"}, {"other.bin", 3, "image"},
        {"bare", 2, "IPS"},
    };
    for (const Case& c : cases) {
        EditorState state = test::loadedDemoState();
        ScriptedPlatform platform;
        platform.answer(dir / c.name, c.filterIndex);
        ASSERT_TRUE(commandFor(Operation::SaveRom)(state, platform)) << c.name;
        const Bytes bytes = readFile(dir / c.name);
        const std::string start(bytes.begin(), bytes.begin() + 5);
        // The size is tested first because an image has no signature of its own. BPS1 is matched
        // as a prefix, since the fifth byte already belongs to the patch's contents.
        const std::string written = bytes.size() == image.size() ? "image"
                                    : start.starts_with("BPS1") ? "BPS"
                                    : start == "PATCH"          ? "IPS"
                                                                : "?";
        EXPECT_EQ(written, c.written) << c.name << " with file type " << c.filterIndex;
        // other.bin occurs three times, so a file left behind could make a later case pass without
        // a write.
        std::filesystem::remove(dir / c.name);
    }
}

TEST_F(SavePatch, APlainSaveToAPatchNameWritesThePatchOfTheLoadedImage) {
    // --save writes a patch when the name asks for one; it starts from the
    // image as loaded, like --save-patch.
    const std::string d = dir.path().string() + "/";
    ASSERT_EQ(zelm({"run", d + "demo.smc", "--save", d + "saved.bps"}), 0);
    ASSERT_EQ(zelm({"run", d + "demo.smc", "--save", d + "saved.ips"}), 0);
    ASSERT_EQ(zelm({"run", d + "demo.smc", "--save", d + "saved.smc"}), 0);
    const Bytes saved = readFile(dir / "saved.smc");
    // Needed before expectIpsGives, which compares no more bytes than the save holds.
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(kRomSize));
    EXPECT_EQ(test::applyBps(image, readFile(dir / "saved.bps")), saved);
    expectIpsGives("saved.ips", saved);
}

TEST_F(SavePatch, AnotherExtensionIsAUsageError) {
    // Both strings are named variables because argv keeps pointers into them.
    const std::string loaded = (dir / "demo.smc").string(), patch = (dir / "x.smc").string();
    const char* argv[] = {"zelm", "run", loaded.c_str(), "--save-patch", patch.c_str()};
    std::ostringstream out, errors;
    // Calls runBatch directly, as zelm() would fail the test on any error text. The 5 is the
    // length of argv, and 2 is the status for wrong usage.
    EXPECT_EQ(runBatch(5, argv, out, errors), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.smc"));
}

}  // namespace
}  // namespace zelm
