#pragma once
// The outcome of reading a text exchange file back into the catalogue.

#include "base/status.h"

namespace zelm {

// What an import did: the items that took their new contents (all of them),
// or the failure that refused the file, carrying every fault found in it;
// then no item changed.
struct ImportOutcome {
    int itemsImported = 0;
    Status status;
};

}  // namespace zelm
