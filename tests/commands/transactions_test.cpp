// Every command is a transaction: a refusal in the middle of its work leaves
// the state byte for byte as it was, so that a save after it equals a save
// without it. And an IPS patch takes effect on the items it writes into.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue_loader.h"
#include "catalogue/rom_file.h"
#include "commands/operations.h"
#include "support/demo_image.h"
#include "support/scripted_platform.h"
#include "support/test_support.h"

namespace zelm {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const fs::path kFolder = "/zelm-memory/transactions";

// The file access of the tests, with one file that cannot be read.
class OneFileMissing : public FileAccess {
public:
    OneFileMissing(FileAccess& inner, fs::path missing) : inner_(inner), missing_(std::move(missing)) {}
    OpenedFile openForReading(const fs::path& path) override {
        if (path == missing_) return fileFailure(MessageId::CannotRead, path);
        return inner_.openForReading(path);
    }
    std::vector<fs::path> filesIn(const fs::path& folder) override { return inner_.filesIn(folder); }

private:
    FileAccess& inner_;
    fs::path missing_;
};

Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }
std::string textOf(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// An IPS patch of the given records.
Bytes ipsPatch(const std::vector<std::pair<std::int32_t, Bytes>>& records) {
    Bytes patch = bytesOf("PATCH");
    for (const auto& [offset, data] : records) {
        for (int shift : {16, 8, 0}) patch.push_back(static_cast<std::uint8_t>(offset >> shift));
        patch.push_back(static_cast<std::uint8_t>(data.size() >> 8));
        patch.push_back(static_cast<std::uint8_t>(data.size()));
        patch.insert(patch.end(), data.begin(), data.end());
    }
    for (char c : std::string("EOF")) patch.push_back(static_cast<std::uint8_t>(c));
    return patch;
}

class Transaction : public ::testing::Test {
protected:
    Transaction() { files.setMemoryOnly(true); }

    // The file of an export of the state as it stands.
    std::string exported(OperationResult (*exporter)(EditorState&, FileAccess&, const fs::path&, TextEncoding),
                         const char* name) {
        const fs::path path = kFolder / name;
        EXPECT_TRUE(exporter(state, files, path, TextEncoding::Cp932).ok());
        return textOf(*files.file(path));
    }
    fs::path put(const char* name, const Bytes& bytes) {
        files.putFile(kFolder / name, bytes);
        return kFolder / name;
    }
    Bytes savedImage(EditorState& saved) {
        const fs::path path = kFolder / "saved.smc";
        EXPECT_TRUE(saveRom(saved, files, path, SaveForm::Image).ok());
        return *files.file(path);
    }
    // The state is as it was, and its save is the save of the image untouched.
    void expectUnchanged() {
        EXPECT_TRUE(state.rom == before.rom);
        EXPECT_TRUE(state.catalogue == before.catalogue);
        EXPECT_TRUE(state.charTables == before.charTables);
        EXPECT_EQ(state.glyphSheet, before.glyphSheet);
        EXPECT_EQ(state.glyphSheetLoaded, before.glyphSheetLoaded);
        EditorState untouched = test::loadedDemoState();
        EXPECT_TRUE(savedImage(state) == savedImage(untouched)) << "a save after the refusal equals one without it";
    }

    EditorState state = test::loadedDemoState();
    const EditorState before = state;
    ScriptedPlatform files;
};

// The line of a name list or the entry of a message file at `index`, with
// `text` put right after where its own text starts.
std::string withTextAt(std::string file, const std::string& marker, std::size_t index, const std::string& text,
                       const std::string& textStartsAfter) {
    std::size_t at = 0;
    for (std::size_t i = 0; i <= index; ++i) at = file.find(marker, i == 0 ? 0 : at + 1);
    file.insert(file.find(textStartsAfter, at) + textStartsAfter.size(), text);
    return file;
}

// A refusal in the middle of each command, after it has already read (and, as
// it used to, taken) good entries before it.
TEST_F(Transaction, ARefusalInTheMiddleOfACommandChangesNothing) {
    const std::string bad = test::sjis("鬱");  // no table holds it
    const std::string good = test::sjis("アイウ");
    struct Case {
        const char* what;
        const char* says;  // a part of the refusal, in UTF-8
        std::function<OperationResult()> run;
    };
    const std::vector<Case> cases = {
        {"a name list refused at line 2001", "names.txt:2001:9: [F7 D0]",
         [&] {
             std::string list = exported(exportNameList, "names.txt");
             list = withTextAt(list, "[F", 0, good, "] ");
             list = withTextAt(list, "[F", 2000, bad, "] ");
             return importNameList(state, files, put("names.txt", bytesOf(list)));
         }},
        {"a message file refused at entry 5000", "##No.13 87",
         [&] {
             std::string texts = exported(exportMessageTexts, "texts.txt");
             texts = withTextAt(texts, "##No.", 0, good, "\n");
             texts = withTextAt(texts, "##No.", 4999, bad, "\n");
             return importMessageTexts(state, files, put("texts.txt", bytesOf(texts)));
         }},
        {"a face import whose 57th palette file is missing", "faces57.pal",
         [&] {
             const fs::path faces = kFolder / "faces.fig";
             EXPECT_TRUE(exportFaceGraphics(state, files, faces).ok());
             Bytes tiles = *files.file(faces);
             for (std::size_t i = 0; i < 64; ++i) tiles[i] ^= 0xFF;
             files.putFile(faces, tiles);
             OneFileMissing without(files, kFolder / "faces57.pal");
             return importFaceGraphics(state, without, faces);
         }},
        {"a script whose IPS file is missing after a word list and a patch", "gone.ips",
         [&] {
             put("a.ips", ipsPatch({{0x000200, {1, 2, 3}}}));
             const std::string script = test::sjis(";;単語リスト\r\n[F0 00] アイウ\r\n;;IPSパッチ @@a.ips @@gone.ips\r\n;;終了");
             return runChangeScript(state, files, put("run.txt", bytesOf(script)));
         }},
        {"a script whose added characters come before a missing glyph file", "none.bin",
         [&] {
             put("glyphs.bin", Bytes(kGlyphSheetBytes, 0x5A));
             put("chars.txt", bytesOf(test::sjis("亀")));
             const std::string script =
                 test::sjis(";;文字追加 @@glyphs.bin @@chars.txt\r\n;;文字追加 @@none.bin @@chars.txt\r\n;;終了");
             return runChangeScript(state, files, put("added.txt", bytesOf(script)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = test::loadedDemoState();
        const OperationResult status = c.run();
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.message().find(c.says), std::string::npos) << status.message();
        expectUnchanged();
    }
}

// Where the items of the demo image lie, and a patch of the stored bytes of
// item `target` that gives it the stream of item `source` of the same kind.
struct StoredItem {
    LoadedCategory category;
    const char* what;
};

// The first two items of `records` whose streams differ, the second's at least
// as long as the first's: the first's stream fits over the second's.
std::pair<int, int> sourceAndTarget(std::span<const RomBlock> records) {
    for (std::size_t a = 0; a < records.size(); ++a) {
        for (std::size_t b = 0; b < records.size(); ++b) {
            if (a == b || records[a].unpacked == records[b].unpacked) continue;
            if (records[a].packed.size() + 1 <= records[b].packed.size() && records[a].romOffset != records[b].romOffset) {
                return {static_cast<int>(a), static_cast<int>(b)};
            }
        }
    }
    return {-1, -1};
}

TEST_F(Transaction, AnIpsPatchIntoTheStoredBytesOfAnItemTakesEffectAndSaves) {
    const StoredItem kinds[] = {
        {LoadedCategory::Names, "name"},          {LoadedCategory::Messages, "message"},
        {LoadedCategory::Faces, "face"},          {LoadedCategory::Palettes, "palette"},
        {LoadedCategory::UnitGraphics, "unit graphic"},
    };
    for (const StoredItem& kind : kinds) {
        SCOPED_TRACE(kind.what);
        state = test::loadedDemoState();
        const auto records = recordsOf(state.catalogue, kind.category);
        const auto [source, target] = sourceAndTarget(records);
        ASSERT_GE(source, 0);
        Bytes stream = records[static_cast<std::size_t>(source)].packed;
        if (kind.category == LoadedCategory::Names) stream.push_back(0);  // a name ends at its zero byte
        const RomBlock sourceBefore = records[static_cast<std::size_t>(source)];
        put("item.ips", ipsPatch({{records[static_cast<std::size_t>(target)].romOffset, stream}}));
        ASSERT_TRUE(runChangeScript(state, files, put("item.txt", bytesOf(test::sjis(";;IPSパッチ @@item.ips ;;終了"))))
                        .ok());
        EXPECT_EQ(records[static_cast<std::size_t>(target)].unpacked, sourceBefore.unpacked)
            << "the item is read again from the patched image";

        // The save holds what the patch wrote.
        files.putFile(kFolder / "patched.smc", savedImage(state));
        EditorState reopened;
        ASSERT_TRUE(openRom(reopened, files, kFolder / "patched.smc").ok());
        EXPECT_EQ(recordsOf(reopened.catalogue, kind.category)[static_cast<std::size_t>(target)].unpacked,
                  sourceBefore.unpacked);
    }
}

TEST_F(Transaction, AnIpsPatchIntoATextPointerTakesEffect) {
    const auto texts = state.catalogue.textBlocks();
    constexpr std::int32_t kTextPointers = 0x118000;
    const int target = texts[7].index;
    Bytes pointer(state.rom.data() + kTextPointers + 3 * texts[3].index,
                  state.rom.data() + kTextPointers + 3 * texts[3].index + 3);
    ASSERT_NE(texts[3].unpacked, texts[7].unpacked);
    put("pointer.ips", ipsPatch({{kTextPointers + 3 * target, pointer}}));
    ASSERT_TRUE(runChangeScript(state, files, put("p.txt", bytesOf(test::sjis(";;IPSパッチ @@pointer.ips ;;終了")))).ok());
    EXPECT_EQ(texts[7].unpacked, texts[3].unpacked);
}

TEST_F(Transaction, AnIpsPatchAfterWhichAnItemNoLongerDecodesIsRefusedWhole) {
    // A message stream whose size header asks for more than any text holds.
    const RomBlock& message = state.catalogue.textBlocks()[11];
    put("broken.ips", ipsPatch({{0x000200, {1, 2, 3}}, {message.romOffset, {0xFF, 0xFF, 0xFF, 0xFF}}}));
    const OperationResult status =
        runChangeScript(state, files, put("broken.txt", bytesOf(test::sjis(";;IPSパッチ @@broken.ips ;;終了"))));
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find("broken.txt:1:"), std::string::npos) << status.message();
    expectUnchanged();
}

}  // namespace
}  // namespace zelm
