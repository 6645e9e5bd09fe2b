// Arbitrary files read as the exchange files are read (CP932 or UTF-8 by the
// rule), over the first names and messages of the demo image. The way back to
// the file's offsets covers every converted byte in order; what was imported,
// exported in UTF-8 with or without the mark, imports to the very codes that
// its CP932 export gives.

#include "fuzz_support.h"
#include "text/message_file.h"
#include "text/name_list.h"
#include "text/text_encoding.h"
#include "text_checks.h"

using namespace zelm;
using fuzz::require;

namespace {

constexpr std::size_t kNames = 32;
constexpr std::size_t kMessages = 4;  // each import packs them: few keep the runs quick
constexpr TextEncoding kUtf8Forms[] = {TextEncoding::Utf8, TextEncoding::Utf8WithBom};

void checkOffsets(const ExchangeText& text, std::span<const std::uint8_t> file) {
    if (!text.fromUtf8) {
        require(std::equal(text.cp932.begin(), text.cp932.end(), file.begin(), file.end()), "a CP932 file changed");
        return;
    }
    require(text.sourceOffsets.size() == text.cp932.size() + 1, "a converted byte without its offset");
    require(text.sourceOffsets.back() == file.size(), "the offsets do not end at the file's end");
    for (std::size_t at = 1; at < text.sourceOffsets.size(); ++at) {
        require(text.sourceOffsets[at - 1] <= text.sourceOffsets[at], "the offsets go back");
    }
}

std::vector<RomBlock> importedNames(const CharTables& tables, const std::vector<RomBlock>& start,
                                    std::span<const std::uint8_t> file) {
    std::vector<RomBlock> names = start;
    importNameListBytes(tables, names, exchangeTextOf(tables, file).cp932);
    return names;
}

void checkNames(fuzz::TextFixture& fixture, std::span<const std::uint8_t> cp932) {
    const std::vector<RomBlock> before(fixture.names.begin(), fixture.names.begin() + kNames);
    std::vector<RomBlock> names = before;
    importNameListBytes(fixture.tables, names, cp932);
    const std::vector<std::uint8_t> exported = nameListBytes(names);
    const auto fromCp932 = importedNames(fixture.tables, before, exported);
    for (TextEncoding encoding : kUtf8Forms) {
        const auto fromUtf8 = importedNames(fixture.tables, before,
                                            nameListInEncoding(fixture.tables, exported, encoding));
        for (std::size_t n = 0; n < kNames; ++n) {
            require(fromUtf8[n].packed == fromCp932[n].packed, "a name's codes differ in UTF-8");
        }
    }
}

void checkMessages(fuzz::TextFixture& fixture, std::span<const std::uint8_t> cp932) {
    static MatchIndexCache cache;
    const auto demoTexts = fixture.catalogue.textBlocks();
    const std::vector<RomBlock> before(demoTexts.begin(), demoTexts.begin() + kMessages);
    std::vector<RomBlock> texts = before;
    importMessageFileBytes(fixture.rom, fixture.tables, texts, cp932, &cache);
    const auto exported = messageFileBytes(fixture.tables, texts, fixture.names);
    if (!exported) return;  // a message that shows over the limit: the export refuses
    const auto imported = [&](std::span<const std::uint8_t> file) {
        std::vector<RomBlock> again = before;
        importMessageFileBytes(fixture.rom, fixture.tables, again, exchangeTextOf(fixture.tables, file).cp932, &cache);
        return again;
    };
    const auto fromCp932 = imported(*exported);
    for (TextEncoding encoding : kUtf8Forms) {
        const auto fromUtf8 = imported(messageFileInEncoding(fixture.tables, *exported, encoding));
        for (std::size_t n = 0; n < kMessages; ++n) {
            require(fromUtf8[n].unpacked == fromCp932[n].unpacked, "a message's codes differ in UTF-8");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::TextFixture& fixture = fuzz::TextFixture::get();
    const std::span<const std::uint8_t> file(data, size);
    const ExchangeText text = exchangeTextOf(fixture.tables, file);
    checkOffsets(text, file);
    checkNames(fixture, text.cp932);
    checkMessages(fixture, text.cp932);
    return 0;
}
