// "単語リスト" and "テキスト": single names and messages, each by the number
// its entry carries.

#include <algorithm>

#include "script/script_commands.h"
#include "script/script_messages.h"
#include "text/name_list.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

// A message entry's numbers start after "##No.".
constexpr std::size_t kMessageNumberOffset = 5;

// A name entry's prefix as written, through the "]" after its numbers ("[F1 A3]").
std::string entryAsWritten(ScriptBytes script, std::size_t start, std::size_t afterNumbers) {
    // The cut is clamped to the script, so the "]" is looked for only where a byte exists. With
    // "[F1 A3] " at start 0 and afterNumbers 6, the "]" at 6 is included and seven bytes come
    // back.
    std::size_t end = std::min(afterNumbers, script.size());
    if (end < script.size() && script[end] == ']') ++end;
    return std::string(reinterpret_cast<const char*>(script.data()) + start, end - start);
}

// Where the scan goes on after an entry that was not read: a name runs to
// its line's end, a message through its "//" (as when they are read).
std::size_t lineEndAfter(ScriptBytes script, std::size_t p) {
    while (p < script.size() && script[p] != '\r' && script[p] != '\n') ++p;
    return p;
}
std::size_t endMarkAfter(ScriptBytes script, std::size_t p) {
    for (std::size_t at = p; at + 1 < script.size(); ++at) {
        if (script[at] == '/' && script[at + 1] == '/') return at + 2;
    }
    return p + 1;
}

}  // namespace

SectionEnd importWordList(ScriptRun& run, std::size_t position) {
    const ScriptBytes script = run.script;
    // The tables do not change within the section.
    const CharCodeIndex characters(run.state.charTables);
    const auto startsEntry = [script](std::size_t p) { return script[p] == '[' && script[p + 1] == 'F'; };
    return scanSection(script, position, startsEntry, [&](std::size_t p) -> std::size_t {
        const std::size_t skipped = lineEndAfter(script, p);
        auto high = readEntryNumber(run, p + 1);
        if (!high) return run.fault(high.failure(), skipped);
        auto low = readEntryNumber(run, high->end);
        if (!low) return run.fault(low.failure(), skipped);
        const std::int64_t item = (high->value - 0xF0) * 256 + low->value;
        if (item < 0 || item >= kNameCount) {
            return run.fault(
                Failure{numberOutOfRangeMessage(lineAt(script, p), high->written + " " + low->written, nameTarget()), p},
                skipped);
        }
        if (p + kNameLinePrefixBytes > script.size()) {
            return run.fault(Failure{entryCutShortMessage(lineAt(script, p)), p}, skipped);
        }
        auto consumed = encodeNameString(run.state.charTables, run.state.catalogue.nameBlocks, static_cast<int>(item),
                                         script.subspan(p + kNameLinePrefixBytes), &characters);
        if (!consumed) {
            return run.fault(
                placedAt(consumed.failure(), p + kNameLinePrefixBytes, entryAsWritten(script, p, low->end)), skipped);
        }
        return p + kNameLinePrefixBytes + static_cast<std::size_t>(*consumed);
    });
}

SectionEnd importTexts(ScriptRun& run, std::size_t position) {
    const ScriptBytes script = run.script;
    const CharCodeIndex characters(run.state.charTables);
    return scanMarkedSection(script, position, '#', [&](std::size_t p) -> std::size_t {
        const std::size_t skipped = endMarkAfter(script, p);
        auto high = readEntryNumber(run, p + kMessageNumberOffset);
        if (!high) return run.fault(high.failure(), skipped);
        auto low = readEntryNumber(run, high->end);
        if (!low) return run.fault(low.failure(), skipped);
        const std::int64_t item = high->value * 256 + low->value;
        if (item >= kTextCount) {
            return run.fault(
                Failure{numberOutOfRangeMessage(lineAt(script, p), high->written + " " + low->written, textTarget()), p},
                skipped);
        }
        auto consumed = encodeMessageText(run.state.rom, run.state.charTables, run.state.catalogue.textBlocks(),
                                          static_cast<int>(item), script.subspan(p), &run.state.matchIndex,
                                          &characters);
        if (!consumed) return run.fault(placedAt(consumed.failure(), p, lineTextAt(script, p)), skipped);
        // Never stand still, even on an encoder that consumed nothing.
        return p + std::max<std::size_t>(static_cast<std::size_t>(*consumed), 1);
    });
}

}  // namespace zelm
