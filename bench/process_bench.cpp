// Whole-process timing of the batch front end, each case next to the floor it
// is measured against: `cp` of the image for a load or save, a durable copy of
// the same files (`cp` of them, then one `sync -f` of their folder) for an
// export of many files, the Shift-JIS form for the UTF-8 one, the `.fig` form
// for PNG, the saved image for its patch. Each round runs every floor and case
// once, side by side, so that load changes on a shared machine reach both
// alike; the medians and their ratios are printed.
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

using Command = std::vector<std::string>;

// A case and its floor, each one or more commands whose times add up.
struct Case {
    const char* title;
    std::vector<Command> commands;
    const char* floorTitle;
    std::vector<Command> floor;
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

// Adds five characters at the start of each of the first 300 messages of a
// message file: every message after them moves in a save.
constexpr const char* kAddToMessages = R"(
import re, sys
data = open(sys.argv[1], 'rb').read()
added = 'かきくけこ'.encode('cp932')
count = [0]
def add(m):
    count[0] += 1
    return m.group(0) + added if count[0] <= 300 else m.group(0)
open(sys.argv[2], 'wb').write(re.sub(rb'##No\.[0-9A-F]{2} [0-9A-F]{2}\n', add, data))
)";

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
    const std::string out = in("out"), copies = in("copies"), faces = in("faces"), events = in("events");
    for (const std::string& made : {out, copies, faces, events}) fs::create_directory(made);
    bool ready = runOrComplain({zelm, "sample", image}) &&
                 runOrComplain({zelm, "run", image, "--export", "names", in("names.txt"), "--export", "texts",
                                in("texts.txt"), "--export", "faces", in("faces.fig"), "--export", "units",
                                in("units.fig"), "--encoding", "utf-8", "--export", "names", in("names8.txt"),
                                "--export", "texts", in("texts8.txt")}) &&
                 runOrComplain({zelm, "run", image, "--export", "faces", faces + "/faces.fig", "--export", "events",
                                events + "/event.bin"}) &&
                 runOrComplain({"python3", "-c", kAddToMessages, in("texts.txt"), in("edited.txt")});
    // A durable copy of every file of `folder` into copies/.
    const auto durableCopy = [&](const std::string& from) {
        Command copy = {"cp"};
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(from)) names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        copy.insert(copy.end(), names.begin(), names.end());
        copy.push_back(copies);
        return std::vector<Command>{copy, {"sync", "-f", copies}};
    };
    const auto zelmRun = [&](std::vector<std::string> steps) {
        Command command = {zelm, "run", image};
        command.insert(command.end(), steps.begin(), steps.end());
        return std::vector<Command>{command};
    };
    const std::vector<Command> copyImage = {{"cp", image, in("copy.smc")}};
    const std::vector<Case> cases = {
        {"load", zelmRun({}), "cp of the image", copyImage},
        {"load + save", zelmRun({"--save", in("saved.smc")}), "cp of the image", copyImage},
        {"re-import all + save",
         zelmRun({"--import", "names", in("names.txt"), "--import", "texts", in("texts.txt"), "--import", "faces",
                  in("faces.fig"), "--import", "units", in("units.fig"), "--save", in("saved.smc")}),
         "cp of the image", copyImage},
        {"export faces (159 files)", zelmRun({"--export", "faces", out + "/faces.fig"}), "durable cp of them",
         durableCopy(faces)},
        {"export events (426 files)", zelmRun({"--export", "events", out + "/event.bin"}), "durable cp of them",
         durableCopy(events)},
        {"export names+texts UTF-8",
         zelmRun({"--encoding", "utf-8", "--export", "names", in("n8.txt"), "--export", "texts", in("t8.txt")}),
         "the same in Shift-JIS", zelmRun({"--export", "names", in("n.txt"), "--export", "texts", in("t.txt")})},
        {"import names+texts UTF-8", zelmRun({"--import", "names", in("names8.txt"), "--import", "texts", in("texts8.txt")}),
         "the same in Shift-JIS", zelmRun({"--import", "names", in("names.txt"), "--import", "texts", in("texts.txt")})},
        {"export faces as PNG", zelmRun({"--export", "faces", out + "/faces.png"}), "the same as .fig",
         zelmRun({"--export", "faces", out + "/faces.fig"})},
        {"export units as PNG", zelmRun({"--export", "units", out + "/units.png"}), "the same as .fig",
         zelmRun({"--export", "units", out + "/units.fig"})},
        {"300 texts + patch", zelmRun({"--import", "texts", in("edited.txt"), "--save-patch", in("edited.bps")}),
         "the same + save", zelmRun({"--import", "texts", in("edited.txt"), "--save", in("edited.smc")})},
    };

    // Runs the commands one after the other; their total time, negative on a failure.
    const auto timeAll = [&](const std::vector<Command>& commands) {
        settle();
        double total = 0;
        for (const Command& command : commands) {
            const double took = timedRun(command);
            if (took < 0) {
                runOrComplain(command);
                return -1.0;
            }
            total += took;
        }
        return total;
    };
    std::vector<std::vector<double>> floorTimes(cases.size()), caseTimes(cases.size());
    for (int round = 0; ready && round < runs; ++round) {
        for (std::size_t c = 0; ready && c < cases.size(); ++c) {
            const double floorTime = timeAll(cases[c].floor);
            const double caseTime = floorTime < 0 ? -1 : timeAll(cases[c].commands);
            ready = floorTime >= 0 && caseTime >= 0;
            floorTimes[c].push_back(floorTime);
            caseTimes[c].push_back(caseTime);
        }
    }
    close(folderDescriptor);
    fs::remove_all(folder);
    if (!ready) return 1;

    std::printf("whole process, medians of %d runs (ms)%s\n", runs, settles ? "" : ", unsettled");
    std::printf("  %-27s %8s   %-22s %8s  %6s\n", "case", "ms", "measured against", "ms", "ratio");
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const double caseMedian = median(caseTimes[c]);
        const double floorMedian = median(floorTimes[c]);
        std::printf("  %-27s %8.2f   %-22s %8.2f  %5.2fx\n", cases[c].title, caseMedian, cases[c].floorTitle,
                    floorMedian, caseMedian / floorMedian);
    }
    return 0;
}
