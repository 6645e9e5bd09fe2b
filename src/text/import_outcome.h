#pragma once
// The outcome of reading a text exchange file back into the catalogue.

#include "base/status.h"

namespace zelm {

// How far an import got: the items that took their new contents, and the
// failure that ended it early, if any. Items before the failure stay
// imported; the failing item and the later ones keep what they held.
struct ImportOutcome {
    int itemsImported = 0;
    Status status;
};

}  // namespace zelm
