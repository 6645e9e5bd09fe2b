// The message encoder on arbitrary entries of a message file. A refusal
// leaves every record as it was; an accepted message's stream decodes to its
// codes, and its display text encodes again to codes that show the same text.

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "base/messages.h"
#include "fuzz_support.h"
#include "text/text_codec.h"
#include "text_checks.h"

using namespace zelm;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::TextFixture& fixture = fuzz::TextFixture::get();
    static MatchIndexCache cache;
    const std::span<const std::uint8_t> text(data, size);
    constexpr int kItem = 2;

    const auto before = fuzz::sentinelRecords();
    auto records = before;
    const Result<int> consumed = encodeMessageText(fixture.rom, fixture.tables, records, kItem, text, &cache);
    if (!consumed) {
        require(records == before, "a refused message changed a record");
        require(!consumed.message().empty(), "a refusal without a message");
        return 0;
    }
    require(*consumed >= 0 && static_cast<std::size_t>(*consumed) <= size, "consumed more than the text");
    require(records[0] == before[0] && records[1] == before[1], "another record changed");
    const RomBlock& message = records[kItem];
    require(message.unpacked.size() <= 4096 && message.packed.size() <= 4096, "a message over the limit");
    require(message.romOffset == before[kItem].romOffset && message.serial == before[kItem].serial,
            "encoding changed the record's place");

    // The stream, laid into the image, decodes to the codes.
    fuzz::ImagePatcher patcher(fixture.rom);
    constexpr std::int32_t kScratch = 0x300000;
    patcher.write(kScratch, message.packed);
    RomBlock readBack;
    readBack.romOffset = kScratch;
    require(unpackFlagGroup(fixture.rom, readBack, kTextDictionaryBase, 0, 3) == CodecError::None,
            "a packed message does not decode");
    require(readBack.unpacked == message.unpacked && readBack.packed == message.packed,
            "a packed message decodes to other codes");

    // Exported and imported again, the message shows the same text.
    const Result<std::string> shown = decodeMessageText(fixture.tables, records, kItem, fixture.names);
    require(shown.ok(), "a stored message does not show");
    const std::string entry = "##No.00 02\r\n" + *shown + "//\r\n";
    auto again = fuzz::sentinelRecords();
    const Result<int> reimported =
        encodeMessageText(fixture.rom, fixture.tables, again, kItem, fuzz::bytesOf(entry), &cache);
    if (!reimported) {
        // Escapes can show longer than they are typed, so a message under the
        // limit may show its own text over it: the import refuses that by name.
        require(reimported.failure().message.id == MessageId::MessageTextOverLimit,
                "an exported message is refused for another reason than its own length");
        return 0;
    }
    const Result<std::string> shownAgain = decodeMessageText(fixture.tables, again, kItem, fixture.names);
    require(shownAgain.ok() && *shownAgain == *shown, "an exported message imports as another");
    return 0;
}
