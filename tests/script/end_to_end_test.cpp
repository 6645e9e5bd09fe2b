// One script that uses every command on the demo image, then a save and a
// load of the saved image: every change is in it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "front/dispatch.h"
#include "batch/batch_front_end.h"
#include "base/lorom.h"
#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"
#include "commands/operations.h"
#include "script_fixture.h"
#include "support/demo_image.h"
#include "base/cp932.h"

namespace zelm {
namespace {

using test::bytesOf;
using test::sjis;
using Bytes = std::vector<std::uint8_t>;

// Fills a test sheet so that a wrong offset shows. Without the (i >> 7) term the bytes would
// repeat every 256, since 37 × 256 is a multiple of 256. With it no two 128-byte blocks of a
// 16384-byte sheet are equal, and sheets with different small seeds differ at every offset.
Bytes pattern(std::size_t size, int seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 37 + (i >> 7) * 11 + seed) ^ 0x5A);
    return bytes;
}

// The range is not checked: from + count must not exceed the size of the data.
Bytes part(const Bytes& bytes, std::size_t from, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// The first argument is taken by value, so the caller's bytes stay unchanged.
Bytes joined(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Bytes rom(const RomImage& image, std::int32_t from, std::int32_t count) {
    return Bytes(image.data() + from, image.data() + from + count);
}

// The order matters. 亀 and 鶴 become usable through the added characters, so that section stands
// before the names and texts that contain them. The ;;で in the first line begins an unknown word
// and is skipped.
const char* kScript =
    "変更点の例。;;で始まる命令のほかは説明として読み飛ばされる。\r\n"
    ";;文字追加\r\n@@glyphs.bin @@chars.txt\r\n"
    ";;単語リスト\r\n[F1 A3] 亀と鶴\r\n[F0 05] かめ\r\n"
    ";;テキスト\r\n##No.01 2A\r\nかめ\r\n[F1 A3:(亀と鶴)]//\r\n"
    ";;Sクラスキャラグラ\r\n@@chara.bin @@chara.pal\r\n#キャラ.05.03.01.02.03\r\n"
    ";;アイテムグラ\r\n@@item.bin\r\n#剣.4.2.50\r\n"
    ";;IPSパッチ\r\n@@fix.ips\r\n"
    ";;終了\r\n";

// Holds the script and its input files in memory under /e2e. The sheets have different seeds, so
// data taken from the wrong sheet does not match. They are initialised before the constructor's
// body runs, which is why it can store them.
class EndToEnd : public ::testing::Test {
protected:
    EndToEnd() {
        platform.setMemoryOnly(true);
        put("glyphs.bin", glyphs);
        put("chars.txt", bytesOf(sjis("亀鶴鷹\r\n")));
        put("chara.bin", charaSheet);
        put("chara.pal", charaPalette);
        put("item.bin", itemSheet);
        Bytes patch = test::ipsPatch({{0x3F8000, {0xDE, 0xAD, 0xBE, 0xEF}}});
        // A run record: offset 3F9000, a length of 0 that marks the run, the count 0010 and the
        // byte to repeat.
        const Bytes run = {0x3F, 0x90, 0x00, 0x00, 0x00, 0x00, 0x10, 0x5A};  // 16 bytes of 5A
        // The last three bytes are the patch's end marker, so the record has to go in before them.
        patch.insert(patch.end() - 3, run.begin(), run.end());
        put("fix.ips", patch);
        put("changes.txt", bytesOf(sjis(kScript)));
    }
    void put(const std::string& name, Bytes bytes) { platform.putFile("/e2e/" + name, std::move(bytes)); }

    ScriptedPlatform platform;
    Bytes glyphs = pattern(8192, 1);
    Bytes charaSheet = pattern(16384, 2);
    Bytes charaPalette = pattern(768, 3);
    Bytes itemSheet = pattern(16384, 4);
};

TEST_F(EndToEnd, EveryCommandsChangeReachesTheSavedImage) {
    // The untouched demo state is kept, so that later checks can tell real changes from values
    // that were there before.
    const EditorState demo = test::loadedDemoState();
    EditorState state = demo;
    platform.answer("/e2e/changes.txt");
    reportStatus(platform, commandFor(Operation::RunChangeScript)(state, platform));
    ASSERT_TRUE(platform.messages().empty()) << platform.messages().front();

    // The script changed what it says, and those are real changes.
    const auto& names = state.catalogue.nameBlocks;
    // 亀 and 鶴 are the first two characters of chars.txt and get the codes 08 00 and 08 01. The 48
    // between them is と.
    EXPECT_EQ(names[0x1A3].packed, (Bytes{0x08, 0x00, 0x48, 0x08, 0x01}));
    // 2B 61 is かめ, 16 the line break, and F1 A3 the reference to the name. The name in parentheses
    // after the code and the closing // leave no bytes.
    EXPECT_EQ(state.catalogue.textBlocks()[0x12A].unpacked, (Bytes{0x2B, 0x61, 0x16, 0xF1, 0xA3}));
    Bytes face;
    // The face is the first 128 bytes of each of six sheet rows of 512 bytes, 768 bytes in all.
    for (std::size_t r = 0; r < 6; ++r) {
        const Bytes chunk = part(charaSheet, 512 * r, 128);
        face.insert(face.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(state.catalogue.faceBlocks()[5].unpacked, face);
    // Makes sure the demo did not already hold this face, or the check above would prove nothing.
    EXPECT_NE(demo.catalogue.faceBlocks()[5].unpacked, face);
    EXPECT_EQ(state.catalogue.unitBlocks()[16].unpacked, part(charaSheet, 128 * 48, 128));    // 8 × 1 + 8
    EXPECT_EQ(state.catalogue.unitBlocks()[2576].unpacked, part(charaSheet, 128 * 3, 128));   // 8 × 2 + 2560
    EXPECT_EQ(state.catalogue.unitBlocks()[2752].unpacked, part(charaSheet, 128 * 64, 128));  // 24 × 3 + 2680
    // An item graphic is put together from two halves, the first 64 bytes of the sheet's first row
    // and of its second.
    EXPECT_EQ(state.catalogue.unitBlocks()[5636].unpacked, joined(part(itemSheet, 0, 64), part(itemSheet, 512, 64)));

    // Save, then load the saved file as the program would.
    platform.answer("/e2e/saved.smc");
    reportStatus(platform, commandFor(Operation::SaveRom)(state, platform));
    ASSERT_TRUE(platform.messages().empty()) << platform.messages().front();
    ASSERT_NE(platform.file("/e2e/saved.smc"), nullptr);
    // Loads into a fresh state, so that whatever is found below came out of the saved file.
    EditorState reloaded;
    const Status opened = openRom(reloaded, platform, "/e2e/saved.smc");
    ASSERT_TRUE(opened.ok()) << opened.message();

    // Every record is as the script left it (names by their codes: slot 8 is
    // reset by a load), and the records the script changed differ from the demo's.
    for (int i = 0; i < kNameCount; ++i) {
        ASSERT_EQ(reloaded.catalogue.nameBlocks[i].packed, state.catalogue.nameBlocks[i].packed) << "name " << i;
    }
    for (int i = 0; i < kPaletteCount; ++i) {
        ASSERT_EQ(reloaded.catalogue.paletteBlocks[i].unpacked, state.catalogue.paletteBlocks[i].unpacked) << i;
    }
    for (int i = 0; i < kRun2Count; ++i) {
        ASSERT_EQ(reloaded.catalogue.catalogueRun2[i].unpacked, state.catalogue.catalogueRun2[i].unpacked) << i;
    }
    int changedUnits = 0;
    for (int i = 0; i < kUnitCount; ++i) {
        // Compares the saved image with the demo, not with the edited state, so a record changed
        // by accident raises the count and a lost change lowers it.
        changedUnits += demo.catalogue.unitBlocks()[i].unpacked != reloaded.catalogue.unitBlocks()[i].unpacked;
    }
    // The sum is 87.
    EXPECT_EQ(changedUnits, 32 + 10 + 24 + 1 + 4 + 16) << "every unit graphic the script names, and no other";
    for (int k = 0; k < 8; ++k) {
        EXPECT_NE(reloaded.catalogue.paletteBlocks[24 + k].unpacked, demo.catalogue.paletteBlocks[24 + k].unpacked);
    }

    // The areas written straight into the image.
    const RomImage& saved = reloaded.rom;
    EXPECT_EQ(rom(saved, 0x3F8000, 4), (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
    // The 16 bytes come from the run record of the patch.
    EXPECT_EQ(rom(saved, 0x3F9000, 16), Bytes(16, 0x5A));
    // These 128 bytes are two halves of 64, taken from sheet rows 8 and 9.
    EXPECT_EQ(rom(saved, 0x1C6600 + 0x600, 128), joined(part(charaSheet, 512 * 8, 64), part(charaSheet, 512 * 9, 64)));
    EXPECT_EQ(rom(saved, 0x1E2080 + 0x80, 128), part(charaSheet, 128 * 24, 128));
    EXPECT_EQ(rom(saved, 0x1E0000 + 0x100, 128), part(charaSheet, 128 * 28, 128));

    // The glyphs, four groups of a 0xFF flag and eight bytes each, behind their pointers.
    for (int g = 0; g < 256; ++g) {
        // Each glyph takes 4 × 9 = 36 bytes, so glyph g starts 36 × g after the first.
        const std::int32_t at = 0x348000 + 36 * g;
        for (int q = 0; q < 4; ++q) {
            ASSERT_EQ(saved[at + 9 * q], 0xFF) << g;
            for (int b = 8 * q; b < 8 * q + 8; ++b) {
                // The sheet has 16 glyphs to a row, with the two 16-byte halves of a glyph 256
                // bytes apart. For g = 0x12 and b = 17 this gives 512 + 256 + 32 + 1 = 801.
                const std::size_t sheetAt = 512 * (g >> 4) + 256 * (b >> 4) + 16 * (g & 15) + (b & 15);
                ASSERT_EQ(saved[at + 9 * q + 1 + (b - 8 * q)], glyphs[sheetAt]) << g << " " << b;
            }
        }
        // The table holds three bytes per glyph, each a LoROM address and not a file offset.
        ASSERT_EQ(readLoromPointer(saved, 0x11D6B5 + 3 * g), offsetToLorom(at)) << g;
    }
}

}  // namespace
}  // namespace zelm

namespace zelm {
namespace {

// A file that cannot be opened gives an empty vector, which the size check in the test below
// catches.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode keeps line-end translation away from the bytes. The stream closes on return, so the
// file is complete before the batch run reads it.
void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(BatchScript, RunsFromTheCommandLineWithNamesBesideTheScript) {
    test::TempDir dir;
    writeFile(dir / "demo.smc", test::demoImage().bytes());
    std::filesystem::create_directories(dir / "scripts");
    // The patch lies beside the script and not beside the image, so it is found only if names are
    // resolved from the script's folder.
    writeFile(dir / "scripts" / pathFromUtf8("パッチ.ips"), test::ipsPatch({{0x3F8000, {0x12, 0x34}}}));
    writeFile(dir / "scripts" / "run.txt", test::bytesOf(test::sjis(";;IPSパッチ @@パッチ.ips ;;終了")));
    // These strings have to outlive the run, because argv holds pointers into them.
    const std::string image = utf8FromPath(dir / "demo.smc"), script = utf8FromPath(dir / "scripts" / "run.txt"),
                      saved = utf8FromPath(dir / "saved.smc");
    const char* argv[] = {"zelm", "run", image.c_str(), "--script", script.c_str(), "--save", saved.c_str()};
    std::ostringstream out, errors;
    ASSERT_EQ(runBatch(7, argv, out, errors), 0) << errors.str();
    const auto bytes = readFile(dir / "saved.smc");
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kRomSize));
    EXPECT_EQ(bytes[0x3F8000], 0x12);
    EXPECT_EQ(bytes[0x3F8001], 0x34);

    // A failing script is reported in UTF-8 and gives status 1.
    writeFile(dir / "scripts" / "bad.txt", test::bytesOf(test::sjis(";;IPSパッチ @@無い.ips ;;終了")));
    const std::string bad = (dir / "scripts" / "bad.txt").string();
    const char* failing[] = {"zelm", "run", image.c_str(), "--script", bad.c_str()};
    std::ostringstream out2, errors2;
    // The second run loads demo.smc again, which the first left alone by saving under another
    // name.
    EXPECT_EQ(runBatch(5, failing, out2, errors2), 1);
    EXPECT_NE(errors2.str().find("無い.ipsが読み込めません"), std::string::npos) << errors2.str();
}

}  // namespace
}  // namespace zelm
