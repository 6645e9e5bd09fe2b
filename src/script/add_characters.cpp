// "文字追加": a glyph sheet for the ROM writer and the characters of slot 8.

#include <algorithm>
#include <optional>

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

// The characters of the list file named `name`, or nothing after noting its fault.
std::optional<std::vector<std::uint8_t>> readCharList(ScriptRun& run, Token name) {
    auto listFile = readWholeNamedFile(run, name);
    if (!listFile) {
        run.note(listFile.failure());
        return std::nullopt;
    }
    // The list may be saved as UTF-8 or UTF-16 too: its encoding is told
    // from the whole file.
    const ExchangeText listText = exchangeTextOf(run.state.charTables, *listFile);
    const auto listFault = [&](Failure fault) {
        const MessageValue written = nameAsWritten(run, name);
        const std::string fileName = written.text() ? *written.text() : utf8FromCp932(written.data()->cp932);
        run.note(locatedFailure(fileName, listText.cp932, explainedFailure(listText, std::move(fault)),
                                listText.fromUtf8));
        return std::nullopt;
    };
    if (auto fault = encodingFault(listText)) return listFault(*fault);
    auto list = charList(listText.cp932);
    if (!list) return listFault(list.failure());
    return std::move(*list);
}

}  // namespace

SectionEnd addCharacters(ScriptRun& run, std::size_t position) {
    const ScriptBytes script = run.script;
    return scanMarkedSection(script, position, '@', [&](std::size_t p) -> std::size_t {
        // A pair that is not carried out leaves the characters after it
        // unknown: a later text may use one that its list would have added.
        bool failed = false;
        const auto noted = [&](Failure fault) {
            failed = true;
            run.note(std::move(fault));
        };
        const auto pairEnd = [&](std::size_t resume) {
            if (failed) run.addedCharactersInDoubt = true;
            return resume;
        };
        // Both names are found before anything is read, so a pair that lacks
        // its list changes nothing.
        auto glyphName = readFileName(run, p, glyphFile());
        if (!glyphName) noted(glyphName.failure());
        const auto listMarker = findMarkerInSection(script, p + 1, '@');
        if (!listMarker) {
            noted(Failure{fileNameMissingMessage(lineAt(script, p), charListFile()), p});
            return pairEnd(p + 2);
        }
        auto listName = readFileName(run, *listMarker, charListFile());
        if (!listName) noted(listName.failure());

        // Both files are read and the list checked before anything changes.
        std::vector<std::uint8_t> glyphs(run.state.glyphSheet.size());
        if (glyphName) {
            auto glyphFile = openNamedFile(run, *glyphName);
            if (glyphFile) {
                glyphs.resize((*glyphFile)->read(glyphs));
                (*glyphFile)->close();
            } else {
                noted(glyphFile.failure());
            }
        }
        std::optional<std::vector<std::uint8_t>> list;
        if (listName) {
            list = readCharList(run, *listName);
            failed = failed || !list;
        }
        if (failed) return pairEnd(*listMarker + 1);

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
