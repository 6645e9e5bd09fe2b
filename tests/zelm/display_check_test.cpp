/*
 * Checks the decision whether a dialog can open, first as a function of three environment values
 * and then, where ZELM_EXECUTABLE is defined, by running the program itself. The second test takes
 * the display variables away, collects the error output through a pipe and compares it and the
 * exit status with the expected message in both languages.
 */
#include "platform/display_check.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/test_support.h"

namespace zelm {
namespace {

// The three texts stand for environment variables: nullptr for one that is not set, "" for one set
// to nothing. The first two rows expect the same answer for both.
struct DisplayCase {
    // May be a list parted by semicolons, and a name may carry options after a colon, as in
    // "vnc:size=800x600".
    const char* qpaPlatform;
    const char* display;
    const char* waylandDisplay;
    bool available;
};

TEST(DisplayCheck, ADisplayOrAPluginThatNeedsNoneLetsTheDialogOpen) {
    const DisplayCase cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        {nullptr, ":0", nullptr, true},
        {nullptr, nullptr, "wayland-0", true},
        {"offscreen", nullptr, nullptr, true},
        {"minimal", nullptr, nullptr, true},
        {"xcb", nullptr, "wayland-0", false},
        {"xcb", ":1", nullptr, true},
        {"wayland", ":1", nullptr, false},
        {"wayland-egl", nullptr, "wayland-1", true},
        {"wayland;xcb", ":0", nullptr, true},  // the second of the list finds its display
        {"wayland;xcb", nullptr, nullptr, false},
        {"vnc:size=800x600", nullptr, nullptr, true},
    };
    for (const DisplayCase& c : cases) {
        // A null text is shown as "-", because streaming a null char pointer is undefined.
        EXPECT_EQ(displayAvailable(c.qpaPlatform, c.display, c.waylandDisplay), c.available)
            << (c.qpaPlatform ? c.qpaPlatform : "-") << " " << (c.display ? c.display : "-") << " "
            << (c.waylandDisplay ? c.waylandDisplay : "-");
    }
}

#ifdef ZELM_EXECUTABLE
struct ProcessRun {
    int status;
    std::string errors;
};

// Runs the program with no display in the environment and `language`.
ProcessRun runWithoutDisplay(const char* language, const std::string& arguments) {
    // The order of the redirections matters: standard error goes to the pipe first, then standard
    // output is dropped. The other way round, both would be lost. The arguments are not quoted, so
    // the shell splits them at spaces.
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ZELM_LANG=") +
                                language + " '" + ZELM_EXECUTABLE + "' " + arguments + " 2>&1 >/dev/null";
    // The -1 stays if the pipe cannot be opened, and no test expects it as a status.
    ProcessRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.errors.append(buffer, n);
    // Called after reading to the end, so the program is not cut off while still writing. The
    // result is a wait status, from which WEXITSTATUS takes the exit code if the program ended
    // normally.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(DisplayCheck, WithoutADisplayTheProgramSaysSoAndPointsAtTheBatchCommands) {
    // No demo.smc is written here, so the second round also shows that the display is reported and
    // not the file.
    for (const char* arguments : {"", "demo.smc"}) {
        const ProcessRun english = runWithoutDisplay("en", arguments);
        EXPECT_EQ(english.status, 1) << english.errors;
        // The whole text is compared, so one extra line on standard error, such as a toolkit
        // warning, fails the test.
        EXPECT_EQ(english.errors,
                  "zelm: no display is available, so the dialog cannot open; use the batch commands (zelm --help "
                  "lists them), for example: zelm run IMAGE --export names names.txt\n");
        const ProcessRun japanese = runWithoutDisplay("ja", arguments);
        EXPECT_EQ(japanese.status, 1) << japanese.errors;
        EXPECT_EQ(japanese.errors,
                  "zelm: 画面が使えないためダイアログを開けません。バッチコマンドを使ってください（一覧は zelm "
                  "--help）。例: zelm run IMAGE --export names names.txt\n");
    }
}
#endif

}  // namespace
}  // namespace zelm
