// "文字追加": a glyph sheet for the ROM writer and the characters of slot 8.

#include <algorithm>

#include "script/script_commands.h"
#include "script/script_messages.h"

namespace zelm {
namespace {

constexpr std::size_t kCharListBytes = 512;  // 256 two-byte characters
constexpr int kAddedCharSlot = 8;

// The list is the first token of the file's first 512 bytes.
std::span<const std::uint8_t> charList(std::span<const std::uint8_t> bytes) {
    const Token token = readToken(bytes, 0);
    return bytes.subspan(token.begin, token.size());
}

}  // namespace

SectionEnd addCharacters(ScriptRun& run, std::size_t position) {
    const ScriptBytes script = run.script;
    return scanMarkedSection(script, position, '@', [&](std::size_t p) -> SectionEnd {
        // Both names are found before anything is read, so a pair that lacks
        // its list changes nothing.
        auto glyphName = readFileName(run, p, glyphFile());
        if (!glyphName) return glyphName.failure();
        const auto listMarker = findMarkerInSection(script, p + 1, '@');
        if (!listMarker) return Failure{fileNameMissingMessage(lineAt(script, p), charListFile()), p};
        auto listName = readFileName(run, *listMarker, charListFile());
        if (!listName) return listName.failure();

        auto glyphFile = openNamedFile(run, *glyphName);
        if (!glyphFile) return glyphFile.failure();
        run.state.glyphSheetLoaded = true;
        // A short file replaces only as many bytes as it has.
        (*glyphFile)->read(run.state.glyphSheet);
        (*glyphFile)->close();

        // The list may be saved as UTF-8 too: the file is read whole so that
        // its encoding is told from all of it; its first 512 bytes in CP932 count.
        auto listFile = readWholeNamedFile(run, *listName);
        if (!listFile) return listFile.failure();
        std::vector<std::uint8_t> listBytes = exchangeTextOf(run.state.charTables, *listFile).cp932;
        listBytes.resize(std::min(listBytes.size(), kCharListBytes));
        const auto list = charList(listBytes);
        CharTable& slot = run.state.charTables.slots[kAddedCharSlot];
        std::copy(list.begin(), list.end(), slot.begin());
        slot[list.size()] = 0;  // the entries after the list keep their characters
        return *listMarker + 1;
    });
}

}  // namespace zelm
