/*
 * Turns a character's two bytes into its code, either by searching the tables or through an index
 * built from them once. Both go by slot and then entry, so a character held twice gets the same
 * code from either.
 */
#include "text/char_code_index.h"

namespace zelm {
namespace {

CharCode codeAt(int slot, int entry) {
    CharCode code;
    if (slot == 0) {
        code.bytes = {static_cast<std::uint8_t>(entry), 0};
        code.length = 1;
    } else {
        // Slot 8, entry 0x21 gives the bytes 08 21; only slot 0 has one-byte codes.
        code.bytes = {static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(entry)};
        code.length = 2;
    }
    return code;
}

}  // namespace

std::optional<CharCode> findCharCode(const CharTables& tables, std::uint8_t first, std::uint8_t second) {
    for (int slot = 0; slot < kCharTableSlots; ++slot) {
        const CharTable& table = tables.slots[static_cast<std::size_t>(slot)];
        for (int entry = 0; entry < 256; ++entry) {
            if (table[static_cast<std::size_t>(2 * entry)] == first &&
                table[static_cast<std::size_t>(2 * entry + 1)] == second) {
                return codeAt(slot, entry);
            }
        }
    }
    return std::nullopt;
}

CharCodeIndex::CharCodeIndex(const CharTables& tables) {
    pages_.reserve(64);  // a table of CP932 characters starts them with a few dozen lead bytes
    // The search's order, slot then entry: the first place to claim a
    // character keeps it.
    for (int slot = 0; slot < kCharTableSlots; ++slot) {
        const CharTable& table = tables.slots[static_cast<std::size_t>(slot)];
        for (int entry = 0; entry < 256; ++entry) {
            const std::uint8_t first = table[static_cast<std::size_t>(2 * entry)];
            const std::uint8_t second = table[static_cast<std::size_t>(2 * entry + 1)];
            if (pageOf_[first] == 0) {
                Page empty;
                empty.fill(kNoPlace);
                pages_.push_back(empty);
                // The size after the push is the page's number plus one, which leaves 0 to mean no
                // page.
                pageOf_[first] = static_cast<std::uint16_t>(pages_.size());
            }
            // Taken only after the push, which may move the pages.
            std::uint16_t& place = pages_[pageOf_[first] - 1u][second];
            // The largest place, 10 * 256 + 255 = 2815, stays clear of kNoPlace.
            if (place == kNoPlace) place = static_cast<std::uint16_t>(slot * 256 + entry);
        }
    }
}

}  // namespace zelm
