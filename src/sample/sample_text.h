#pragma once
// Made-up names and messages for the demo image. Each piece of text is made as
// tokens that know their display text and the codes the game stores for them,
// so the demo image can be built with the text encoders and checked against
// what was meant.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/char_tables.h"
#include "sample/sample_random.h"

namespace zelm {

// One name or message: its display text (CP932, what the encoders read and
// the decoders give back) and the codes meant for it.
struct SampleText {
    std::string display;
    std::vector<std::uint8_t> codes;

    void append(const SampleText& more) {
        display += more.display;
        codes.insert(codes.end(), more.codes.begin(), more.codes.end());
    }
};

class SampleTextMaker {
public:
    // Takes its characters from `tables` (the built-in ones), each at the
    // place where the encoders find it first.
    explicit SampleTextMaker(const CharTables& tables);

    // The phrases that messages repeat, laid end to end as the message
    // dictionary's `size` bytes. Call once, before messages are made.
    std::vector<std::uint8_t> makeDictionary(SampleRandom& random, std::size_t size);

    SampleText name(SampleRandom& random) const;
    // A message; its name references point at `names` (their display texts
    // are shown as a message file would show them).
    SampleText message(SampleRandom& random, std::span<const SampleText> names) const;

private:
    SampleText character(std::uint8_t slot, std::uint8_t entry) const;
    SampleText pick(SampleRandom& random, const std::vector<SampleText>& pool) const;
    SampleText katakanaWord(SampleRandom& random, int length) const;
    SampleText control(SampleRandom& random) const;
    SampleText namedCode(SampleRandom& random) const;

    CharTables tables_;
    std::vector<SampleText> hiragana_;
    std::vector<SampleText> katakana_;
    std::vector<SampleText> signs_;      // digits, punctuation and the other one-byte characters
    std::vector<SampleText> kanji_;      // two-byte characters of slots 1 to 7
    std::vector<SampleText> slotTenOnly_;
    std::vector<SampleText> phrases_;    // those that lie whole in the dictionary
};

}  // namespace zelm
