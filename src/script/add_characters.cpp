// "文字追加": a glyph sheet for the ROM writer and the characters of slot 8.

#include <algorithm>

#include "base/cp932.h"
#include "base/messages.h"
#include "script/script_commands.h"
#include "script/script_messages.h"
#include "text/full_width.h"
#include "text/text_encoding.h"

namespace zelm {
namespace {

constexpr std::size_t kCharListCharacters = 256;
constexpr int kAddedCharSlot = 8;

bool isBlankAt(std::span<const std::uint8_t> text, std::size_t at) {
    return isScriptSpace(text[at]) || (text[at] == 0x81 && at + 1 < text.size() && text[at + 1] == 0x40);
}

// The characters of a list file: every character full-width, written one
// after another, at most 256 of them, with nothing but white space around
// them. Anything else would shift or cut the slot's characters silently, so
// it is refused where it stands (an offset in the list's text).
Result<std::vector<std::uint8_t>> charList(std::span<const std::uint8_t> text) {
    std::size_t begin = 0;
    while (begin < text.size() && isBlankAt(text, begin)) begin += text[begin] == 0x81 ? 2 : 1;
    std::size_t end = text.size();
    while (end > begin && isScriptSpace(text[end - 1])) --end;
    std::vector<std::uint8_t> list;
    std::size_t count = 0;
    for (std::size_t at = begin; at < end;) {
        if (isBlankAt(text, at)) return Failure{Message(MessageId::CharListBlank), at};
        const std::uint8_t c = text[at];
        if (!isCp932LeadByte(c) || at + 1 >= end || !isCp932TrailByte(text[at + 1])) {
            MessageValue hint = std::string();
            if (const auto wide = fullWidthAt(text, at)) hint = Message(MessageId::WriteInstead, DataText{wide->cp932});
            const std::size_t length = isCp932LeadByte(c) && at + 1 < end ? 2 : 1;
            return Failure{Message(MessageId::CharListNotFullWidth,
                                   DataText{std::string(reinterpret_cast<const char*>(text.data()) + at, length)},
                                   hint),
                           at};
        }
        if (++count > kCharListCharacters) return Failure{Message(MessageId::CharListTooLong, count), at};
        list.push_back(c);
        list.push_back(text[at + 1]);
        at += 2;
    }
    return list;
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

        // Both files are read and the list checked before anything changes.
        auto glyphFile = openNamedFile(run, *glyphName);
        if (!glyphFile) return glyphFile.failure();
        std::vector<std::uint8_t> glyphs(run.state.glyphSheet.size());
        glyphs.resize((*glyphFile)->read(glyphs));
        (*glyphFile)->close();
        auto listFile = readWholeNamedFile(run, *listName);
        if (!listFile) return listFile.failure();
        // The list may be saved as UTF-8 or UTF-16 too: its encoding is told
        // from the whole file.
        const ExchangeText listText = exchangeTextOf(run.state.charTables, *listFile);
        const auto listFault = [&](Failure fault) {
            const MessageValue written = nameAsWritten(run, *listName);
            const std::string fileName = written.text() ? *written.text() : utf8FromCp932(written.data()->cp932);
            return locatedFailure(fileName, listText.cp932, explainedFailure(listText, std::move(fault)),
                                  listText.fromUtf8);
        };
        if (auto fault = encodingFault(listText)) return listFault(*fault);
        const auto list = charList(listText.cp932);
        if (!list) return listFault(list.failure());

        // A short glyph file replaces only as many bytes as it has.
        run.state.glyphSheetLoaded = true;
        std::copy(glyphs.begin(), glyphs.end(), run.state.glyphSheet.begin());
        CharTable& slot = run.state.charTables.slots[kAddedCharSlot];
        std::copy(list->begin(), list->end(), slot.begin());
        if (list->size() < slot.size()) slot[list->size()] = 0;  // the entries after the list keep their characters
        return *listMarker + 1;
    });
}

}  // namespace zelm
