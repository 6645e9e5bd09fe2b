#pragma once
// What the interpreter hands each command handler: the state it changes, the
// file access it reads files through, the whole script and the script's folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_access.h"
#include "catalogue/editor_state.h"
#include "base/status.h"
#include "script/script_scan.h"
#include "text/text_encoding.h"

namespace zelm {

// What a command that failed leaves unknown to the commands after it: a
// fault that rests on it may be no fault of its own (a character that the
// added characters would have brought, a re-pack against image bytes that a
// patch would have written), and is not reported.
enum class Rests { OnNothing, OnAddedCharacters, OnImage };

struct ScriptRun {
    EditorState& state;
    FileAccess& files;
    ScriptBytes script;            // the whole script, CP932
    std::filesystem::path folder;  // relative names in the script are taken from here
    // A script saved as UTF-8: the file as read, and the way from `script`
    // back to it, so that a file name is taken as it was written.
    ScriptBytes utf8File = {};
    const ExchangeText* converted = nullptr;

    // The faults found since the interpreter last took them, in script
    // order. An entry with a fault changes nothing; the run goes on, so that
    // one run reports every fault of the script.
    std::vector<Failure> faults = {};
    bool addedCharactersInDoubt = false;
    bool imageInDoubt = false;

    // Notes a fault, unless it rests on what an earlier fault left unknown
    // (`rests`, else told from the fault's message).
    void note(Failure fault, Rests rests = Rests::OnNothing);
    // Notes a fault of the entry being read; the scan goes on at `resume`.
    std::size_t fault(Failure failure, std::size_t resume) {
        note(std::move(failure));
        return resume;
    }
};

// A handler's result: the position of the ";;" that closes its section, or the
// size of the script when its section runs to the end of the data (the run
// then ends as at "終了"). Its faults are noted in the run.
using SectionEnd = std::size_t;

// The loop of every handler: scans its section from `position` to the ";;"
// that closes it, running `entry` at each position where `startsEntry` holds.
// `entry` notes its faults in the run and returns the position the scan goes
// on from: past the entry, whether it was carried out or not.
template <typename StartsEntry, typename Entry>
SectionEnd scanSection(ScriptBytes script, std::size_t position, StartsEntry startsEntry, Entry entry) {
    std::size_t p = position;
    while (p + 1 < script.size()) {
        // A command written with the full-width mark ends the section too:
        // the interpreter reports it there.
        if (sectionEndAt(script, p) || wideCommandMarkAt(script, p)) return p;
        if (!startsEntry(p)) {
            ++p;
            continue;
        }
        p = std::max<std::size_t>(entry(p), p + 1);
    }
    return script.size();
}

// The same for a section whose entries each start at a two-byte marker ("@@").
template <typename Entry>
SectionEnd scanMarkedSection(ScriptBytes script, std::size_t position, std::uint8_t marker, Entry entry) {
    return scanSection(script, position, [script, marker](std::size_t p) { return markerAt(script, p, marker); },
                       entry);
}

// The file name token after the "@@" at `marker`, checked for length. An
// empty token (the data ends first) is reported as a missing name of `whatFile`.
Result<Token> readFileName(const ScriptRun& run, std::size_t marker, const Message& whatFile);

// Opens a file named in the script: CP932 bytes converted exactly to the file
// system's encoding (in a UTF-8 script, the name's UTF-8 bytes as written), a
// relative name taken from the script's folder. A name
// that does not convert or a file that does not open gives
// "%sが読み込めません" with the name as written.
Result<std::unique_ptr<BinaryFile>> openNamedFile(const ScriptRun& run, Token name);

// A file name of the script as messages show it: as the script writes it.
MessageValue nameAsWritten(const ScriptRun& run, Token name);

// Reads the named file, which must hold exactly `size` bytes: a sheet or a
// palette of another size would be cut or padded without a word.
Result<std::vector<std::uint8_t>> readNamedFileOfSize(const ScriptRun& run, Token name, std::size_t size);
// Reads the whole named file.
Result<std::vector<std::uint8_t>> readWholeNamedFile(const ScriptRun& run, Token name);

// A number of an entry, with its digits as written for messages.
struct ListedNumber {
    std::size_t firstDigit = 0;
    std::size_t end = 0;
    std::int64_t value = 0;
    std::string written;
};

// The hexadecimal number at `position`, white space before it skipped. No
// digits, or the end of the data, stop the run.
Result<ListedNumber> readEntryNumber(const ScriptRun& run, std::size_t position);

// An entry's number list: the first "#" at or after `from`, then `count`
// numbers, each after the first "." that follows the previous number's first
// digit (the "#" for the first). The searches stay inside the section, so a
// list cut short by the section's ";;" or by the end of the data is reported.
Result<std::vector<ListedNumber>> readNumberList(const ScriptRun& run, std::size_t from, int count, std::size_t entry);

}  // namespace zelm
