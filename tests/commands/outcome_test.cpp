// What an operation reports it did: the parts of the state it changed, the
// files it wrote, and whether nothing is unsaved after it. The front ends
// decide from it alone, with no watch on the files or dialogs.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/state_changes.h"
#include "commands/operations.h"
#include "support/demo_image.h"
#include "support/scripted_platform.h"
#include "support/test_support.h"

namespace zelm {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each path the tests hand in or expect back lies under this folder, which exists only among the
// platform's in-memory files.
const fs::path kFolder = "/zelm-memory/outcome";

Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Builds the expected value for the comparisons; the flag for image bytes stays as a new
// ChangedParts has it.
ChangedParts partsOf(std::initializer_list<LoadedCategory> categories) {
    ChangedParts parts;
    for (const LoadedCategory category : categories) parts.add(category);
    return parts;
}

// One state and one set of files serve all the steps of a test, so a later step sees what earlier
// ones changed and wrote.
class OperationOutcome : public ::testing::Test {
protected:
    OperationOutcome() { files.setMemoryOnly(true); }

    // Returns the path, so that a file can be written right inside the call that reads it.
    fs::path put(const char* name, const Bytes& bytes) {
        files.putFile(kFolder / name, bytes);
        return kFolder / name;
    }
    // The name list as exported, with `text` put before the first name.
    fs::path editedNameList(const std::string& text) {
        // Exports the state as it is at the moment of the call, with earlier edits in it. The
        // given text must be CP932, like the export around it; an empty one leaves the list as
        // exported.
        const fs::path path = kFolder / "names.txt";
        EXPECT_TRUE(exportNameList(state, files, path, TextEncoding::Cp932).ok());
        std::string list(files.file(path)->begin(), files.file(path)->end());
        // The first bracket and space end the first label, so the text goes in directly before
        // that name.
        list.insert(list.find("] ") + 2, text);
        return put("edited.txt", bytesOf(list));
    }

    EditorState state = test::loadedDemoState();
    ScriptedPlatform files;
};

TEST_F(OperationOutcome, SaysWhatEachOperationChangedAndWrote) {
    struct Case {
        const char* what;
        std::function<OperationResult()> run;
        ChangedParts changed;
        std::vector<fs::path> written;
        bool saved = false;
    };
    const fs::path faces = kFolder / "faces.fig";
    // The order counts, because the written paths are compared as a list: tiles, table, then the
    // palettes from 00 upwards.
    std::vector<fs::path> faceFiles = {faces, kFolder / "faces.dat"};
    for (int i = 0; i < kFaceCount; ++i) {
        char suffix[8];
        // Face 10 gives 0A.pal. Two digits, the ending and the closing zero take 7 of the 8 bytes.
        std::snprintf(suffix, sizeof suffix, "%02X.pal", i);
        faceFiles.push_back(kFolder / (std::string("faces") + suffix));
    }
    // A change that belongs to no category, only to the bytes of the image.
    ChangedParts imageOnly;
    imageOnly.imageBytes = true;
    // The cases run in this order on the shared state: the face import reads what the face export
    // wrote, and the renaming script must give a name other than the one edited before it. The
    // lambdas do nothing until the loop calls them.
    const std::vector<Case> cases = {
        {"a name list export", [&] { return exportNameList(state, files, kFolder / "n.txt", TextEncoding::Utf8); },
         {}, {kFolder / "n.txt"}},
        {"a face export writes the tiles, the table and a palette per face",
         [&] { return exportFaceGraphics(state, files, faces); }, {}, faceFiles},
        {"an import of the list as exported changes nothing",
         [&] { return importNameList(state, files, editedNameList("")); }, {}, {}},
        {"an import of an edited name changes names alone",
         [&] { return importNameList(state, files, editedNameList(test::sjis("ア"))); },
         partsOf({LoadedCategory::Names}), {}},
        {"a face import of the faces as exported changes nothing",
         [&] { return importFaceGraphics(state, files, faces); }, {}, {}},
        {"a script that renames a name",
         [&] {
             return runChangeScript(state, files, put("s.txt", bytesOf(test::sjis(";;単語リスト\r\n[F0 00] アイウ\r\n;;終了"))));
         },
         partsOf({LoadedCategory::Names}), {}},
        {"a script whose patch writes bytes outside every item",
         [&] {
             // One record that puts the two bytes 01 02 at 000200. The length 15 is given because
             // the text contains zero bytes. EOF is a literal of its own because E is a hex digit
             // and would otherwise be read as part of the escape before it.
             put("p.ips", bytesOf(std::string("PATCH\x00\x02\x00\x00\x02\x01\x02" "EOF", 15)));
             return runChangeScript(state, files, put("p.txt", bytesOf(test::sjis(";;IPSパッチ @@p.ips ;;終了"))));
         },
         imageOnly, {}},
        {"a save", [&] { return saveRom(state, files, kFolder / "saved.smc", SaveForm::Image); }, {},
         {kFolder / "saved.smc"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OperationResult result = c.run();
        // The checks below read the outcome, which exists only on success, so a failure ends the
        // test here.
        ASSERT_TRUE(result.ok()) << result.message();
        EXPECT_TRUE(result->changed == c.changed);
        EXPECT_EQ(result->changed.any(), c.changed.any());
        EXPECT_EQ(result->written, c.written);
        EXPECT_EQ(result->saved, c.saved);
        // An export or an import that changed nothing does not claim this either: it cannot vouch
        // for edits made before it. Of these cases only the save does.
        EXPECT_EQ(result->leavesNothingUnsaved(), c.saved);
        EXPECT_FALSE(result->reloaded);
    }
}

TEST_F(OperationOutcome, AReloadReplacesEveryPartAndNamesItsImage) {
    const RomImage& image = test::demoImage(2);
    const fs::path path = put("other.smc", Bytes(image.bytes().begin(), image.bytes().end()));
    const OperationResult result = reloadRom(state, files, path);
    ASSERT_TRUE(result.ok()) << result.message();
    // All parts count as replaced without regard to whether their contents differ.
    EXPECT_TRUE(result->changed == ChangedParts::all());
    EXPECT_EQ(result->reloaded, path);
    EXPECT_TRUE(result->written.empty());
    // True though no file was written: the state now matches the image just read.
    EXPECT_TRUE(result->leavesNothingUnsaved());
}

TEST_F(OperationOutcome, ARefusalReturnsItsFailureAndNoOutcome) {
    const OperationResult result = importNameList(state, files, kFolder / "missing.txt");
    ASSERT_FALSE(result.ok());
    // The reason has to name the file that could not be read.
    EXPECT_NE(result.message().find("missing.txt"), std::string::npos) << result.message();
}

TEST(ChangedPartsOf, NamesTheCategoryOfEachReplacedRecordAndOnlyRealImageWrites) {
    EditorState state = test::loadedDemoState();
    StateChanges changes;
    RomBlock palette = state.catalogue.paletteBlocks[3];
    // Flipping a bit makes the copy differ from the record whatever it held.
    palette.unpacked[0] ^= 1;
    changes.replaceRecord(state.catalogue.paletteBlocks[3], palette);
    // The last message, so that the end of the range of records is tried as well.
    RomBlock text = state.catalogue.textBlocks()[kTextCount - 1];
    text.unpacked.push_back(0);
    changes.replaceRecord(state.catalogue.textBlocks()[kTextCount - 1], text);
    // The bytes already there: no change of the image.
    changes.writeImage(0x100, {state.rom.bytes().begin() + 0x100, state.rom.bytes().begin() + 0x110});
    const ChangedParts parts = changedParts(state, changes);
    EXPECT_TRUE(parts == partsOf({LoadedCategory::Palettes, LoadedCategory::Messages}));
    EXPECT_FALSE(parts.imageBytes);

    // Each bit is flipped, so the new byte differs from the image's whatever its value. The same
    // set of changes is then asked again.
    changes.writeImage(0x100, {static_cast<std::uint8_t>(state.rom.bytes()[0x100] ^ 0xFF)});
    EXPECT_TRUE(changedParts(state, changes).imageBytes);
}

}  // namespace
}  // namespace zelm
