// The trace of the viewer's start, which the start-up benchmark reads: each
// step once, in order, on the clock of the process that started it, and no
// word of it unless asked for.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace zelm {
namespace {

// A status of -1 means that the command could not be started or did not exit normally.
struct ProcessRun {
    int status = -1;
    std::string errors;
};

// Returns when the command has ended and gives back its standard error alone. The redirections are
// added at the end, so the command should be a single one without its own.
ProcessRun run(const std::string& command) {
    ProcessRun finished;
    FILE* pipe = ::popen((command + " 2>&1 >/dev/null").c_str(), "r");
    if (!pipe) return finished;
    char buffer[512];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) finished.errors.append(buffer, n);
    const int status = ::pclose(pipe);
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return finished;
}

// The quotes keep a path with spaces as one shell word; the path itself must hold no single quote.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

struct Step {
    std::string name;
    double at = 0;
};

// Picks the trace out of the error output and skips other lines. "zelm-start " is 11 characters
// long, so "zelm-start font 12.5" leaves "font 12.5", read as name and time.
std::vector<Step> tracedSteps(const std::string& errors) {
    std::vector<Step> steps;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("zelm-start ")) continue;
        std::istringstream words(line.substr(11));
        Step step;
        words >> step.name >> step.at;
        // Fails the test if the name or the number is missing.
        EXPECT_FALSE(words.fail()) << line;
        steps.push_back(step);
    }
    return steps;
}

TEST(ViewStart, TheTraceNamesEachStepOnceInOrderUntilTheWindowIsShown) {
    const test::TempDir folder;
    const std::string zelm = std::string("'") + ZELM_EXECUTABLE + "'";
    // The later runs open this image, so the test stops here without it.
    ASSERT_EQ(run(zelm + " sample " + quoted(folder / "demo.smc")).status, 0);
    const std::string view = zelm + " view " + quoted(folder / "demo.smc");
    const std::vector<std::string> expected = {"zelm",  "exec",  "dialog", "application", "translations",
                                               "font",  "icon",  "image",  "window",      "shown"};
    // Naming an original image as well must leave the steps and their order unchanged.
    for (const std::string& arguments : {std::string(), " --original " + quoted(folder / "demo.smc")}) {
        SCOPED_TRACE(arguments);
        // The offscreen platform lets the window be shown without a display.
        const std::string environment = "env QT_QPA_PLATFORM=offscreen ZELM_SCREENSHOT=" + quoted(folder / "shown.png");
        const ProcessRun traced = run(environment + " ZELM_START_TRACE=1 " + view + arguments);
        EXPECT_EQ(traced.status, 0) << traced.errors;
        const std::vector<Step> steps = tracedSteps(traced.errors);
        std::vector<std::string> names;
        for (const Step& step : steps) names.push_back(step.name);
        // Comparing whole lists catches a step that is missing, repeated or out of place.
        EXPECT_EQ(names, expected) << traced.errors;
        // Equal times are allowed, as two steps may fall on the same clock reading.
        for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i - 1].at, steps[i].at) << steps[i].name;

        // The variable is removed explicitly, since the test's own environment may have it set and
        // would pass it on.
        const ProcessRun quiet = run("env -u ZELM_START_TRACE " + environment + " " + view + arguments);
        EXPECT_EQ(quiet.status, 0) << quiet.errors;
        EXPECT_EQ(quiet.errors.find("zelm-start"), std::string::npos) << quiet.errors;
    }
}

}  // namespace
}  // namespace zelm
