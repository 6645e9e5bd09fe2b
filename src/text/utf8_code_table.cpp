/*
 * Works out the entries that Utf8CodeTable caches, each on its first use. From a Unicode point to
 * CP932, codes sharing the point compete by their place in the character tables, and the
 * system-independent conversion table serves where none of them has a place. From CP932 to UTF-8,
 * the result counts only if the first direction leads back to the same code, so the second
 * direction calls the first and may fill its cache too. A length of 0 marks an entry still to be
 * worked out, so every worked-out result, failures included, has another length.
 */
#include "text/utf8_code_table.h"

#include <algorithm>

#include "base/cp932.h"
#include "base/cp932_table.h"

namespace zelm {
namespace {

constexpr std::uint32_t kPlaneSize = 0x10000;

// Binary search: the table must be sorted by `from`. A key between two entries lands on the next
// higher one, hence the second test for equality.
std::optional<std::uint32_t> lookUp(std::span<const Cp932Pair> table, std::uint32_t from) {
    const auto found = std::lower_bound(table.begin(), table.end(), from,
                                        [](const Cp932Pair& pair, std::uint32_t key) { return pair.from < key; });
    if (found == table.end() || found->from != from) return std::nullopt;
    return found->to;
}

// Where a code stands first in the tables, in the order the encoders search them.
std::optional<int> firstPlace(const CharCodeIndex& index, std::uint16_t code) {
    const auto found = index.find(static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF));
    if (!found) return std::nullopt;
    // Puts one-byte and two-byte places on one scale so that they can be compared: the byte 20
    // gives 32, the bytes 01 05 give 261.
    return found->length == 1 ? found->bytes[0] : found->bytes[0] * 256 + found->bytes[1];
}

// {point, code} of every point that several two-byte codes share, by point,
// then code: the same for every table, so worked out once.
const std::vector<std::pair<std::uint32_t, std::uint16_t>>& sharedPoints() {
    static const std::vector<std::pair<std::uint32_t, std::uint16_t>> shared = [] {
        std::vector<std::pair<std::uint32_t, std::uint16_t>> twoByte;
        for (const Cp932Pair& pair : cp932Decoding()) {
            const auto lead = static_cast<std::uint8_t>(pair.from >> 8), trail = static_cast<std::uint8_t>(pair.from);
            // One-byte codes and pairs outside the lead and trail ranges are left out, so they
            // never compete for a shared point.
            if (pair.from > 0xFF && isCp932LeadByte(lead) && isCp932TrailByte(trail)) {
                twoByte.emplace_back(pair.to, static_cast<std::uint16_t>(pair.from));
            }
        }
        // Brings equal points together, which the run search below relies on, and leaves the
        // result in the order that equal_range needs later.
        std::sort(twoByte.begin(), twoByte.end());
        std::vector<std::pair<std::uint32_t, std::uint16_t>> found;
        for (std::size_t i = 0; i < twoByte.size();) {
            std::size_t end = i + 1;
            while (end < twoByte.size() && twoByte[end].first == twoByte[i].first) ++end;
            // A run of one is a point with a single code and is dropped; a run of two or more goes
            // in whole.
            if (end - i > 1) found.insert(found.end(), twoByte.begin() + static_cast<std::ptrdiff_t>(i),
                                          twoByte.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
        return found;
    }();
    return shared;
}

}  // namespace

// Both tables get their full 65536 entries here and are never resized, so the views handed out
// stay valid as long as this object lives.
Utf8CodeTable::Utf8CodeTable(const CharCodeIndex& index)
    : index_(index), byPoint_(kPlaneSize), byCode_(kPlaneSize), shared_(sharedPoints()) {}

Utf8CodeTable::Cp932Form Utf8CodeTable::workOutCp932(std::uint32_t point) const {
    // The comparison looks at the point alone, so the 0 in the key is only a filler and the range
    // holds every code of the point.
    const auto shared = std::equal_range(shared_.begin(), shared_.end(), std::pair<std::uint32_t, std::uint16_t>{point, 0},
                                         [](const auto& a, const auto& b) { return a.first < b.first; });
    std::optional<std::pair<int, std::uint16_t>> best;
    for (auto it = shared.first; it != shared.second; ++it) {
        const auto place = firstPlace(index_, it->second);
        // The lowest place wins. Codes that the tables do not hold are passed over; if that leaves
        // none, the general encoding table decides below.
        if (place && (!best || *place < best->first)) best = std::pair{*place, it->second};
    }
    std::optional<std::uint32_t> code;
    if (best) {
        code = best->second;
    } else if (const auto converted = lookUp(cp932Encoding(), point); converted && *converted != kNoBytes) {
        code = *converted;
    }
    // Length 2 also marks the failure as worked out, so the search is not repeated for this point.
    if (!code) return {2, {'\xFF', '\xFF'}};
    if (*code > 0xFF) return {2, {static_cast<char>(*code >> 8), static_cast<char>(*code & 0xFF)}};
    return {1, {static_cast<char>(*code), 0}};
}

std::string_view Utf8CodeTable::workedOutCp932(std::uint32_t point) {
    if (point >= kPlaneSize) return "\xFF\xFF";  // CP932 has nothing past the first plane
    Cp932Form& form = byPoint_[point];
    if (form.length == 0) form = workOutCp932(point);
    return {form.bytes.data(), form.length};
}

Utf8CodeTable::Utf8Form Utf8CodeTable::workOutUtf8(std::uint32_t code) {
    Utf8Form none;
    none.length = kNoForm;
    // A lead byte never stands for a character alone: a pair that is no
    // character has no UTF-8 form.
    const auto point = lookUp(cp932Decoding(), code);
    if (!point) return none;
    // The way back must give the same code. If two codes share a point, cp932Of returns just one
    // of them, so the other gets no UTF-8 form and its caller has to write it differently.
    const std::string_view back = cp932Of(*point);
    const bool same = code > 0xFF ? back.size() == 2 && static_cast<std::uint8_t>(back[0]) == code >> 8 &&
                                        static_cast<std::uint8_t>(back[1]) == (code & 0xFF)
                                  : back.size() == 1 && static_cast<std::uint8_t>(back[0]) == code;
    if (!same) return none;
    Utf8Form form;
    const auto put = [&form](std::uint32_t byte) { form.bytes[form.length++] = static_cast<char>(byte); };
    const std::uint32_t p = *point;
    if (p < 0x80) {
        put(p);
    } else if (p < 0x800) {
        put(0xC0 | p >> 6);
        put(0x80 | (p & 0x3F));
    } else if (p < 0x10000) {
        // U+3042 shows the split: the top four bits give E3, the middle six 81 and the low six 82.
        // Shifts bind tighter than & and |, so no further parentheses are needed.
        put(0xE0 | p >> 12);
        put(0x80 | (p >> 6 & 0x3F));
        put(0x80 | (p & 0x3F));
    } else {
        put(0xF0 | p >> 18);
        put(0x80 | (p >> 12 & 0x3F));
        put(0x80 | (p >> 6 & 0x3F));
        put(0x80 | (p & 0x3F));
    }
    return form;
}

}  // namespace zelm
