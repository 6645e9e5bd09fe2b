#pragma once
// Work on many items at once: each item's result depends on that item alone,
// so the results are the same whatever threads ran them and in what order.

#include <cstddef>
#include <functional>

namespace zelm {

// Calls work(i) once for every i in [0, count), on a few threads that each
// take a fixed run of consecutive items, and returns when all are done.
// `work` must touch nothing but item i's own results.
void forEachSideBySide(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace zelm
