#pragma once
// Pieces both codecs share: a packed-stream reader that checks every byte it
// reads against the image and the working limit, the copy of a dictionary
// reference, and the search an encoder uses (reference finder or index).

#include <cstdint>
#include <vector>

#include "codec/codec_error.h"
#include "codec/dictionaries.h"
#include "codec/match_finder.h"
#include "codec/match_index.h"
#include "base/rom_image.h"

namespace zelm::codec_detail {

// Reads a packed stream from the image, keeping every byte it consumed.
class StreamReader {
public:
    StreamReader(const RomImage& rom, std::int32_t start) : rom_(rom), start_(start) {}

    // Reads the next byte, or says why it cannot: the stream would run off the
    // image, or past the working limit.
    CodecError next(std::uint8_t& byte) {
        if (consumed_.size() >= static_cast<std::size_t>(kWorkingLimit)) return CodecError::PackedTooLarge;
        const std::int64_t at = std::int64_t{start_} + static_cast<std::int64_t>(consumed_.size());
        if (!RomImage::contains(at)) return CodecError::StreamOutsideImage;
        byte = rom_[static_cast<std::int32_t>(at)];
        consumed_.push_back(byte);
        return CodecError::None;
    }

    std::vector<std::uint8_t>& consumed() { return consumed_; }

private:
    const RomImage& rom_;
    std::int32_t start_;
    std::vector<std::uint8_t> consumed_;
};

// Appends `length` dictionary bytes from `dictionaryBase` + `offset`, if they lie in the image.
inline CodecError appendReference(const RomImage& rom, std::int32_t dictionaryBase, std::int32_t offset,
                                  std::int32_t length, std::vector<std::uint8_t>& out) {
    const std::int64_t from = std::int64_t{dictionaryBase} + offset;
    if (!RomImage::contains(from, length)) return CodecError::ReferenceOutsideImage;
    const std::uint8_t* bytes = rom.data() + from;
    out.insert(out.end(), bytes, bytes + length);
    return CodecError::None;
}

// The search of one encoding: the reference finder, or the cache's index of
// the window taken once (the image does not change while one item is packed).
class DictionarySearch {
public:
    DictionarySearch(const RomImage& rom, std::int32_t dictionaryBase, std::int32_t windowLength,
                     MatchIndexCache* cache)
        : rom_(rom),
          dictionaryBase_(dictionaryBase),
          windowLength_(windowLength),
          index_(cache != nullptr ? &cache->indexFor(rom, dictionaryBase, windowLength) : nullptr) {}

    // The length of the match for `source` (2 when none) and its offset.
    std::int32_t find(const std::uint8_t* source, std::int32_t maxLength, std::int32_t& matchOffset) const {
        std::int32_t matchLength = 2;
        if (index_ != nullptr) {
            index_->find(source, maxLength, matchOffset, matchLength);
        } else {
            findDictionaryMatch(rom_, source, dictionaryBase_, maxLength, windowLength_, matchOffset, matchLength);
        }
        return matchLength;
    }

private:
    const RomImage& rom_;
    std::int32_t dictionaryBase_;
    std::int32_t windowLength_;
    const MatchIndex* index_;
};

}  // namespace zelm::codec_detail
