// What every category's commands share, one table a behaviour: each asks
// with its own dialog and a cancelled dialog changes and writes nothing; an
// output file that cannot be created is reported once by name and ends the
// export there; an input file that cannot be read is reported once by name
// and changes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "base/game_layout.h"
#include "base/messages.h"
#include "front/dispatch.h"
#include "support/demo_image.h"
#include "support/scripted_platform.h"
#include "support/test_support.h"

namespace zelm {
namespace {

// No such folder is needed on disk, because the fixture keeps its platform in memory.
const std::filesystem::path kFolder = "/zelm-memory/out";

// A loaded demo image, what it held before the command, and a platform whose
// files all live in memory.
template <typename Case>
class CommandCase : public ::testing::TestWithParam<Case> {
protected:
    CommandCase() { platform.setMemoryOnly(true); }
    bool written(const std::string& name) const { return platform.file(kFolder / name) != nullptr; }
    // Compares the image bytes and the decoded blocks, since an import could alter the blocks
    // while the image bytes stay the same.
    bool unchanged() const { return state.rom == romBefore && state.catalogue == catalogueBefore; }

    EditorState state = test::loadedDemoState();
    ScriptedPlatform platform;
    // These copies must stay below `state`: members are initialised in the order they are
    // declared, and both are taken from it.
    const RomImage romBefore = state.rom;
    const BlockCatalogue catalogueBefore = state.catalogue;
};

// A case's name: its operation's, without the arrays it receives.
std::string caseName(Operation operation) {
    std::string name = operationName(operation);
    // A name without " (" stays whole, because find then gives npos and substr takes everything.
    name = name.substr(0, name.find(" ("));
    // GoogleTest takes letters, digits and underscores in a parameter's name, so other characters
    // become "_". The cast is needed because isalnum is undefined for a negative char, which a
    // byte above 0x7F may be.
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// ---- The dialogs -------------------------------------------------------------

struct DialogCase {
    Operation operation;
    // Chooses which dialog is expected, and with it the two flags: a save dialog asks before
    // overwriting, an open dialog demands an existing file.
    bool saving;
    // Without the dot; the expected initial name is formed from it, "smc" giving "*.smc".
    const char* extension;
    const char* filter;  // UTF-8
};

// The filter strings are compared whole, so the order of the types counts as well as their
// wording. Each operation stands once, which lets a test take its name from the operation.
const DialogCase kDialogCases[] = {
    {Operation::SaveRom, true, "smc",
     "ヴォルナ　ＲＯＭ(*.smc)|*.smc|BPSパッチ(*.bps)|*.bps|IPSパッチ(*.ips)|*.ips|全て(*.*)|*.*||"},
    {Operation::ReloadRom, false, "smc", "ヴォルナ　ROM(*.smc)|*.smc|全て(*.*)|*.*||"},
    {Operation::ExportFaceGraphics, true, "fig", "顔グラフィック(*.fig)|*.fig|PNG(*.png)|*.png|全て(*.*)|*.*||"},
    {Operation::ImportFaceGraphics, false, "fig", "顔グラフィック(*.fig)|*.fig|PNG(*.png)|*.png|全て(*.*)|*.*||"},
    {Operation::ExportFaceBitmap, true, "bmp", "顔グラbmp(*.bmp)|*.bmp|PNG(*.png)|*.png|全て(*.*)|*.*||"},
    {Operation::ExportUnitGraphics, true, "fig",
     "ユニットグラフィック等(*.fig)|*.fig|PNG(*.png)|*.png|全て(*.*)|*.*||"},
    {Operation::ImportUnitGraphics, false, "fig",
     "ユニットグラフィック等(*.fig)|*.fig|PNG(*.png)|*.png|全て(*.*)|*.*||"},
    // The text exports offer the CP932 type first, then the two UTF-8 ones.
    {Operation::ExportNameList, true, "txt",
     "名前リスト(*.txt)|*.txt|名前リスト(UTF-8)(*.txt)|*.txt|名前リスト(UTF-8 BOM付き)(*.txt)|*.txt|全て(*.*)|*.*||"},
    {Operation::ImportNameList, false, "txt", "名前リスト(*.txt)|*.txt|全て(*.*)|*.*||"},
    {Operation::ExportMessageTexts, true, "txt",
     "テキスト集(*.txt)|*.txt|テキスト集(UTF-8)(*.txt)|*.txt|テキスト集(UTF-8 BOM付き)(*.txt)|*.txt|全て(*.*)|*.*||"},
    {Operation::ImportMessageTexts, false, "txt", "テキスト(*.txt)|*.txt|全て(*.*)|*.*||"},
    {Operation::RunChangeScript, false, "txt", "テキスト(*.txt)|*.txt|全て(*.*)|*.*||"},
    {Operation::ExportEvents, true, "vev", "ヴォルナイベント(*.vev)|*.vev|全て(*.*)|*.*||"},
    {Operation::ExportCharTable, true, "tbl", "文字テーブル(*.tbl)|*.tbl|全て(*.*)|*.*||"},
};

class CancelledDialog : public CommandCase<DialogCase> {};

TEST_P(CancelledDialog, AsksWithTheCategorysDialogAndChangesAndWritesNothing) {
    const DialogCase& c = GetParam();
    platform.cancelNext();
    // The result is true although the dialog was cancelled, so it does not tell whether the
    // command did its work.
    ASSERT_TRUE(runOperation(c.operation, state, platform));

    const auto& asked = c.saving ? platform.saveRequests() : platform.openRequests();
    // The list of the opposite kind must stay empty, so a command that opened both dialogs, or the
    // wrong one, fails.
    const auto& other = c.saving ? platform.openRequests() : platform.saveRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(other.empty());
    const FileDialogRequest& request = asked[0];
    EXPECT_EQ(request.defaultExtension, c.extension);
    EXPECT_EQ(request.initialName, std::string("*.") + c.extension);
    // The request carries the filter in Shift-JIS, while the table holds it in UTF-8.
    EXPECT_EQ(request.filter, test::sjis(c.filter));
    EXPECT_EQ(request.initialFolder, "c:\\temp");
    EXPECT_EQ(request.askBeforeOverwrite, c.saving);
    EXPECT_EQ(request.mustExist, !c.saving);

    EXPECT_TRUE(platform.messages().empty()) << "cancelling is silent";
    EXPECT_TRUE(unchanged());
    EXPECT_TRUE(platform.filesIn(kFolder).empty()) << "cancelling writes nothing";
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, CancelledDialog, ::testing::ValuesIn(kDialogCases),
                         [](const ::testing::TestParamInfo<DialogCase>& param) {
                             return caseName(param.param.operation);
                         });

// ---- An output file that cannot be created -----------------------------------

struct UncreatableCase {
    // Names the test case. Some operations fill several rows here, so the operation's name would
    // not be unique.
    const char* label;
    Operation operation;
    // The name chosen in the dialog. An export of several files derives the others from it, as
    // faces.fig leads to faces.dat and faces00.pal.
    std::string answer;
    // May be the chosen file or one of those derived from it.
    std::string failing;
    std::vector<std::string> notWritten;  // every file of the export: it writes all or none
};

// Fills the format with each number from `from` up to but not including `to`: "ev%d.vev" with 0
// and 3 gives ev0.vev, ev1.vev and ev2.vev.
std::vector<std::string> numberedFiles(const char* format, int from, int to) {
    std::vector<std::string> names;
    for (int k = from; k < to; ++k) names.push_back(formatText(std::string(format), k));
    return names;
}

std::vector<UncreatableCase> uncreatableCases() {
    std::vector<std::string> faceFiles = numberedFiles("faces%02X.pal", 0, kFaceCount);
    faceFiles.insert(faceFiles.begin(), {"faces.fig", "faces.dat"});
    const std::vector<std::string> unitFiles = {"units.fig", "units.dat", "units.pal"};
    // faces28.pal is number 0x28 = 40 and ev7.vev number 7, so files with lower numbers belong to
    // the same export and must be absent too.
    return {
        {"faceTiles", Operation::ExportFaceGraphics, "faces.fig", "faces.fig", faceFiles},
        {"faceTable", Operation::ExportFaceGraphics, "faces.fig", "faces.dat", faceFiles},
        {"facePalette", Operation::ExportFaceGraphics, "faces.fig", "faces28.pal", faceFiles},
        {"unitTiles", Operation::ExportUnitGraphics, "units.fig", "units.fig", unitFiles},
        {"unitTable", Operation::ExportUnitGraphics, "units.fig", "units.dat", unitFiles},
        {"unitPalette", Operation::ExportUnitGraphics, "units.fig", "units.pal", unitFiles},
        {"faceBitmap", Operation::ExportFaceBitmap, "locked.bmp", "locked.bmp", {"locked.bmp"}},
        {"event", Operation::ExportEvents, "ev.vev", "ev7.vev", numberedFiles("ev%d.vev", 0, kEventCount)},
        {"nameList", Operation::ExportNameList, "locked.txt", "locked.txt", {"locked.txt"}},
        {"messageFile", Operation::ExportMessageTexts, "locked.txt", "locked.txt", {"locked.txt"}},
        {"charTable", Operation::ExportCharTable, "locked.tbl", "locked.tbl", {"locked.tbl"}},
    };
}

class UncreatableOutput : public CommandCase<UncreatableCase> {};

TEST_P(UncreatableOutput, IsReportedOnceByNameAndNoFileOfTheExportIsWritten) {
    const UncreatableCase& c = GetParam();
    // Both settings have to come before the command, which asks and writes in a single call.
    platform.failCreating(kFolder / c.failing);
    platform.answer(kFolder / c.answer);
    ASSERT_TRUE(runOperation(c.operation, state, platform));
    // The whole list is compared, so a second message would fail as well. The message holds the
    // bare file name without its folder.
    EXPECT_EQ(platform.messages(), std::vector<std::string>{c.failing + ("に書き込めませんでした")});
    for (const std::string& name : c.notWritten) EXPECT_FALSE(written(name)) << name;
    EXPECT_TRUE(unchanged());
}

INSTANTIATE_TEST_SUITE_P(EveryExport, UncreatableOutput, ::testing::ValuesIn(uncreatableCases()),
                         [](const ::testing::TestParamInfo<UncreatableCase>& param) { return param.param.label; });

// ---- An input file that cannot be read ---------------------------------------

struct UnreadableCase {
    Operation operation;
    const char* answer;
};

// None of these names is given to the platform before the command runs, so the read fails after
// the dialog has been answered.
const UnreadableCase kUnreadableCases[] = {
    {Operation::ImportFaceGraphics, "nowhere.fig"}, {Operation::ImportUnitGraphics, "absent.fig"},
    {Operation::ImportNameList, "missing.txt"},     {Operation::ImportMessageTexts, "missing.txt"},
    {Operation::RunChangeScript, "none.txt"},       {Operation::ReloadRom, "gone.smc"},
};

class UnreadableInput : public CommandCase<UnreadableCase> {};

TEST_P(UnreadableInput, IsReportedOnceByNameAndChangesNothing) {
    const UnreadableCase& c = GetParam();
    platform.answer(kFolder / c.answer);
    ASSERT_TRUE(runOperation(c.operation, state, platform));
    EXPECT_EQ(platform.messages(), std::vector<std::string>{std::string(c.answer) + "が読み込めません"});
    EXPECT_TRUE(unchanged());
}

INSTANTIATE_TEST_SUITE_P(EveryImport, UnreadableInput, ::testing::ValuesIn(kUnreadableCases),
                         [](const ::testing::TestParamInfo<UnreadableCase>& param) {
                             return caseName(param.param.operation);
                         });

}  // namespace
}  // namespace zelm
