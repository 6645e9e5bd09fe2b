/*
 * Turns the bytes of an IPS patch into a list of records and, as a separate step, writes such a
 * list into a ROM image. Parsing moves a cursor once through the data: the header, then records
 * until the end marker stands where an offset would. Each record is checked against the image as
 * it is read, and a failed parse returns an error with no records.
 */
#include "script/ips_patch.h"

#include <algorithm>

#include "text/cp932.h"

namespace zelm {

std::string ipsErrorText(IpsError error) {
    switch (error) {
        case IpsError::None:
            return {};
        case IpsError::EndsEarly:
            return cp932FromUtf8("IPSパッチが途中で終わっています");
        case IpsError::RecordOutsideImage:
            return cp932FromUtf8("IPSパッチの書き込み先がROMの範囲外です");
    }
    return {};
}

namespace {

class PatchReader {
public:
    explicit PatchReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The unsigned subtraction would wrap if position_ passed the end, so skip, bigEndian and take
    // need a has() for at least as many bytes first.
    bool has(std::size_t count) const { return bytes_.size() - position_ >= count; }
    std::size_t position() const { return position_; }
    void skip(std::size_t count) { position_ += count; }
    // Big-endian; the caller has checked with has().
    std::int32_t bigEndian(std::size_t count) {
        std::int32_t value = 0;
        // The bytes 01 02 03 give (1 * 256 + 2) * 256 + 3 = 66051.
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
    if (!reader.has(kIpsHeaderBytes)) return endsEarly();
    reader.skip(kIpsHeaderBytes);
    while (true) {
        if (!reader.has(3)) return endsEarly();
        IpsRecord record;
        record.offset = reader.bigEndian(3);
        // Tested before a length is read: bytes after the marker are ignored, and no record can
        // start at that offset.
        if (record.offset == kIpsEndMarker) break;
        if (!reader.has(2)) return endsEarly();
        const std::int32_t length = reader.bigEndian(2);
        // Length 0 marks a run, so 00 00 00 10 FF stands for 16 bytes of FF.
        if (length == 0) {
            if (!reader.has(3)) return endsEarly();
            record.run = true;
            record.runLength = reader.bigEndian(2);
            record.runValue = static_cast<std::uint8_t>(reader.bigEndian(1));
        } else {
            if (!reader.has(static_cast<std::size_t>(length))) return endsEarly();
            auto data = reader.take(static_cast<std::size_t>(length));
            // Copied because take() only gives a view into the caller's bytes.
            record.data.assign(data.begin(), data.end());
        }
        if (!RomImage::contains(record.offset, record.length())) {
            result.error = IpsError::RecordOutsideImage;
            result.where = record.offset;
            result.patch.records.clear();
            return result;
        }
        result.patch.records.push_back(std::move(record));
    }
    return result;
}

void applyIpsRecords(const IpsPatch& patch, RomImage& rom) {
    // File order matters: where records overlap, the later one wins.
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

}  // namespace zelm
