#pragma once
// Finding a character's code: the place in the character tables whose two
// bytes are the character. The encoders ask for every character they read, so
// the index answers in constant time; it is built from one state of the
// tables and a change of them (the added characters of slot 8) needs a new
// one.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/char_tables.h"

namespace zelm {

// The code of one character: a single byte (slot 0) or slot and entry.
struct CharCode {
    std::array<std::uint8_t, 2> bytes{};
    int length = 0;  // 1 or 2
};

// The first place in the tables (slot 0 to 10, entry 0x00 to 0xFF) whose two
// bytes are `first` and `second`, or nothing: the search the index stands in
// for. The encoders turn the full-width space into 0x20 before they ask.
std::optional<CharCode> findCharCode(const CharTables& tables, std::uint8_t first, std::uint8_t second);

class CharCodeIndex {
public:
    explicit CharCodeIndex(const CharTables& tables);

    // findCharCode over the tables the index was built from: the same answer.
    std::optional<CharCode> find(std::uint8_t first, std::uint8_t second) const {
        const int place = placeOf(first, second);
        if (place < 0) return std::nullopt;
        CharCode code;
        if (place < 256) {
            code.bytes = {static_cast<std::uint8_t>(place), 0};
            code.length = 1;
        } else {
            code.bytes = {static_cast<std::uint8_t>(place >> 8), static_cast<std::uint8_t>(place & 0xFF)};
            code.length = 2;
        }
        return code;
    }

    // The same as a number, slot * 256 + entry, or -1: what the encoders ask
    // for every character they read.
    int placeOf(std::uint8_t first, std::uint8_t second) const {
        const std::uint16_t page = pageOf_[first];
        if (page == 0) return -1;
        const std::uint16_t place = pages_[page - 1u][second];
        return place == kNoPlace ? -1 : place;
    }

private:
    static constexpr std::uint16_t kNoPlace = 0xFFFF;
    using Page = std::array<std::uint16_t, 256>;  // by second byte: slot * 256 + entry, or kNoPlace

    // By first byte: 1 + the number of its page, or 0 when no character starts with it.
    std::array<std::uint16_t, 256> pageOf_{};
    std::vector<Page> pages_;
};

}  // namespace zelm
