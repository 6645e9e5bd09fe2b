// The name encoder on arbitrary display text. A refusal leaves every record
// as it was; an accepted name stores and reads back as the same codes, and
// its display text encodes again to codes that show the same text.

#include "fuzz_support.h"
#include "text/text_codec.h"
#include "text_checks.h"

using namespace zelm;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::TextFixture& fixture = fuzz::TextFixture::get();
    const std::span<const std::uint8_t> text(data, size);
    constexpr int kItem = 1;

    const auto before = fuzz::sentinelRecords();
    auto records = before;
    const Result<int> consumed = encodeNameString(fixture.tables, records, kItem, text);
    if (!consumed) {
        require(records == before, "a refused name changed a record");
        require(!consumed.message().empty(), "a refusal without a message");
        return 0;
    }
    require(*consumed >= 0 && static_cast<std::size_t>(*consumed) <= size, "consumed more than the text");
    require(records[0] == before[0] && records[2] == before[2], "another record changed");
    const RomBlock& name = records[kItem];
    require(!name.unpacked.empty() && name.unpacked.back() == 0 && name.unpacked.size() <= 4096,
            "display text without its end or over the limit");
    require(std::equal(name.unpacked.begin(), name.unpacked.end() - 1, text.begin()),
            "display text is not the text given");
    require(name.packed.size() + 1 <= 4096, "codes over the limit");

    // Stored with its zero and read back, the name gives the same codes.
    fuzz::ImagePatcher patcher(fixture.rom);
    constexpr std::int32_t kScratch = 0x300000;
    std::vector<std::uint8_t> stored = name.packed;
    stored.push_back(0);
    patcher.write(kScratch, stored);
    RomBlock readBack;
    readBack.romOffset = kScratch;
    const Status decoded = decodeNameString(fixture.rom, fixture.tables, readBack);
    require(decoded.ok(), "a stored name does not read back");
    require(readBack.packed == name.packed, "a stored name reads back as other codes");

    // Its display text, as an export writes it, imports to the same display.
    const std::string shown(readBack.unpacked.begin(), readBack.unpacked.end() - 1);
    auto again = fuzz::sentinelRecords();
    const Result<int> reimported = encodeNameString(fixture.tables, again, kItem, fuzz::bytesOf(shown + "\r\n"));
    require(reimported.ok(), "an exported name does not import");
    const Result<std::string> shownAgain = nameDisplayText(fixture.tables, again[kItem].packed);
    require(shownAgain.ok() && *shownAgain == shown, "an exported name imports as another");
    return 0;
}
