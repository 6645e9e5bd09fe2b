#pragma once
// The steps of the desktop's start, for measuring it from outside: with
// ZELM_START_TRACE set (to anything but empty), each step writes the line
// "zelm-start STEP MS" to the standard error, MS being the monotonic clock in
// milliseconds, which a parent process reads on the same clock
// (bench/view_start_bench.cpp). Unset, nothing is written.

namespace zelm {

void traceStartStep(const char* step);

}  // namespace zelm
