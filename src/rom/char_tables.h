#pragma once
// Storage of the eleven character tables. Their built-in contents live with
// the text codec (text/char_table_contents.h).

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

}  // namespace zelm
