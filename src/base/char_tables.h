#pragma once
// Storage of the eleven character tables and their built-in contents (CP932).

#include <array>
#include <cstdint>

namespace zelm {

inline constexpr int kCharTableSlots = 11;
inline constexpr int kCharTableBytes = 513;  // 256 two-byte CP932 characters and a zero

using CharTable = std::array<std::uint8_t, kCharTableBytes>;

struct CharTables {
    std::array<CharTable, kCharTableSlots> slots{};
    bool operator==(const CharTables&) const = default;
};

// Fills every slot from its built-in table (slots 8 and 9 from the same one).
void initCharTables(CharTables& tables);
// Sets slot 8 back to its built-in characters, as a reload does.
void resetAddedCharacters(CharTables& tables);

// Slot 0 to 10 as the program starts; slots 8 and 9 are all blanks.
const CharTable& builtinCharTable(int slot);

}  // namespace zelm
