#pragma once
// The built-in contents of the character tables, as CP932 bytes.

#include "rom/char_tables.h"

namespace zelm {

// Slot 0 to 10 as the program starts; slots 8 and 9 are all blanks.
const CharTable& builtinCharTable(int slot);

}  // namespace zelm
