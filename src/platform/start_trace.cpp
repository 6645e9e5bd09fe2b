#include "platform/start_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace zelm {

void traceStartStep(const char* step) {
    const char* traced = std::getenv("ZELM_START_TRACE");
    if (!traced || !*traced) return;
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const double milliseconds = std::chrono::duration<double, std::milli>(since).count();
    // One write per line: the dialog's toolkit may write to the same stream.
    char line[160];
    const int length = std::snprintf(line, sizeof line, "zelm-start %s %.3f\n", step, milliseconds);
    if (length > 0) std::fwrite(line, 1, static_cast<std::size_t>(length) < sizeof line ? length : sizeof line - 1, stderr);
    std::fflush(stderr);
}

}  // namespace zelm
