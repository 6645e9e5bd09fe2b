// "IPSパッチ": patch files applied straight to the ROM image.

#include "catalogue/catalogue_loader.h"
#include "catalogue/dictionary_guard.h"
#include "patch/ips_patch.h"
#include "script/script_commands.h"
#include "script/script_messages.h"

namespace zelm {
namespace {

// A patch takes effect on the items it wrote into: every name, message, face,
// palette and unit graphic whose pointer or stored bytes the patched image
// holds differently is read again from it, so that a save, which re-lays
// every item from the catalogue, keeps what the patch wrote. The others keep
// their records, edits included. An item that no longer decodes refuses the
// patch.
Status readPatchedItems(EditorState& state, const RomImage& unpatched) {
    // An image whose items do not load as a whole before the patch (a bare
    // image of the tests) has no items for the patch to write into.
    const Result<BlockCatalogue> before = loadCatalogue(unpatched, state.charTables);
    if (!before) return Status::success();
    Result<BlockCatalogue> after = loadCatalogue(state.rom, state.charTables);
    if (!after) return after.failure();
    for (const LoadedCategory category : kLoadedCategories) {
        const std::span<RomBlock> records = recordsOf(state.catalogue, category);
        const std::span<RomBlock> patched = recordsOf(*after, category);
        const std::span<const RomBlock> stored = recordsOf(*before, category);
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (stored[i].romOffset != patched[i].romOffset || stored[i].packed != patched[i].packed) {
                records[i] = std::move(patched[i]);
            }
        }
    }
    return Status::success();
}

}  // namespace

SectionEnd applyIpsPatch(ScriptRun& run, std::size_t position) {
    const ScriptBytes script = run.script;
    return scanMarkedSection(script, position, '@', [&](std::size_t p) -> std::size_t {
        // A patch that is not applied leaves the image unknown to the
        // commands after it.
        const auto refused = [&](Failure fault, Rests rests = Rests::OnNothing) {
            run.note(std::move(fault), rests);
            run.imageInDoubt = true;
            return p + 2;
        };
        auto name = readFileName(run, p, ipsPatchFile());
        if (!name) return refused(name.failure());
        auto bytes = readWholeNamedFile(run, *name);
        if (!bytes) return refused(bytes.failure());
        const IpsParseResult parsed = parseIpsPatch(*bytes);
        const MessageValue written = nameAsWritten(run, *name);
        if (parsed.error == IpsError::RecordOutsideImage && RomImage::contains(parsed.where)) {
            return refused(Failure{Message(MessageId::IpsRecordRunsPastEnd, written,
                                           static_cast<long long>(parsed.where), static_cast<long long>(parsed.length)),
                                   name->begin});
        }
        if (parsed.error == IpsError::RecordOutsideImage) {
            return refused(Failure{ipsRecordOutsideMessage(written, parsed.where), name->begin});
        }
        if (!parsed.ok()) {
            return refused(Failure{ipsPatchRefusedMessage(written, ipsErrorMessage(parsed.error)), name->begin});
        }
        // The patch, the items it wrote and the re-packing of the others
        // against the dictionaries it changed are one step of the script,
        // which commits all of them or none.
        const DictionaryGuard guard(run.state.rom);
        const RomImage unpatched = run.state.rom;
        applyIpsRecords(parsed.patch, run.state.rom);
        // Items that no longer decode or pack may be so only for want of an
        // earlier patch.
        if (Status read = readPatchedItems(run.state, unpatched); !read) {
            return refused(placedAt(read.failure(), name->begin), Rests::OnImage);
        }
        if (Status repacked = guard.repackChanged(run.state); !repacked) {
            return refused(placedAt(repacked.failure(), name->begin), Rests::OnImage);
        }
        return p + 2;
    });
}

}  // namespace zelm
