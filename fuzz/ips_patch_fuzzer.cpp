// The IPS command on arbitrary patch files. A patch is applied whole or not
// at all: a patch that cannot be read is refused, and so is one after which
// an item no longer decodes; a refused patch changes nothing. Otherwise the
// image holds every record, later ones over earlier ones, and nothing else
// changed; every item keeps its contents (re-packed where the patch wrote
// into its dictionary) or, where the patch wrote into its pointer or stream,
// holds what the patched image holds there. A patch made from the two images
// turns the one into the other again. A file that does not begin with
// "PATCH" is refused.

#include "support/scripted_platform.h"
#include "script/change_script.h"
#include "catalogue/catalogue_loader.h"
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
    const Status ran = runScript(state, platform, fuzz::bytesOfText(script), "/fuzz").status();
    const IpsParseResult parsed = parseIpsPatch(patch);
    require(state.charTables == base.charTables, "a patch changed the tables");
    static constexpr std::uint8_t kHeader[] = {'P', 'A', 'T', 'C', 'H'};
    const bool headed = patch.size() >= sizeof kHeader && std::equal(std::begin(kHeader), std::end(kHeader), patch.begin());
    if (!headed) require(!ran.ok(), "a file that does not begin with PATCH was applied");
    if (!parsed.ok()) require(!ran.ok(), "a patch the reader refuses was applied");
    if (!ran.ok()) {
        require(!ran.message().empty(), "a refused patch without a message");
        require(state.rom == base.rom, "a refused patch changed the image");
        require(state.catalogue == base.catalogue, "a refused patch changed a record");
        return 0;
    }

    // Every item holds what it held, or what the patched image holds at it.
    bool readAgain = false;
    for (const LoadedCategory category : kLoadedCategories) {
        const auto now = recordsOf(state.catalogue, category);
        const auto was = recordsOf(base.catalogue, category);
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i].unpacked == was[i].unpacked) continue;
            RomBlock stored;
            require(loadRecord(state.rom, state.charTables, category, static_cast<int>(i), stored).ok() &&
                        stored.unpacked == now[i].unpacked,
                    "a record holds neither its contents nor what the patched image holds");
            readAgain = true;
        }
    }
    if (!readAgain && !fuzz::sameDictionaries(base.rom, state.rom)) fuzz::checkChangedRecords(run);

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
