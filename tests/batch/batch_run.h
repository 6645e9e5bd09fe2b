#pragma once
// Running the batch front end in the test's process, as a user types it.

#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_front_end.h"

namespace zelm::test {

struct BatchRun {
    int status;
    std::string out;
    std::string errors;  // UTF-8
};

inline BatchRun runZelm(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "zelm");
    std::vector<const char*> argv;
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    std::ostringstream out, errors;
    const int status = runBatch(static_cast<int>(argv.size()), argv.data(), out, errors);
    return {status, out.str(), errors.str()};
}

}  // namespace zelm::test
