// Runs a fuzz target over saved inputs without libFuzzer, so that every build
// of the tests (gcc too) replays the seed corpus and the inputs of earlier
// findings. A broken promise aborts as it does under the fuzzer; the run
// fails as well when a folder is missing or holds no input.
//
//   NAME_replay FOLDER...

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The inputs of a folder and its subfolders, in name order, so that every run
// replays them alike.
std::vector<fs::path> inputsOf(const fs::path& folder, std::error_code& error) {
    std::vector<fs::path> inputs;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->is_regular_file()) inputs.push_back(entry->path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

bool readWhole(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const fs::path folder = argv[i];
        std::error_code error;
        const std::vector<fs::path> inputs = inputsOf(folder, error);
        if (error || inputs.empty()) {
            std::fprintf(stderr, "%s: no inputs in %s\n", argv[0], folder.string().c_str());
            return 1;
        }
        std::vector<std::uint8_t> bytes;
        for (const fs::path& input : inputs) {
            if (!readWhole(input, bytes)) {
                std::fprintf(stderr, "%s: cannot read %s\n", argv[0], input.string().c_str());
                return 1;
            }
            // Announced first, so that the input of a failed check is named.
            std::fprintf(stderr, "%s\n", input.string().c_str());
            // The fuzzer hands an empty input over as a valid pointer too.
            static const std::uint8_t kNothing = 0;
            LLVMFuzzerTestOneInput(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
        }
        std::printf("%s: %zu inputs replayed\n", folder.string().c_str(), inputs.size());
    }
    return 0;
}
