// Whole-process timing of the batch front end next to `cp` of the same image:
// the floor that any program reading and writing a 4 MB file pays. Each round
// runs `cp` and then every case once, so that load changes on a shared machine
// reach both sides alike; the medians and their ratios are printed.
//
// Before each timed run, and outside its time, the folder's file system is
// synced: every run starts with nothing of an earlier one waiting to be
// written. Otherwise a run pays for what the one before it left behind; ext4,
// for one, starts writing `cp`'s copy when `cp` closes the file it truncated,
// and the save's flush that follows waits for those 4 MB as well.
// --unsettled leaves the sync out, to compare.
//
//   zelm_process_bench [--runs N] [--zelm PATH] [--unsettled]
//
// The default executable is the zelm of this build. Everything runs in a
// fresh temporary folder that is removed afterwards.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* title;
    std::vector<std::string> arguments;  // after the executable
};

// Runs the command with its output thrown away; returns the wall time in
// milliseconds, or a negative number when it failed.
double timedRun(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool runOrComplain(const std::vector<std::string>& command) {
    if (timedRun(command) >= 0) return true;
    std::string line;
    for (const std::string& argument : command) line += argument + " ";
    std::fprintf(stderr, "process_bench: failed: %s\n", line.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 31;
    bool settles = true;
    std::string zelm = ZELM_EXECUTABLE;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--zelm" && i + 1 < argc) {
            zelm = argv[++i];
        } else if (argument == "--unsettled") {
            settles = false;
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--zelm PATH] [--unsettled]\n", argv[0]);
            return 2;
        }
    }
    zelm = fs::absolute(zelm).string();

    std::string folderTemplate = (fs::temp_directory_path() / "zelm-process-bench-XXXXXX").string();
    if (mkdtemp(folderTemplate.data()) == nullptr) {
        std::perror("process_bench: mkdtemp");
        return 1;
    }
    const fs::path folder = folderTemplate;
    const auto in = [&](const char* name) { return (folder / name).string(); };
    const int folderDescriptor = open(folderTemplate.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0) {
        std::perror("process_bench: open the folder");
        fs::remove_all(folder);
        return 1;
    }
    const auto settle = [&] {
        if (settles) syncfs(folderDescriptor);
    };

    const std::string image = in("demo.smc");
    bool ready = runOrComplain({zelm, "sample", image}) &&
                 runOrComplain({zelm, "run", image, "--export", "names", in("names.txt"), "--export", "texts",
                                in("texts.txt"), "--export", "faces", in("faces.fig"), "--export", "units",
                                in("units.fig")});
    const std::vector<std::string> floor = {"cp", image, in("copy.smc")};
    const std::vector<Case> cases = {
        {"load", {"run", image}},
        {"load + save", {"run", image, "--save", in("saved.smc")}},
        {"re-import all + save",
         {"run", image, "--import", "names", in("names.txt"), "--import", "texts", in("texts.txt"), "--import",
          "faces", in("faces.fig"), "--import", "units", in("units.fig"), "--save", in("saved.smc")}},
    };

    std::vector<double> floorTimes;
    std::vector<std::vector<double>> caseTimes(cases.size());
    for (int round = 0; ready && round < runs; ++round) {
        settle();
        const double copied = timedRun(floor);
        if (copied < 0) ready = runOrComplain(floor);
        floorTimes.push_back(copied);
        for (std::size_t c = 0; ready && c < cases.size(); ++c) {
            std::vector<std::string> command = {zelm};
            command.insert(command.end(), cases[c].arguments.begin(), cases[c].arguments.end());
            settle();
            const double took = timedRun(command);
            if (took < 0) ready = runOrComplain(command);
            caseTimes[c].push_back(took);
        }
    }
    close(folderDescriptor);
    fs::remove_all(folder);
    if (!ready) return 1;

    const double floorMedian = median(floorTimes);
    std::printf("whole process, medians of %d runs (ms)%s\n", runs, settles ? "" : ", unsettled");
    std::printf("  %-22s %9.2f\n", "cp of the image", floorMedian);
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const double caseMedian = median(caseTimes[c]);
        std::printf("  %-22s %9.2f  %6.2fx cp\n", cases[c].title, caseMedian, caseMedian / floorMedian);
    }
    return 0;
}
