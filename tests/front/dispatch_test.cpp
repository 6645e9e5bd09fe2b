/*
 * Checks the way from a category row and a button to an operation, the button labels that go with
 * it, and the batch front end as a user would call it. The first tests call the dispatch functions
 * directly, with a ScriptedPlatform whose dialog answers are queued before each operation runs.
 * The batch tests pass an argument list to test::runZelm and compare exit status, output and error
 * text: 0 for success, 1 for a file or format that cannot be handled, 2 for a usage error.
 * Expected messages are Japanese unless a ScopedEnvironment sets ZELM_LANG for the length of its
 * scope.
 */
#include "front/dispatch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "batch/batch_run.h"
#include "graphics/png_image.h"
#include "platform/file_path.h"
#include "support/scripted_platform.h"
#include "support/demo_image.h"
#include "support/test_support.h"

namespace zelm {
namespace {

TEST(Dispatch, BothTablesRouteEveryCategory) {
    using O = Operation;
    // Both arrays are indexed by category number, so the position of an entry is what is tested.
    // Rows 2 and 7 can only export, and row 6 has only its second button, which runs a change
    // script.
    const O first[] = {O::SaveRom,        O::ExportFaceGraphics, O::ExportFaceBitmap, O::ExportUnitGraphics,
                       O::ExportNameList, O::ExportMessageTexts, O::None,             O::ExportEvents};
    const O second[] = {O::ReloadRom,      O::ImportFaceGraphics, O::None,            O::ImportUnitGraphics,
                        O::ImportNameList, O::ImportMessageTexts, O::RunChangeScript, O::None};
    for (int category = 0; category < kCategoryCount; ++category) {
        EXPECT_EQ(operationFor(category, CommandButton::First), first[category]) << category;
        EXPECT_EQ(operationFor(category, CommandButton::Second), second[category]) << category;
    }
    // The value 8 is the first one past the last row, 7; a wrong bound in the lookup would show
    // there first.
    for (int outside : {-1, 8, 1000}) {  // -1 is what a list reports with nothing selected
        EXPECT_EQ(operationFor(outside, CommandButton::First), O::None);
        EXPECT_EQ(operationFor(outside, CommandButton::Second), O::None);
    }
}

TEST(Dispatch, RelabellingTable) {
    // The labels mean save, reload, extract and write in. Row 0 alone uses the first pair, as it
    // handles the ROM itself.
    const std::string save = "保存", reload = "再読込";
    const std::string out = "抜き出し", in = "書き込み";
    struct Row {
        bool showFirst;
        std::string textFirst;
        bool showSecond;
        std::string textSecond;
    };
    // A button is hidden exactly where the routing test above expects Operation::None, so a change
    // to one table needs the same change in the other.
    const Row rows[] = {{true, save, true, reload}, {true, out, true, in},  {true, out, false, ""},
                        {true, out, true, in},      {true, out, true, in},  {true, out, true, in},
                        {false, "", true, in},      {true, out, false, ""}};
    for (int category = 0; category < kCategoryCount; ++category) {
        auto relabel = relabelFor(category);
        ASSERT_TRUE(relabel) << category;
        const Row& row = rows[category];
        EXPECT_EQ(relabel->firstButton.visible, row.showFirst) << category;
        EXPECT_EQ(relabel->secondButton.visible, row.showSecond) << category;
        // The text of a hidden button is not compared; the empty strings in the rows only fill the
        // field.
        if (row.showFirst) {
            EXPECT_EQ(relabel->firstButton.text, row.textFirst) << category;
        }
        if (row.showSecond) {
            EXPECT_EQ(relabel->secondButton.text, row.textSecond) << category;
        }
    }
    EXPECT_FALSE(relabelFor(-1));
    EXPECT_FALSE(relabelFor(8));
}

TEST(Dispatch, CategoryNamesInListOrder) {
    const auto names = categoryNames();
    // The position of a name is the category number used for routing and labels, so reordering the
    // names would put a caption over another row's operations.
    const char* expected[] = {"ROM",        "顔グラフィック", "顔グラBMP",     "ユニットグラフィック等",
                              "名前リスト", "テキスト",       "変更点書き込み", "イベント"};
    for (int i = 0; i < kCategoryCount; ++i) EXPECT_EQ(names[i], expected[i]);
}

TEST(Dispatch, NothingRunsForNone) {
    EditorState state;
    ScriptedPlatform platform;
    // No value comes back at all, unlike a cancelled operation, which still returns an Outcome.
    EXPECT_FALSE(runOperation(Operation::None, state, platform));
    EXPECT_TRUE(platform.messages().empty());
}

TEST(Dispatch, AButtonPressReturnsWhatItsOperationDidAndReportsARefusalOnce) {
    EditorState state = test::loadedDemoState();
    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    const std::filesystem::path saved = "/zelm-memory/dispatch/saved.smc";
    // The path as a dialog gives it: absolute in the system's form.
    const std::filesystem::path chosen = chosenFileFromPath(saved).fullPath;
    // A cancelled dialog yields an Outcome with nothing written, and it must not count as saved:
    // leavesNothingUnsaved stays false.
    platform.cancelNext();
    const std::optional<Outcome> cancelled = runOperation(Operation::SaveRom, state, platform);
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(cancelled->leavesNothingUnsaved());
    EXPECT_TRUE(cancelled->written.empty());

    platform.answer(saved);
    const std::optional<Outcome> written = runOperation(Operation::SaveRom, state, platform);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->saved);
    EXPECT_EQ(written->written, std::vector<std::filesystem::path>{chosen});
    EXPECT_TRUE(platform.messages().empty());

    // Nothing was ever stored under this name, so the reload fails. The refusal has to leave the
    // state unmarked as changed and give one message.
    platform.answer(std::filesystem::path("/zelm-memory/dispatch/missing.smc"));
    const std::optional<Outcome> refused = runOperation(Operation::ReloadRom, state, platform);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->reloaded);
    EXPECT_FALSE(refused->changed.any());
    EXPECT_EQ(platform.messages().size(), 1U);

    // Reads back the file that the save above put into the platform's memory, so the order of
    // these steps matters.
    platform.answer(saved);
    const std::optional<Outcome> reloaded = runOperation(Operation::ReloadRom, state, platform);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->reloaded, chosen);
    // Messages pile up in the platform, so a count that is still 1 means the successful reload
    // added none.
    EXPECT_EQ(platform.messages().size(), 1U);
}

TEST(BatchFrontEnd, RecognisesItsSubcommands) {
    test::TempDir dir;
    const std::string image = (dir / "IMAGE").string();  // a file without a dot in its name
    test::writeFileBytes(image, "x");
    struct Case {
        std::vector<std::string> arguments;
        bool batch;
    };
    // A lone word without a dot or a slash, such as exprot, goes to the batch side to be reported
    // there. A name that looks like a path does not, whether or not the file exists.
    for (const Case& c : std::initializer_list<Case>{
             {{"zelm"}, false},
             {{"zelm", "run", "x"}, true},
             {{"zelm", "diff", "a", "b"}, true},
             {{"zelm", "--help"}, true},
             {{"zelm", "--version"}, true},
             {{"zelm", "--frob"}, true},       // an unknown option: the batch usage error
             {{"zelm", "exprot"}, true},       // a mistyped subcommand: the same
             {{"zelm", "view", "a.smc"}, false},
             {{"zelm", "image.smc"}, false},   // may be a missing image: the dialog says so
             {{"zelm", "roms/image"}, false},
             {{"zelm", image}, false}}) {
        std::vector<const char*> argv;
        // The pointers borrow from c.arguments, which outlives the call. No null closes the list,
        // so the count passed below is its only end.
        for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
        EXPECT_EQ(isBatchInvocation(static_cast<int>(argv.size()), argv.data()), c.batch) << c.arguments.back();
    }
}

TEST(BatchFrontEnd, PrintsItsVersion) {
    const test::BatchRun r = test::runZelm({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errors, "");
    // Searching backwards from position 0 can match only there, so this tests for a prefix; the
    // tests below use the same form.
    EXPECT_EQ(r.out.rfind("zelm ", 0), 0U) << r.out;
    // The prefix takes positions 0 to 4, so a version needs at least one character at 5 and the
    // newline after it. The assertion also guards the index below.
    ASSERT_GT(r.out.size(), 6U);
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(r.out[5]))) << r.out;
    EXPECT_EQ(r.out.back(), '\n');
}

TEST(BatchFrontEnd, AnUnknownSubcommandOrOptionIsAUsageErrorThatSaysSo) {
    // The messages are compared in English; the setting lasts until the end of this test.
    const test::ScopedEnvironment english("ZELM_LANG", "en");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // A word one edit from one the program knows names the word meant.
    for (const Case& c : std::initializer_list<Case>{
             {{"exprot"}, "zelm: exprot is neither a subcommand nor a file\n"},
             {{"--frob"}, "zelm: there is no option --frob\n"},
             {{"-x", "run"}, "zelm: there is no option -x\n"},
             {{"rn", "a.smc"}, "zelm: rn is neither a subcommand nor a file (did you mean run?)\n"},
             {{"--verison"}, "zelm: there is no option --verison (did you mean --version?)\n"},
             {{"run", "a.smc", "--expor", "names", "n.txt"}, "zelm: there is no option --expor (did you mean --export?)\n"},
             {{"run", "a.smc", "--save", "b.smc", "--improt=texts", "t.txt"},
              "zelm: there is no option --improt (did you mean --import?)\n"},
             {{"run", "a.smc", "--frob"}, "zelm: there is no option --frob\n"},
             {{"run", "a.smc", "--export", "name", "n.txt"}, "zelm: unknown KIND for --export: name (did you mean names?)\n"},
             {{"run", "a.smc", "--import", "text", "t.txt"}, "zelm: unknown KIND for --import: text (did you mean texts?)\n"},
             {{"info", "--hlep"}, "zelm: there is no option --hlep (did you mean --help?)\n"}}) {
        // Status 2 shows that the arguments are judged before the image is opened, since an
        // unreadable image gives 1. Two swapped letters count as one edit, as in --verison, and a
        // value after "=" is cut off before the option is named. For exprot there is no
        // suggestion, because export is an option and not a subcommand.
        const test::BatchRun r = test::runZelm(c.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.errors.rfind(c.message, 0), 0U) << r.errors;
        EXPECT_NE(r.errors.find("Usage: zelm"), std::string::npos) << r.errors;  // the help follows
    }
    // The viewer is in the help.
    EXPECT_NE(test::runZelm({"--help"}).out.find("\n  view  "), std::string::npos);
}

TEST(BatchFrontEnd, UsageErrorsExitTwoWithHelp) {
    // In turn: no image, an unknown kind, a kind that can be exported but not imported, a missing
    // path, and an unknown subcommand.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"run"}, {"run", "a.smc", "--export", "bogus", "x"}, {"run", "a.smc", "--import", "events", "x"},
             {"run", "a.smc", "--export", "names"}, {"frobnicate"}}) {
        const test::BatchRun r = test::runZelm(arguments);
        EXPECT_EQ(r.status, 2) << arguments.back();
        EXPECT_NE(r.errors.find("使い方: zelm"), std::string::npos) << arguments.back();  // the tests run in Japanese
    }
}

TEST(BatchFrontEnd, TheHelpAndTheUsageErrorsAreInTheChosenLanguage) {
    {
        // Each language lives in its own block, so that the first setting ends before the second
        // begins.
        const test::ScopedEnvironment english("ZELM_LANG", "en");
        // Help that was asked for goes to the normal output with status 0; the same option after a
        // subcommand gives that subcommand's help.
        const test::BatchRun help = test::runZelm({"run", "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("Usage: zelm run [OPTIONS] IMAGE"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("--export KIND PATH x 2      export KIND (faces|face-bmp|units|names|texts|events|table) to "
                                "PATH"),
                  std::string::npos)
            << help.out;
        const test::BatchRun wrong = test::runZelm({"run", "a.smc", "--export", "bogus", "x"});
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.errors.rfind("zelm: unknown KIND for --export: bogus\n", 0), 0U) << wrong.errors;
    }
    {
        const test::ScopedEnvironment japanese("ZELM_LANG", "ja");
        const test::BatchRun help = test::runZelm({"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("使い方: zelm [オプション] サブコマンド"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("サブコマンド:\n  run                         IMAGE を読み込み、手順を書かれた順に実行します"),
                  std::string::npos)
            << help.out;
        const test::BatchRun wrong = test::runZelm({"run", "a.smc", "--export", "bogus", "x"});
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.errors.rfind("zelm: --export の KIND が違います: bogus\n", 0), 0U) << wrong.errors;
    }
}

TEST(BatchFrontEnd, AnUnreadableImageIsReportedWithStatusOne) {
    test::TempDir dir;
    const test::BatchRun r = test::runZelm({"run", (dir / "missing.smc").string()});
    EXPECT_EQ(r.status, 1);
    // The whole error text is compared: it names the file without its folder, and no usage help
    // follows as it does with status 2.
    EXPECT_EQ(r.errors, "missing.smcが読み込めません（ファイルかフォルダがありません）\n");
    EXPECT_EQ(r.out, "");
}

TEST(BatchFrontEnd, StepsRunInTheOrderTypedAndStopAtTheFirstFailure) {
    test::TempDir dir;
    {
        const RomImage& demo = test::demoImage();
        // The block ends the stream's life, which flushes and closes the file before the program
        // reads it.
        std::ofstream image(dir / "demo.smc", std::ios::binary);
        image.write(reinterpret_cast<const char*>(demo.data()), RomImage::size());
    }
    // The second export comes after a reload that fails, so it must not run.
    const test::BatchRun r = test::runZelm({"run", (dir / "demo.smc").string(), "--export", "names", (dir / "a.txt").string(),
                              "--reload", (dir / "missing.smc").string(), "--export", "names",
                              (dir / "b.txt").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "missing.smcが読み込めません（ファイルかフォルダがありません）\n");
    // The step before the failure keeps its result: stopping does not undo what was already
    // exported.
    EXPECT_TRUE(std::filesystem::exists(dir / "a.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.txt"));
}

TEST(BatchFrontEnd, APngPathChoosesThePngFormAndATypoIsReported) {
    if (!pngSupported()) GTEST_SKIP() << "this build has no PNG support (ZELM_WITH_PNG=OFF)";
    test::TempDir dir;
    {
        const RomImage& demo = test::demoImage();
        std::ofstream image(dir / "demo.smc", std::ios::binary);
        image.write(reinterpret_cast<const char*>(demo.data()), RomImage::size());
    }
    const std::string image = (dir / "demo.smc").string();
    // The extension picks the form whatever its case, as units.PNG shows, and the name is kept as
    // typed. For faces the path is only a pattern: face.png becomes face00.png and so on up to
    // face9C.png, numbered in hexadecimal, so 9C is 156.
    const test::BatchRun exported = test::runZelm({"run", image, "--export", "faces", (dir / "face.png").string(), "--export", "units",
                                     (dir / "units.PNG").string(), "--export", "face-bmp", (dir / "sheet.png").string()});
    EXPECT_EQ(exported.status, 0) << exported.errors;
    EXPECT_TRUE(std::filesystem::exists(dir / "face00.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "face9C.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "face.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "face.fig"));
    EXPECT_TRUE(std::filesystem::exists(dir / "units.PNG"));
    EXPECT_FALSE(std::filesystem::exists(dir / "units.dat"));
    EXPECT_TRUE(std::filesystem::exists(dir / "sheet.png"));

    // No face.png exists here; the import has to derive the numbered names from it just as the
    // export did.
    const test::BatchRun imported = test::runZelm({"run", image, "--import", "faces", (dir / "face.png").string(), "--import",
                                     "units", (dir / "units.PNG").string()});
    EXPECT_EQ(imported.status, 0) << imported.errors;
    // The message names fase00.png, the first derived file, and not the path that was typed.
    const test::BatchRun typo = test::runZelm({"run", image, "--import", "faces", (dir / "fase.png").string()});
    EXPECT_EQ(typo.status, 1);
    EXPECT_EQ(typo.errors, "fase00.pngが読み込めません（ファイルかフォルダがありません）\n");
}

// An argument starting with "/" is a path on every platform, never an option.
TEST(BatchFrontEnd, AnArgumentStartingWithASlashIsAPath) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"info", "/no such folder/demo.smc"}, {"run", "/h/demo.smc"}}) {
        // Neither file exists, so status 1 with a read error proves that the argument was taken as
        // a path; an unknown option would give 2.
        const test::BatchRun r = test::runZelm(arguments);
        EXPECT_EQ(r.status, 1) << arguments.back();
        EXPECT_EQ(r.errors, "demo.smcが読み込めません（ファイルかフォルダがありません）\n") << arguments.back();
    }
}

// A build without libpng refuses each PNG form with its message, through the
// normal error path, and writes nothing.
TEST(BatchFrontEnd, ABuildWithoutPngRefusesEveryPngForm) {
    // The counterpart of the PNG test above: a given build runs one of the two and skips the
    // other.
    if (pngSupported()) GTEST_SKIP() << "this build has PNG support";
    test::TempDir dir;
    {
        const RomImage& demo = test::demoImage();
        std::ofstream image(dir / "demo.smc", std::ios::binary);
        image.write(reinterpret_cast<const char*>(demo.data()), RomImage::size());
    }
    const std::string image = utf8FromPath(dir / "demo.smc");
    struct Case {
        const char* step;
        const char* kind;
        const char* file;
    };
    const Case cases[] = {{"--export", "faces", "face.png"},    {"--export", "units", "units.PNG"},
                          {"--export", "face-bmp", "sheet.png"}, {"--import", "faces", "face.png"},
                          {"--import", "units", "units.png"}};
    // The files to import were never created, yet the expected message is about the PNG form and
    // not about a missing file, so the form has to be refused before the file is opened.
    for (const Case& c : cases) {
        const test::BatchRun r = test::runZelm({"run", image, c.step, c.kind, utf8FromPath(dir / c.file)});
        EXPECT_EQ(r.status, 1) << c.step << ' ' << c.kind;
        EXPECT_EQ(r.errors, std::string(c.file) + "：この版はPNGの画像を扱えません（.fig、.pal、.bmpの形式を使ってください）\n")
            << c.step << ' ' << c.kind;
    }
    // Lists what is left after all five attempts. Only the image may remain, so even an empty or
    // partly written output would fail the comparison.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(utf8FromPath(entry.path().filename()));
    EXPECT_EQ(left, std::vector<std::string>{"demo.smc"});
}

}  // namespace
}  // namespace zelm
