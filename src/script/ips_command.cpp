// "IPSパッチ": patch files applied straight to the ROM image.

#include "catalogue/dictionary_guard.h"
#include "patch/ips_patch.h"
#include "script/script_commands.h"
#include "script/script_messages.h"

namespace zelm {

SectionEnd applyIpsPatch(ScriptRun& run, std::size_t position) {
    const ScriptBytes script = run.script;
    return scanMarkedSection(script, position, '@', [&](std::size_t p) -> SectionEnd {
        auto name = readFileName(run, p, ipsPatchFile());
        if (!name) return name.failure();
        auto bytes = readWholeNamedFile(run, *name);
        if (!bytes) return bytes.failure();
        const IpsParseResult parsed = parseIpsPatch(*bytes);
        const MessageValue written = nameAsWritten(run, *name);
        if (parsed.error == IpsError::RecordOutsideImage) {
            return Failure{ipsRecordOutsideMessage(written, parsed.where), name->begin};
        }
        if (!parsed.ok()) return Failure{ipsPatchRefusedMessage(written, ipsErrorMessage(parsed.error)), name->begin};
        // The patch and the re-packing it causes are applied whole or not at all.
        const DictionaryGuard guard(run.state.rom);
        RomImage unpatched = run.state.rom;
        applyIpsRecords(parsed.patch, run.state.rom);
        if (Status repacked = guard.repackChanged(run.state); !repacked) {
            run.state.rom = std::move(unpatched);
            return repacked.failure();
        }
        return p + 2;
    });
}

}  // namespace zelm
