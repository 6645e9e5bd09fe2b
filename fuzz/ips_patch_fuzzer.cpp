// The IPS command on arbitrary patch files. A patch is applied whole or not
// at all: the command fails exactly when the patch cannot be read, and then
// the image is as it was; otherwise the image holds every record, later ones
// over earlier ones, and nothing else changed, and records packed against a
// dictionary the patch wrote into still hold their contents. A patch made
// from the two images turns the one into the other again. A file that does
// not begin with "PATCH" is refused.

#include "support/scripted_platform.h"
#include "script/change_script.h"
#include "patch/ips_patch.h"
#include "state_checks.h"
#include "base/cp932.h"

using namespace zelm;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const EditorState& base = fuzz::commandState();
    static fuzz::RunState run(base);
    static RomImage expected;
    static const std::string script = cp932FromUtf8(";;IPSパッチ @@patch.ips ;;終了");
    EditorState& state = run.fresh();
    const std::span<const std::uint8_t> patch(data, size);

    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    platform.putFile("/fuzz/patch.ips", {patch.begin(), patch.end()});
    const Status ran = runScript(state, platform, fuzz::bytesOfText(script), "/fuzz");
    // A patch changes records only by re-packing those whose dictionary it
    // wrote into: their contents stay, their streams fit the new bytes.
    require(state.charTables == base.charTables, "a patch changed the tables");
    if (fuzz::sameDictionaries(base.rom, state.rom)) {
        require(state.catalogue == base.catalogue, "a patch changed a record");
    } else {
        const auto sameContents = [](const std::vector<RomBlock>& a, const std::vector<RomBlock>& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const RomBlock& x, const RomBlock& y) { return x.unpacked == y.unpacked; });
        };
        require(sameContents(state.catalogue.catalogueRun2, base.catalogue.catalogueRun2) &&
                    sameContents(state.catalogue.paletteBlocks, base.catalogue.paletteBlocks) &&
                    state.catalogue.nameBlocks == base.catalogue.nameBlocks,
                "a patch changed what a record holds");
        fuzz::checkChangedRecords(run);
    }

    const IpsParseResult parsed = parseIpsPatch(patch);
    require(ran.ok() == parsed.ok(), "the command and the patch reader disagree");
    static constexpr std::uint8_t kHeader[] = {'P', 'A', 'T', 'C', 'H'};
    const bool headed = patch.size() >= sizeof kHeader && std::equal(std::begin(kHeader), std::end(kHeader), patch.begin());
    if (!headed) require(!ran.ok(), "a file that does not begin with PATCH was applied");
    if (!parsed.ok()) {
        require(!ran.message().empty(), "a refused patch without a message");
        require(state.rom == base.rom, "a refused patch changed the image");
        return 0;
    }
    expected = base.rom;
    for (const IpsRecord& record : parsed.patch.records) {
        require(RomImage::contains(record.offset, record.length()), "a record outside the image");
        for (std::int32_t i = 0; i < record.length(); ++i) {
            expected[record.offset + i] = record.run ? record.runValue : record.data[static_cast<std::size_t>(i)];
        }
    }
    require(state.rom == expected, "the image is not the patched image");

    // A patch made of the changed stretch turns the old bytes into the new.
    if (parsed.patch.records.empty()) return 0;
    std::int32_t from = kRomSize;
    std::int32_t to = 0;
    for (const IpsRecord& record : parsed.patch.records) {
        from = std::min(from, record.offset);
        to = std::max(to, record.offset + record.length());
    }
    const auto before = base.rom.bytes().subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    const auto after = state.rom.bytes().subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    const std::vector<std::uint8_t> remade = createIpsPatch(before, after);
    const IpsParseResult reparsed = parseIpsPatch(remade);
    require(reparsed.ok(), "a made patch does not read");
    expected = base.rom;
    for (const IpsRecord& record : reparsed.patch.records) {
        require(record.offset + record.length() <= to - from, "a made record outside the stretch");
        for (std::int32_t i = 0; i < record.length(); ++i) {
            expected[from + record.offset + i] = record.run ? record.runValue : record.data[static_cast<std::size_t>(i)];
        }
    }
    require(expected == state.rom, "a made patch does not make the image");
    return 0;
}
