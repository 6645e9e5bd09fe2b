#pragma once
// The batch front end: `zelm run IMAGE [STEP ...]`, `zelm sample`, `zelm info`.
// A thin layer over the dispatch: each step is the press of a button.

#include <iosfwd>

namespace zelm {

// True when the arguments name a batch subcommand (or ask for help).
bool isBatchInvocation(int argc, const char* const* argv);

// How a batch run ends: with its state taken apart, or, when the process ends
// right after it, with the state's memory left to go back with the process:
// the tens of thousands of buffers of a loaded image are then not freed one
// by one. Only a program's main asks for the second.
enum class BatchEnd { FreeState, ProcessEnds };

// Runs a batch invocation. Exit status: 0 success, 1 a message was reported
// (printed to `errors` as UTF-8), 2 a usage error.
int runBatch(int argc, const char* const* argv, std::ostream& out, std::ostream& errors,
             BatchEnd end = BatchEnd::FreeState);

}  // namespace zelm
