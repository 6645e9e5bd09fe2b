/*
 * Makes random names, messages and a phrase dictionary in which the CP932 text and the stored
 * codes of a piece are built side by side. The constructor sorts the characters of the tables into
 * pools; the other methods draw from the pools by percentage and append what they drew, so both
 * halves grow in the same order. makeDictionary also fills the phrase pool that message draws
 * from, and until it has run messages consist of single characters and codes. Results depend on
 * the order of draws from the SampleRandom passed in, so one added or moved draw shifts what
 * follows.
 */
#include "sample/sample_text.h"

#include <algorithm>
#include <array>

#include "base/cp932.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

constexpr std::uint8_t kLineBreakCode = 0x16;
constexpr std::uint8_t kSpaceCode = 0x20;
// Name numbers therefore end at 2509, or 9CD in hexadecimal, whose high part 9 fits the low four
// bits of a name reference's first byte.
constexpr int kNameCountLimit = 2510;
// A message's display text stays well inside the 4096-byte working buffer.
constexpr std::size_t kMessageDisplayBudget = 3000;

struct NamedCode {
    const char* word;  // UTF-8, with its parentheses
    std::uint8_t first;
    std::uint8_t second;
};
constexpr std::array<NamedCode, 5> kNamedCodes = {{
    {"(主人公)", 0x18, 0x0D},
    {"(騎士団)", 0x18, 0x0E},
    {"(冷や汗)", 0x01, 0x0E},
    {"(ハート)", 0x01, 0x13},
    {"(旗)", 0x01, 0x1E},
}};
// 16 is not in this list, because message shows that code as a real line break and not as !16!.
constexpr std::array<std::uint8_t, 4> kOneByteControls = {0x11, 0x12, 0x13, 0x15};
constexpr std::array<std::uint8_t, 6> kTwoByteControls = {0x14, 0x1A, 0x1B, 0x1C, 0x1D, 0x18};

// 81 40 is the full-width space in CP932. Table entries holding it are passed over; fullWidthSpace
// supplies that character with its one-byte code.
bool isBlank(std::uint8_t first, std::uint8_t second) { return first == 0x81 && second == 0x40; }

SampleText fullWidthSpace() { return SampleText{cp932FromUtf8("　"), {kSpaceCode}}; }

}  // namespace

SampleTextMaker::SampleTextMaker(const CharTables& tables) : tables_(tables) {
    const CharCodeIndex characters(tables_);
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 10}) {
        for (int entry = 0; entry < 256; ++entry) {
            const auto s = static_cast<std::uint8_t>(slot);
            const auto e = static_cast<std::uint8_t>(entry);
            const CharTable& table = tables_.slots[s];
            const std::uint8_t first = table[static_cast<std::size_t>(2 * entry)];
            const std::uint8_t second = table[static_cast<std::size_t>(2 * entry + 1)];
            if (isBlank(first, second) || first < 0x81) continue;  // fillers, the line break
            // In slot 0 the entry number is itself the stored code. Taking entry 18 or F1 as a
            // character would give a code that this file writes as a control or a name reference,
            // so 10 and 21 to EF are the ones admitted.
            if (slot == 0 && entry != 0x10 && (entry < 0x21 || entry > 0xEF)) continue;
            // Only the place the encoders find first: the codes then come back as meant.
            const std::optional<CharCode> found = characters.find(first, second);
            if (!found) continue;
            // Slot 0 characters are stored as one byte, the others as slot and entry. When a
            // character stands in both slot 1 and slot 3, at most one of the two places passes, so
            // it is not pooled twice.
            const bool here = slot == 0 ? found->length == 1 && found->bytes[0] == e
                                        : found->length == 2 && found->bytes[0] == s && found->bytes[1] == e;
            if (!here) continue;
            SampleText text = character(s, e);
            if (slot == 10) {
                slotTenOnly_.push_back(text);
            } else if (slot != 0) {
                kanji_.push_back(text);
            } else if (entry >= 0x21 && entry <= 0x70) {
                hiragana_.push_back(text);
            } else if (entry >= 0x71 && entry <= 0xC1) {
                katakana_.push_back(text);
            } else {
                signs_.push_back(text);
            }
        }
    }
}

SampleText SampleTextMaker::character(std::uint8_t slot, std::uint8_t entry) const {
    // An entry takes two bytes of the table: entry 21 (33 in decimal) is read from bytes 66 and
    // 67.
    const CharTable& table = tables_.slots[slot];
    SampleText text;
    text.display = {static_cast<char>(table[2u * entry]), static_cast<char>(table[2u * entry + 1])};
    if (slot == 0) {
        text.codes = {entry};
    } else {
        text.codes = {slot, entry};
    }
    return text;
}

SampleText SampleTextMaker::pick(SampleRandom& random, const std::vector<SampleText>& pool) const {
    // The pool must hold at least one text, since below(0) gives 0 and that would still be used as
    // an index.
    return pool[static_cast<std::size_t>(random.below(static_cast<int>(pool.size())))];
}

SampleText SampleTextMaker::katakanaWord(SampleRandom& random, int length) const {
    SampleText word;
    for (int k = 0; k < length; ++k) word.append(pick(random, katakana_));
    return word;
}

SampleText SampleTextMaker::control(SampleRandom& random) const {
    SampleText text;
    if (random.chance(50)) {
        // The bounds 4 here and 6 below are the lengths of the two code arrays and have to change
        // with them.
        const std::uint8_t code = kOneByteControls[static_cast<std::size_t>(random.below(4))];
        text.display = formatText("!%02X!", code);
        text.codes = {code};
    } else {
        const std::uint8_t code = kTwoByteControls[static_cast<std::size_t>(random.below(6))];
        std::uint8_t argument = random.byte();
        if (code == 0x18 && (argument == 0x0D || argument == 0x0E)) argument = 0x05;  // those are named codes
        text.display = formatText("?%02X %02X?", code, argument);
        text.codes = {code, argument};
    }
    return text;
}

SampleText SampleTextMaker::namedCode(SampleRandom& random) const {
    const NamedCode& named = kNamedCodes[static_cast<std::size_t>(random.below(static_cast<int>(kNamedCodes.size())))];
    return SampleText{cp932FromUtf8(named.word), {named.first, named.second}};
}

std::vector<std::uint8_t> SampleTextMaker::makeDictionary(SampleRandom& random, std::size_t size) {
    std::vector<std::uint8_t> bytes;
    phrases_.clear();
    while (bytes.size() < size) {
        SampleText phrase;
        const int length = random.between(2, 6);
        for (int k = 0; k < length; ++k) {
            const int kind = random.below(100);
            phrase.append(pick(random, kind < 50 ? hiragana_ : kind < 75 ? katakana_ : kind < 95 ? kanji_ : signs_));
        }
        // The codes go in before the phrase is moved away. With a size of 100, a phrase ending at
        // byte 99 is kept for messages; one ending at 100 or beyond fills the dictionary but is
        // not offered.
        bytes.insert(bytes.end(), phrase.codes.begin(), phrase.codes.end());
        // The window's last byte never takes part in a match.
        if (bytes.size() < size) phrases_.push_back(std::move(phrase));
    }
    // Cuts the overhang of the last phrase, which may split a two-byte code; that phrase is not in
    // phrases_.
    bytes.resize(size);
    return bytes;
}

SampleText SampleTextMaker::name(SampleRandom& random) const {
    SampleText text;
    const int kind = random.below(100);
    if (kind < 2) return text;  // an empty name
    if (kind < 50) {
        text = katakanaWord(random, random.between(2, 5));
    } else if (kind < 72) {
        const int length = random.between(1, 3);
        for (int k = 0; k < length; ++k) text.append(pick(random, kanji_));
        if (random.chance(40)) text.append(pick(random, hiragana_));
    } else if (kind < 84) {
        const int length = random.between(2, 5);
        for (int k = 0; k < length; ++k) text.append(pick(random, hiragana_));
    } else if (kind < 90) {
        text = katakanaWord(random, random.between(1, 3));
        text.append(fullWidthSpace());
        text.append(katakanaWord(random, random.between(1, 3)));
    } else if (kind < 94) {
        text = namedCode(random);
        if (random.chance(50)) text.append(pick(random, hiragana_));
    } else if (kind < 97) {
        text = control(random);
        text.append(katakanaWord(random, random.between(1, 3)));
    } else {
        text = pick(random, slotTenOnly_);
        text.append(pick(random, kanji_));
    }
    // Applies to whatever kind was made above; the empty name has already returned and stays
    // empty.
    if (random.chance(5)) text.append(pick(random, signs_));
    return text;
}

SampleText SampleTextMaker::message(SampleRandom& random, std::span<const SampleText> names) const {
    SampleText text;
    const int shape = random.below(100);
    if (shape < 2) return text;  // an empty message
    const int tokens = shape < 90 ? random.between(4, 32) : random.between(32, 120);
    // The budget is tested before a token is added, so the text can pass 3000 bytes by the length
    // of one token.
    for (int t = 0; t < tokens && text.display.size() < kMessageDisplayBudget; ++t) {
        const int kind = random.below(100);
        // With no phrases the draw falls through to the kana branch below. In the same way, a draw
        // for a name reference becomes a slot 10 character when there are no names.
        if (kind < 55 && !phrases_.empty()) {
            text.append(pick(random, phrases_));
        } else if (kind < 70) {
            text.append(pick(random, random.chance(60) ? hiragana_ : katakana_));
        } else if (kind < 78) {
            text.append(pick(random, kanji_));
        } else if (kind < 82) {
            text.append(pick(random, signs_));
        } else if (kind < 87) {
            text.append(SampleText{"\r\n", {kLineBreakCode}});
        } else if (kind < 92) {
            text.append(control(random));
        } else if (kind < 94) {
            text.append(namedCode(random));
        } else if (kind < 97 && !names.empty()) {
            // Number 291 is 123 in hexadecimal: the codes are F1 23 and the display is "[F1 23:("
            // followed by the name and ")]". The name's own codes are not stored, so a long name
            // lengthens the display alone.
            const int number = random.below(std::min(kNameCountLimit, static_cast<int>(names.size())));
            const auto first = static_cast<std::uint8_t>(0xF0 | number >> 8);
            const auto second = static_cast<std::uint8_t>(number & 0xFF);
            text.append(SampleText{formatText("[F%X %02X:(", number >> 8, second) +
                                       names[static_cast<std::size_t>(number)].display + ")]",
                                   {first, second}});
        } else if (kind < 98) {
            text.append(pick(random, slotTenOnly_));
        } else {
            text.append(fullWidthSpace());
        }
    }
    return text;
}

}  // namespace zelm
