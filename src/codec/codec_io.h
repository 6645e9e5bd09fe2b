#pragma once
// Pieces both codecs share: a packed-stream reader that checks every byte it
// reads against the image and the working limit, the copy of a dictionary
// reference, and the search an encoder uses (reference finder or index).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "codec/codec_error.h"
#include "codec/dictionaries.h"
#include "codec/match_finder.h"
#include "codec/match_index.h"
#include "base/rom_block.h"
#include "base/rom_image.h"

namespace zelm::codec_detail {

// Reads a packed stream from the image and hands out the bytes it consumed.
class StreamReader {
public:
    // A stream may use the bytes up to the image's end or the working limit,
    // whichever comes first; the first byte past them is the error.
    StreamReader(const RomImage& rom, std::int32_t start) : rom_(rom), start_(start) {
        const std::int64_t room = RomImage::contains(start) ? std::int64_t{kRomSize} - start : 0;
        limit_ = static_cast<std::int32_t>(std::min<std::int64_t>(room, kWorkingLimit));
        limitError_ = room < kWorkingLimit ? CodecError::StreamOutsideImage : CodecError::PackedTooLarge;
    }

    // Reads the next byte, or says why it cannot: the stream would run off the
    // image, or past the working limit.
    CodecError next(std::uint8_t& byte) {
        if (consumedCount_ >= limit_) return limitError_;
        byte = rom_.data()[start_ + consumedCount_];
        ++consumedCount_;
        return CodecError::None;
    }

    // True when the next `count` bytes can be read without reaching a limit;
    // they may then be taken without asking each time.
    bool holds(std::int32_t count) const { return limit_ - consumedCount_ >= count; }
    const std::uint8_t* here() const { return rom_.data() + start_ + consumedCount_; }
    void skip(std::int32_t count) { consumedCount_ += count; }

    std::int32_t consumedCount() const { return consumedCount_; }

    // The bytes read so far, in one buffer of their size.
    std::vector<std::uint8_t> consumed() const {
        if (consumedCount_ == 0) return {};
        const std::uint8_t* from = rom_.data() + start_;
        return {from, from + consumedCount_};
    }

private:
    const RomImage& rom_;
    std::int32_t start_;
    std::int32_t limit_ = 0;
    CodecError limitError_ = CodecError::None;
    std::int32_t consumedCount_ = 0;
};

// The unpacked bytes as a decoder writes them: room for `size` bytes and for
// the longest step a decoder may take past them, written by position.
class UnpackedWriter {
public:
    UnpackedWriter(std::int32_t size, std::int32_t longestStep)
        : size_(std::max(size, 0)), bytes_(static_cast<std::size_t>(size_ + longestStep)) {}
    // The same in `storage`, whose memory is used as it is where it has room.
    UnpackedWriter(std::int32_t size, std::int32_t longestStep, std::vector<std::uint8_t> storage)
        : size_(std::max(size, 0)), bytes_(std::move(storage)) {
        bytes_.resize(static_cast<std::size_t>(size_ + longestStep));
    }

    // True while the size is not reached: the decoder may take another step.
    bool wantsMore() const { return produced_ < size_; }

    void put(std::uint8_t byte) { bytes_[static_cast<std::size_t>(produced_++)] = byte; }

    // For a decoder's own loop: the buffer, the bytes produced so far (to be
    // set back when it is done) and the size to stop at.
    std::uint8_t* buffer() { return bytes_.data(); }
    std::int32_t produced() const { return produced_; }
    void setProduced(std::int32_t produced) { produced_ = produced; }
    std::int32_t size() const { return size_; }
    std::int32_t room() const { return static_cast<std::int32_t>(bytes_.size()); }

    // Appends `length` dictionary bytes from `dictionaryBase` + `offset`, if they lie in the image.
    CodecError putReference(const RomImage& rom, std::int32_t dictionaryBase, std::int32_t offset,
                            std::int32_t length) {
        const std::int64_t from = std::int64_t{dictionaryBase} + offset;
        if (!RomImage::contains(from, length)) return CodecError::ReferenceOutsideImage;
        const std::uint8_t* source = rom.data() + from;
        std::uint8_t* target = bytes_.data() + produced_;
        // Most references are short: a whole block is copied where both sides
        // have room for it; the bytes past `length` are written over by the
        // next steps or cut off at the end.
        if (length <= kCopyBlock && produced_ + kCopyBlock <= static_cast<std::int64_t>(bytes_.size()) &&
            RomImage::contains(from, kCopyBlock)) {
            std::memcpy(target, source, kCopyBlock);
        } else {
            for (std::int32_t k = 0; k < length; ++k) target[k] = source[k];
        }
        produced_ += length;
        return CodecError::None;
    }

    // The first `size` bytes; a last step past them is cut off.
    std::vector<std::uint8_t> take() {
        bytes_.resize(static_cast<std::size_t>(size_));
        return std::move(bytes_);
    }

private:
    static constexpr std::int32_t kCopyBlock = 16;
    std::int32_t size_;
    std::vector<std::uint8_t> bytes_;
    std::int32_t produced_ = 0;
};

// A two-byte reference whose first byte `first` is read: the length in the
// bits above `offsetBits`, plus 3, and the offset in the bits below them
// followed by the next byte of the stream.
inline CodecError copyReference(StreamReader& stream, UnpackedWriter& unpacked, const RomImage& rom,
                                std::int32_t dictionaryBase, std::uint8_t first, int offsetBits) {
    std::uint8_t second = 0;
    if (const CodecError error = stream.next(second); error != CodecError::None) return error;
    const std::int32_t length = (first >> offsetBits) + 3;
    const std::int32_t offset = ((first & ((1 << offsetBits) - 1)) << 8) + second;
    return unpacked.putReference(rom, dictionaryBase, offset, length);
}

// Gives a decoded block its two forms: the stream's bytes and the unpacked ones.
inline CodecError finishUnpacking(RomBlock& block, const StreamReader& stream, UnpackedWriter& unpacked) {
    block.packed = stream.consumed();
    block.unpacked = unpacked.take();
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
    // With an index taken beforehand (null: the reference finder); only reads it.
    DictionarySearch(const RomImage& rom, std::int32_t dictionaryBase, std::int32_t windowLength,
                     const MatchIndex* index)
        : rom_(rom), dictionaryBase_(dictionaryBase), windowLength_(windowLength), index_(index) {}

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
