#include "patch/ips_patch.h"

#include <algorithm>

#include "base/cp932.h"
#include "base/messages.h"

namespace zelm {

Message ipsErrorMessage(IpsError error) {
    switch (error) {
        case IpsError::None:
            return Message(MessageId::CodecNoError);
        case IpsError::NotIps:
            return Message(MessageId::IpsNotIps);
        case IpsError::EndsEarly:
            return Message(MessageId::IpsCutShort);
        case IpsError::RecordOutsideImage:
            return Message(MessageId::IpsTargetOutside);
    }
    return Message(MessageId::CodecNoError);
}

namespace {

class PatchReader {
public:
    explicit PatchReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool has(std::size_t count) const { return bytes_.size() - position_ >= count; }
    std::size_t position() const { return position_; }
    void skip(std::size_t count) { position_ += count; }
    // Big-endian; the caller has checked with has().
    std::int32_t bigEndian(std::size_t count) {
        std::int32_t value = 0;
        for (std::size_t i = 0; i < count; ++i) value = value * 256 + bytes_[position_++];
        return value;
    }
    std::span<const std::uint8_t> take(std::size_t count) {
        auto part = bytes_.subspan(position_, count);
        position_ += count;
        return part;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace

IpsParseResult parseIpsPatch(std::span<const std::uint8_t> bytes) {
    IpsParseResult result;
    PatchReader reader(bytes);
    auto endsEarly = [&] {
        result.error = IpsError::EndsEarly;
        result.where = static_cast<std::int64_t>(bytes.size());
        result.patch.records.clear();
        return result;
    };
    static constexpr std::uint8_t kHeader[kIpsHeaderBytes] = {'P', 'A', 'T', 'C', 'H'};
    if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), kIpsHeaderBytes)),
                    kHeader)) {
        result.error = IpsError::NotIps;
        return result;
    }
    if (!reader.has(kIpsHeaderBytes)) return endsEarly();
    reader.skip(kIpsHeaderBytes);
    while (true) {
        if (!reader.has(3)) return endsEarly();
        IpsRecord record;
        record.offset = reader.bigEndian(3);
        if (record.offset == kIpsEndMarker) break;
        if (!reader.has(2)) return endsEarly();
        const std::int32_t length = reader.bigEndian(2);
        if (length == 0) {
            if (!reader.has(3)) return endsEarly();
            record.run = true;
            record.runLength = reader.bigEndian(2);
            record.runValue = static_cast<std::uint8_t>(reader.bigEndian(1));
        } else {
            if (!reader.has(static_cast<std::size_t>(length))) return endsEarly();
            auto data = reader.take(static_cast<std::size_t>(length));
            record.data.assign(data.begin(), data.end());
        }
        if (!RomImage::contains(record.offset, record.length())) {
            result.error = IpsError::RecordOutsideImage;
            result.where = record.offset;
            result.length = record.length();
            result.patch.records.clear();
            return result;
        }
        result.patch.records.push_back(std::move(record));
    }
    return result;
}

void applyIpsRecords(const IpsPatch& patch, RomImage& rom) {
    for (const IpsRecord& record : patch.records) {
        if (!RomImage::contains(record.offset, record.length())) continue;  // never from parseIpsPatch
        std::uint8_t* target = rom.data() + record.offset;
        if (record.run) {
            std::fill_n(target, record.runLength, record.runValue);
        } else {
            std::copy(record.data.begin(), record.data.end(), target);
        }
    }
}

namespace {

constexpr std::size_t kMaxRecordBytes = 0xFFFF;
constexpr std::size_t kRecordHeaderBytes = 5;  // offset and length
constexpr std::size_t kRunRecordBytes = 8;     // offset, zero length, count and value

void putBigEndian(std::vector<std::uint8_t>& out, std::size_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The length of the next record from `from`: at most the format's limit, and
// never ending where the next record would start at the end marker's offset.
std::size_t chunkLength(std::size_t from, std::size_t remaining) {
    std::size_t length = std::min(remaining, kMaxRecordBytes);
    if (length < remaining && from + length == static_cast<std::size_t>(kIpsEndMarker)) --length;
    return length;
}

void putPlainRecord(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> target, std::size_t from,
                    std::size_t to) {
    while (from < to) {
        const std::size_t length = chunkLength(from, to - from);
        putBigEndian(out, from, 3);
        putBigEndian(out, length, 2);
        out.insert(out.end(), target.begin() + static_cast<std::ptrdiff_t>(from),
                   target.begin() + static_cast<std::ptrdiff_t>(from + length));
        from += length;
    }
}

void putRunRecord(std::vector<std::uint8_t>& out, std::size_t from, std::size_t length, std::uint8_t value) {
    while (length > 0) {
        const std::size_t count = chunkLength(from, length);
        putBigEndian(out, from, 3);
        putBigEndian(out, 0, 2);
        putBigEndian(out, count, 2);
        out.push_back(value);
        from += count;
        length -= count;
    }
}

// Writes the changed stretch [from, to) of the target. A run of one value
// becomes a run-length record where that is shorter: the run's bytes are
// saved, its own record costs 8 bytes, and the bytes after it need a header
// of their own; a run at the start of the stretch also saves the header of
// the plain record it would have opened.
void putStretch(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> target, std::size_t from,
                std::size_t to) {
    std::size_t plainFrom = from;
    std::size_t at = from;
    while (at < to) {
        std::size_t runEnd = at + 1;
        while (runEnd < to && target[runEnd] == target[at]) ++runEnd;
        const std::size_t run = runEnd - at;
        const std::size_t opened = at == plainFrom ? kRecordHeaderBytes : 0;
        const std::size_t reopened = runEnd < to ? kRecordHeaderBytes : 0;
        // Neither the run's record nor the one reopened after it may start
        // where its offset would read as the end marker.
        const bool opensAtEndMarker = at == static_cast<std::size_t>(kIpsEndMarker) ||
                                      (runEnd < to && runEnd == static_cast<std::size_t>(kIpsEndMarker));
        if (!opensAtEndMarker && run + opened > kRunRecordBytes + reopened) {
            putPlainRecord(out, target, plainFrom, at);
            putRunRecord(out, at, run, target[at]);
            plainFrom = runEnd;
        }
        at = runEnd;
    }
    putPlainRecord(out, target, plainFrom, to);
}

}  // namespace

std::vector<std::uint8_t> createIpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
    std::vector<std::uint8_t> out = {'P', 'A', 'T', 'C', 'H'};
    const std::size_t size = target.size();
    auto differs = [&](std::size_t i) { return i >= source.size() || source[i] != target[i]; };
    std::size_t at = 0;
    while (at < size) {
        if (!differs(at)) {
            ++at;
            continue;
        }
        // A stretch of changes; gaps of unchanged bytes shorter than a record
        // header are cheaper to carry along than to end the record for.
        std::size_t from = at, to = at + 1;
        std::size_t probe = to;
        while (probe < size) {
            if (differs(probe)) {
                to = ++probe;
            } else if (probe - to < kRecordHeaderBytes) {
                ++probe;
            } else {
                break;
            }
        }
        // A record may not start where its offset would read as "EOF": start
        // one byte earlier, carrying that byte unchanged.
        if (from == static_cast<std::size_t>(kIpsEndMarker)) --from;
        putStretch(out, target, from, to);
        at = to;
    }
    out.insert(out.end(), {'E', 'O', 'F'});
    return out;
}

}  // namespace zelm
