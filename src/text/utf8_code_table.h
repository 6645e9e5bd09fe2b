#pragma once
// One character at a time between UTF-8 and CP932 for the exchange files,
// through tables indexed by code point and by CP932 code: each entry is
// worked out the first time a file uses it, so a conversion costs an index
// and a few bytes of copying.
//
// A Unicode point that several CP932 codes share (the NEC and IBM duplicates)
// becomes the code that stands first in the character tables; a point with no
// CP932 form becomes FF FF, which no table holds.

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "text/char_code_index.h"

namespace zelm {

class Utf8CodeTable {
public:
    // `index` is of the tables whose order decides between shared codes; it
    // must outlive the table.
    explicit Utf8CodeTable(const CharCodeIndex& index);

    // The CP932 bytes of Unicode point `point` (one or two bytes).
    std::string_view cp932Of(std::uint32_t point) {
        if (point < byPoint_.size() && byPoint_[point].length != 0) {
            return {byPoint_[point].bytes.data(), byPoint_[point].length};
        }
        return workedOutCp932(point);
    }

    // The UTF-8 of one CP932 character (one byte from 0x80 on, or a lead byte
    // and the next), when reading that UTF-8 back gives the same bytes.
    std::optional<std::string_view> exactUtf8Of(std::string_view character) {
        const std::uint32_t code = character.size() == 2
                                       ? static_cast<std::uint32_t>(static_cast<std::uint8_t>(character[0])) << 8 |
                                             static_cast<std::uint8_t>(character[1])
                                       : static_cast<std::uint8_t>(character[0]);
        Utf8Form& form = byCode_[code];
        if (form.length == 0) form = workOutUtf8(code);
        if (form.length == kNoForm) return std::nullopt;
        return std::string_view{form.bytes.data(), form.length};
    }

    // The same form written at `to`, which has room for four bytes: its
    // length, or 0 where the character has none. `code` is a one-byte code
    // as itself, a two-byte one as lead * 256 + trail.
    std::size_t writeExactUtf8(std::uint32_t code, char* to) {
        Utf8Form& form = byCode_[code];
        if (form.length == 0) form = workOutUtf8(code);
        if (form.length == kNoForm) return 0;
        std::memcpy(to, form.bytes.data(), form.bytes.size());
        return form.length;
    }

private:
    struct Cp932Form {
        std::uint8_t length = 0;  // 0: not worked out yet
        std::array<char, 2> bytes{};
    };
    struct Utf8Form {
        std::uint8_t length = 0;  // 0: not worked out yet; kNoForm: none
        std::array<char, 4> bytes{};
    };
    static constexpr std::uint8_t kNoForm = 0xFF;

    Cp932Form workOutCp932(std::uint32_t point) const;
    std::string_view workedOutCp932(std::uint32_t point);
    Utf8Form workOutUtf8(std::uint32_t code);

    const CharCodeIndex& index_;
    std::vector<Cp932Form> byPoint_;  // the Basic Multilingual Plane, where every CP932 character is
    std::vector<Utf8Form> byCode_;    // a one-byte code as itself, a two-byte one as lead * 256 + trail
    // {point, code} of every point that several two-byte codes share, by point, then code.
    const std::vector<std::pair<std::uint32_t, std::uint16_t>>& shared_;
};

}  // namespace zelm
