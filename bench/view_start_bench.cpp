// The whole start of `zelm view demo.smc`, as a user waits for it: from the
// moment the process is started until the viewer's first picture is on the
// screen, alone and beside an original (`--original`), under each platform
// asked for (the offscreen one, and xcb where a display is set: under
// `xvfb-run` that is what a person sees). Each run has ZELM_START_TRACE set,
// reads the steps the processes write and ends the viewer once it is shown;
// each round runs every case once, side by side, so that load changes on a
// shared machine reach all of them alike. Printed are the medians of the
// whole start and of each step, as the time from the start and the step's
// own share.
//
//   zelm_view_start_bench [--runs N] [--zelm PATH]... [--platform NAME]...
//
// The default executable is the zelm of this build; several --zelm compare
// builds, each round running all of them. Without --platform it measures
// offscreen, and xcb too when DISPLAY is set. Everything runs in a fresh
// temporary folder that is removed afterwards.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using Command = std::vector<std::string>;

// One run's steps in the order they came, each as milliseconds since the
// process was started.
struct StepTime {
    std::string step;
    double sinceStart = 0;
};
using Trace = std::vector<StepTime>;

struct Case {
    std::string title;
    std::string platform;
    Command command;
    std::vector<Trace> runs;
};

double now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<std::string> environmentFor(const std::string& platform) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (text.starts_with("QT_QPA_PLATFORM=") || text.starts_with("ZELM_START_TRACE=") ||
            text.starts_with("ZELM_SCREENSHOT="))
            continue;
        variables.push_back(text);
    }
    variables.push_back("QT_QPA_PLATFORM=" + platform);
    variables.push_back("ZELM_START_TRACE=1");
    return variables;
}

// Starts the command, reads its trace until the window is shown, then ends
// it, and waits a little outside the time: the display server tears the
// window down after the process has gone, and the next start would wait for
// that. nullopt (with the reason printed) when it ends or falls silent first.
std::optional<Trace> tracedRun(const Command& command, const std::string& platform) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables = environmentFor(platform);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    pid_t child = 0;
    const double start = now();
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        std::fprintf(stderr, "view_start_bench: cannot start %s\n", argv[0]);
        return std::nullopt;
    }
    Trace trace;
    std::string pending;
    bool shown = false;
    while (!shown) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (poll(&readable, 1, 30000) <= 0) break;
        char buffer[4096];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; !shown && (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            char step[64];
            double at = 0;
            if (std::sscanf(line.c_str(), "zelm-start %63s %lf", step, &at) != 2) continue;
            trace.push_back({step, at - start});
            shown = trace.back().step == "shown";
        }
    }
    close(pipeEnds[0]);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    usleep(200 * 1000);
    if (!shown) {
        std::fprintf(stderr, "view_start_bench: %s under %s ended before its window was shown\n",
                     command.back().c_str(), platform.c_str());
        return std::nullopt;
    }
    return trace;
}

bool quietRun(const Command& command) {
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printCase(const Case& measured) {
    // The steps in the order of the first run; a step missing from a run
    // (none should be) is left out of that step's median.
    std::vector<std::string> steps;
    for (const StepTime& time : measured.runs.front()) steps.push_back(time.step);
    std::printf("%s, %s: shown after %.1f ms (median of %zu)\n", measured.title.c_str(), measured.platform.c_str(),
                median([&] {
                    std::vector<double> totals;
                    for (const Trace& run : measured.runs) totals.push_back(run.back().sinceStart);
                    return totals;
                }()),
                measured.runs.size());
    std::printf("  %-14s %10s %10s\n", "step", "at (ms)", "takes (ms)");
    std::string previous;
    for (const std::string& step : steps) {
        std::vector<double> at;
        std::vector<double> takes;
        for (const Trace& run : measured.runs) {
            double before = 0;
            for (const StepTime& time : run) {
                if (time.step == step) {
                    at.push_back(time.sinceStart);
                    takes.push_back(time.sinceStart - before);
                    break;
                }
                before = time.sinceStart;
            }
        }
        if (at.empty()) continue;
        std::printf("  %-14s %10.1f %10.1f\n", step.c_str(), median(at), median(takes));
    }
}

void printLoad(const char* when) {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    std::vector<std::string> executables;
    std::vector<std::string> platforms;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (option == "--zelm" && i + 1 < argc) {
            executables.push_back(fs::absolute(argv[++i]).string());
        } else if (option == "--platform" && i + 1 < argc) {
            platforms.emplace_back(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--zelm PATH]... [--platform NAME]...\n", argv[0]);
            return 2;
        }
    }
    if (executables.empty()) executables.emplace_back(ZELM_EXECUTABLE);
    if (platforms.empty()) {
        platforms.emplace_back("offscreen");
        if (const char* display = std::getenv("DISPLAY"); display && *display) platforms.emplace_back("xcb");
    }

    char folderTemplate[] = "/tmp/zelm-view-start-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("view_start_bench: mkdtemp");
        return 1;
    }
    const fs::path folder = folderTemplate;
    const std::string image = (folder / "demo.smc").string();
    const std::string original = (folder / "original.smc").string();
    int status = 0;
    if (!quietRun({executables.front(), "sample", image}) || !quietRun({executables.front(), "sample", original})) {
        std::fprintf(stderr, "view_start_bench: %s sample failed\n", executables.front().c_str());
        status = 1;
    }

    std::vector<Case> cases;
    for (const std::string& zelm : executables) {
        // Builds told apart by their path, when there are several.
        const std::string build = executables.size() > 1 ? zelm + ": " : "";
        for (const std::string& platform : platforms) {
            cases.push_back({build + "zelm view demo.smc", platform, {zelm, "view", image}, {}});
            cases.push_back({build + "zelm view demo.smc --original", platform,
                             {zelm, "view", image, "--original", original}, {}});
        }
    }
    printLoad("before");
    // One run of each case first, not counted: the files and libraries in
    // the page cache, as a user's second start finds them.
    for (int round = 0; status == 0 && round <= runs; ++round) {
        for (Case& measured : cases) {
            const std::optional<Trace> trace = tracedRun(measured.command, measured.platform);
            if (!trace) {
                status = 1;
                break;
            }
            if (round > 0) measured.runs.push_back(*trace);
        }
    }
    printLoad("after");
    if (status == 0) {
        for (const Case& measured : cases) printCase(measured);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return status;
}
