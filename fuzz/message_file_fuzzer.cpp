// The message text file import on arbitrary files, over the first messages of
// the demo image. Messages before a refusal take their entries, the others
// keep what they held; every stream decodes to its codes, and exporting what
// was imported and importing that again shows every message the same.

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "base/messages.h"
#include "fuzz_support.h"
#include "text/message_file.h"
#include "text/text_codec.h"
#include "text_checks.h"

using namespace zelm;
using fuzz::require;

namespace {

constexpr std::size_t kMessages = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::TextFixture& fixture = fuzz::TextFixture::get();
    static MatchIndexCache cache;
    const auto demoTexts = fixture.catalogue.textBlocks();
    const std::vector<RomBlock> before(demoTexts.begin(), demoTexts.begin() + kMessages);
    std::vector<RomBlock> texts = before;

    const ImportOutcome outcome = importMessageFileBytes(fixture.rom, fixture.tables, texts, {data, size}, &cache);
    require(outcome.itemsImported >= 0 && static_cast<std::size_t>(outcome.itemsImported) <= kMessages,
            "more messages imported than there are");
    if (!outcome.status) require(!outcome.status.message().empty(), "a refusal without a message");
    for (std::size_t n = static_cast<std::size_t>(outcome.itemsImported); n < kMessages; ++n) {
        require(texts[n] == before[n], "a message after the last imported one changed");
    }

    fuzz::ImagePatcher patcher(fixture.rom);
    constexpr std::int32_t kScratch = 0x300000;
    for (std::size_t n = 0; n < static_cast<std::size_t>(outcome.itemsImported); ++n) {
        patcher.write(kScratch, texts[n].packed);
        RomBlock readBack;
        readBack.romOffset = kScratch;
        require(unpackFlagGroup(fixture.rom, readBack, kTextDictionaryBase, 0, 3) == CodecError::None &&
                    readBack.unpacked == texts[n].unpacked,
                "an imported message's stream does not decode to its codes");
    }

    // Every message exports; the file imports to messages that show the
    // same, unless a message's own text (its escapes) shows over the limit,
    // which the import refuses by name.
    const auto exported = messageFileBytes(fixture.tables, texts, fixture.names);
    require(exported.ok(), "a stored message does not export");
    std::vector<RomBlock> again = before;
    const ImportOutcome reimported = importMessageFileBytes(fixture.rom, fixture.tables, again, *exported, &cache);
    if (!reimported.status.ok()) {
        require(reimported.status.failure().message.id == MessageId::MessageTextOverLimit,
                "an exported message file is refused for another reason than a message's own length");
        return 0;
    }
    require(reimported.itemsImported == static_cast<int>(kMessages), "an exported message file does not import whole");
    for (std::size_t n = 0; n < kMessages; ++n) {
        const auto shown = decodeMessageText(fixture.tables, texts, static_cast<int>(n), fixture.names);
        const auto shownAgain = decodeMessageText(fixture.tables, again, static_cast<int>(n), fixture.names);
        require(shown.ok() && shownAgain.ok() && *shown == *shownAgain, "a message changed on export and import");
    }
    return 0;
}
