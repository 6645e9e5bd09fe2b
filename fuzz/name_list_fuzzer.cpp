// The name list import on arbitrary files, over the first names of the demo
// image. Names before a refusal take their lines, the others keep what they
// held; exporting what was imported and importing that again changes no name.

#include "fuzz_support.h"
#include "text/name_list.h"
#include "text/text_codec.h"
#include "text_checks.h"

using namespace zelm;
using fuzz::require;

namespace {

constexpr std::size_t kNames = 32;

std::string shownCodes(const CharTables& tables, const RomBlock& name) {
    auto text = nameDisplayText(tables, name.packed);
    require(text.ok(), "imported codes cannot be shown");
    return *text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::TextFixture& fixture = fuzz::TextFixture::get();
    const std::vector<RomBlock> before(fixture.names.begin(), fixture.names.begin() + kNames);
    std::vector<RomBlock> names = before;

    const ImportOutcome outcome = importNameListBytes(fixture.tables, names, {data, size});
    require(outcome.itemsImported >= 0 && static_cast<std::size_t>(outcome.itemsImported) <= kNames,
            "more names imported than there are");
    if (!outcome.status) require(!outcome.status.message().empty(), "a refusal without a message");
    for (std::size_t n = static_cast<std::size_t>(outcome.itemsImported); n < kNames; ++n) {
        require(names[n] == before[n], "a name after the last imported one changed");
    }
    for (std::size_t n = 0; n < kNames; ++n) {
        require(names[n].serial == before[n].serial && names[n].index == before[n].index &&
                    names[n].romOffset == before[n].romOffset,
                "an import changed a name's place");
        require(!names[n].unpacked.empty() && names[n].unpacked.back() == 0, "a name without its end");
    }

    // The file an export writes now imports to the very same names.
    const std::vector<std::uint8_t> exported = nameListBytes(names);
    std::vector<RomBlock> again = before;
    const ImportOutcome reimported = importNameListBytes(fixture.tables, again, exported);
    require(reimported.status.ok() && reimported.itemsImported == static_cast<int>(kNames),
            "an exported name list does not import whole");
    for (std::size_t n = 0; n < kNames; ++n) {
        require(again[n].unpacked == names[n].unpacked, "a name's text changed on export and import");
        require(shownCodes(fixture.tables, again[n]) == shownCodes(fixture.tables, names[n]),
                "a name's codes changed on export and import");
    }
    return 0;
}
