/*
 * Turns names and messages into editable text and back into records, searches and replaces in
 * them, and keeps the undo history. Typed text goes through recordForText, which gives a finished
 * record or a refusal without touching the catalogue. setText and replaceAll gather such records
 * into a StateChanges, and commit applies them and stores the inverse for undo. The history refers
 * to records in the catalogue, so it must be cleared when the catalogue is replaced by other
 * means.
 */
#include "commands/text_edits.h"

#include <algorithm>

#include "base/cp932.h"
#include "base/messages.h"
#include "text/message_file.h"
#include "text/name_list.h"
#include "text/text_codec.h"
#include "text/text_encoding.h"

namespace zelm {
namespace {

// A view, not a copy: it is valid only as long as the text behind it.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string entryLabel(EntryRef entry) {
    return entry.kind == EntryKind::Name ? nameNumberLabel(entry.number) : messageNumberLabel(entry.number);
}

// A refusal of the text at CP932 offset `at` of `typed`, placed as the
// user sees it: the entry, then the line and column in the text box.
Failure placedInEntry(Failure failure, EntryRef entry, const ExchangeText& typed, std::size_t at) {
    // An encoder may point into the end mark that recordForText adds, beyond what was typed, so
    // the offset is held to the end of the text.
    const TextPlace place = placeInText(typed.cp932, std::min(at, typed.cp932.size()), typed.fromUtf8);
    failure.place = FaultPlace{entryLabel(entry), place.line, place.column};
    // The offset and entry name are dropped because the place now carries both, in terms of the
    // text box.
    failure.at.reset();
    failure.entry.clear();
    return failure;
}

// Gives the size of the text when it holds no break, which the caller tests for.
std::size_t lineBreakAt(const std::vector<std::uint8_t>& text) {
    return static_cast<std::size_t>(std::find_if(text.begin(), text.end(),
                                                 [](std::uint8_t byte) { return byte == '\r' || byte == '\n'; }) -
                                    text.begin());
}

}  // namespace

// The number is used as an index without a check, so it must come from the current catalogue. The
// reference points into the catalogue, and a change made through it bypasses the undo history.
RomBlock& recordOf(EditorState& state, EntryRef entry) {
    if (entry.kind == EntryKind::Name) return state.catalogue.nameBlocks[static_cast<std::size_t>(entry.number)];
    return state.catalogue.textBlocks()[static_cast<std::size_t>(entry.number)];
}

const RomBlock& recordOf(const EditorState& state, EntryRef entry) {
    if (entry.kind == EntryKind::Name) return state.catalogue.nameBlocks[static_cast<std::size_t>(entry.number)];
    return state.catalogue.textBlocks()[static_cast<std::size_t>(entry.number)];
}

std::string editableText(const EditorState& state, EntryRef entry) {
    if (entry.kind == EntryKind::Name) {
        const auto& unpacked = recordOf(state, entry).unpacked;
        // A name ends at its first zero byte; without one, the whole buffer is the name.
        const auto end = std::find(unpacked.begin(), unpacked.end(), std::uint8_t{0});
        return nameTextInUtf8(state.charTables, std::string(unpacked.begin(), end), entry.number);
    }
    auto shown = decodeMessageText(state.charTables, state.catalogue.textBlocks(), entry.number,
                                   state.catalogue.nameBlocks);
    // A message that cannot be decoded is shown as empty text.
    std::string text = messageTextInUtf8(state.charTables, shown ? *shown : std::string(), entry.number);
    // A text box breaks lines at LF alone.
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR
        // stays.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        lines.push_back(text[at]);
    }
    return lines;
}

// The text is first brought to CP932, then encoded as a name or as a message. Refusals carry
// offsets into the CP932 bytes, which placedInEntry turns into a line and column of the typed
// text.
Result<RomBlock> recordForText(EditorState& state, EntryRef entry, std::string_view text) {
    const ExchangeText typed = exchangeTextOf(state.charTables, bytesOf(text));
    const RomBlock& record = recordOf(state, entry);
    if (entry.kind == EntryKind::Name) {
        // A name list holds a name a line: a break would end the name there.
        if (const std::size_t at = lineBreakAt(typed.cp932); at < typed.cp932.size()) {
            return placedInEntry(Failure{Message(MessageId::EditNameLineBreak, entry.number)}, entry, typed, at);
        }
        auto encoded = encodeNameCodes(state.charTables, entry.number, typed.cp932);
        if (!encoded) return placedInEntry(encoded.failure(), entry, typed, encoded.failure().at.value_or(0));
        RomBlock updated = record;
        // For a name, `unpacked` holds the text with its closing zero and `packed` holds the
        // codes. Both must be set together, since editableText reads the one and entryDiffers
        // compares the other.
        updated.unpacked.assign(typed.cp932.begin(), typed.cp932.end());
        updated.unpacked.push_back(0);
        updated.packed = std::move(encoded->codes);
        return updated;
    }
    // A message as its entry in the message file: a header line, the text
    // and the end mark.
    std::vector<std::uint8_t> entryBytes{'\n'};
    entryBytes.insert(entryBytes.end(), typed.cp932.begin(), typed.cp932.end());
    entryBytes.push_back('/');
    entryBytes.push_back('/');
    constexpr std::size_t kHeaderBytes = 1;
    auto encoded = encodeMessageCodes(state.charTables, entry.number, entryBytes);
    if (!encoded) {
        const std::size_t at = encoded.failure().at.value_or(kHeaderBytes);
        // Takes the added header byte off the offset. For "Hi" the entry is LF, H, i, /, /, so a
        // refusal at 2 points to typed offset 1. The inner min keeps an offset of 0 from wrapping
        // round.
        return placedInEntry(encoded.failure(), entry, typed, at - std::min(at, kHeaderBytes));
    }
    // The first "//" ends a message: one typed inside the text would drop
    // everything after it.
    if (static_cast<std::size_t>(encoded->textLength) != typed.cp932.size()) {
        return placedInEntry(Failure{Message(MessageId::EditMessageEndMark, entry.number)}, entry, typed,
                             static_cast<std::size_t>(encoded->textLength));
    }
    // Equal codes return the record with its packed bytes untouched, so setText sees no difference
    // and makes no step.
    if (encoded->codes == record.unpacked) return record;
    auto packed = packMessageCodes(state.rom, record, entry.number, std::move(encoded->codes),
                                   messageDictionaryIndex(&state.matchIndex, state.rom));
    if (!packed) return placedInEntry(packed.failure(), entry, typed, 0);
    return std::move(*packed);
}

EditPreview previewText(EditorState& state, EntryRef entry, std::string_view text) {
    auto record = recordForText(state, entry, text);
    // A refused text never reaches the catalogue, so the fill is that of the state as it stands.
    if (!record) return {record.failure(), measureFill(state)};
    // Measured with the record in its place for a moment, then put back.
    RomBlock& current = recordOf(state, entry);
    // After this swap `*record` holds the original, and the second swap brings it back. No history
    // step is made, as the state ends as it began.
    std::swap(current, *record);
    EditPreview preview{std::nullopt, measureFill(state)};
    std::swap(current, *record);
    return preview;
}

std::vector<TextMatch> findInEntries(EntryKind kind, const std::vector<ListedEntry>& entries,
                                     std::string_view query) {
    std::vector<TextMatch> matches;
    const std::u32string wanted = foldedForSearch(query).text;
    // An empty query, or one that folds to nothing, finds nothing.
    if (wanted.empty()) return matches;
    for (const ListedEntry& listed : entries) {
        // The search runs on folded text, but the ranges count bytes of the listed text, so a
        // front end can mark them there.
        for (const auto& [begin, end] : foldedMatches(foldedForSearch(listed.text), wanted)) {
            matches.push_back({{kind, listed.number}, begin, end});
        }
    }
    return matches;
}

std::string replacedText(std::string_view text, std::string_view query, std::string_view replacement) {
    const auto matches = foldedMatches(foldedForSearch(text), foldedForSearch(query).text);
    std::string out;
    std::size_t from = 0;
    // The text between matches is copied unfolded. For "cat cat" with "cat" replaced by "dog", the
    // ranges 0-3 and 4-7 give "dog", " " and "dog". Inserted text is not searched again, so a
    // replacement that contains the query does no harm.
    for (const auto& [begin, end] : matches) {
        out.append(text.substr(from, begin - from));
        out.append(replacement);
        from = end;
    }
    out.append(text.substr(from));
    return out;
}

// Every new edit ends here. commitChanges returns the changes that lead back, which become the
// undo step. At the depth limit the oldest step is dropped, and the redo steps are cleared because
// they start from a state this edit has left.
Result<EditStep> TextEditHistory::commit(EditorState& state, StateChanges changes, std::vector<EntryRef> entries) {
    if (changes.empty()) return EditStep{};
    StateChanges undo = commitChanges(state, std::move(changes));
    undo_.push_back({std::move(undo), entries});
    if (undo_.size() > kDepth) undo_.pop_front();
    redo_.clear();
    return EditStep{std::move(entries)};
}

Result<EditStep> TextEditHistory::setText(EditorState& state, EntryRef entry, std::string_view text) {
    auto record = recordForText(state, entry, text);
    if (!record) return record.failure();
    StateChanges changes;
    RomBlock& current = recordOf(state, entry);
    // Ends before anything is gathered, so an unchanged entry neither fills the history nor clears
    // the redo steps.
    if (*record == current) return EditStep{};
    changes.replaceRecord(current, std::move(*record));
    return commit(state, std::move(changes), {entry});
}

Result<EditStep> TextEditHistory::replaceAll(EditorState& state, std::initializer_list<EntryKind> kinds,
                                             std::string_view query, std::string_view replacement) {
    const std::u32string wanted = foldedForSearch(query).text;
    if (wanted.empty()) return EditStep{};
    StateChanges changes;
    std::vector<EntryRef> entries;
    std::vector<Failure> refusals;
    for (const EntryKind kind : kinds) {
        const std::vector<ListedEntry> listed = kind == EntryKind::Name ? listNames(state) : listMessages(state);
        // The position in the listing serves as the entry number, so the listings must hold every
        // entry in number order.
        for (int number = 0; static_cast<std::size_t>(number) < listed.size(); ++number) {
            // The listed text finds the candidates quickly; the editable text,
            // which keeps every code, is what is replaced.
            const std::u32string listedText = foldedForSearch(listed[static_cast<std::size_t>(number)].text).text;
            if (listedText.find(wanted) == std::u32string::npos) continue;
            const EntryRef entry{kind, number};
            const std::string before = editableText(state, entry);
            const std::string after = replacedText(before, query, replacement);
            // The query can occur in the listed text yet not in the editable one, where some codes
            // are written differently; nothing is replaced then.
            if (after == before) continue;
            auto record = recordForText(state, entry, after);
            if (!record) {
                // The loop goes on after a refusal, so that one run reports every entry that would
                // not encode.
                refusals.push_back(record.failure());
                continue;
            }
            RomBlock& current = recordOf(state, entry);
            if (*record == current) continue;
            changes.replaceRecord(current, std::move(*record));
            entries.push_back(entry);
        }
    }
    // A single refusal drops all gathered changes: they are committed only below, so the state is
    // still untouched here.
    if (!refusals.empty()) {
        Failure refusal{Message(MessageId::EditReplaceRefused, static_cast<int>(refusals.size()))};
        refusal.further = std::move(refusals);
        return refusal;
    }
    return commit(state, std::move(changes), std::move(entries));
}

EditStep TextEditHistory::undo(EditorState& state) {
    if (undo_.empty()) return {};
    Step step = std::move(undo_.back());
    undo_.pop_back();
    // Committing the stored changes yields their opposite, which becomes the redo step. The
    // entries are copied into it before they are moved into the result.
    StateChanges redo = commitChanges(state, std::move(step.changes));
    redo_.push_back({std::move(redo), step.entries});
    return EditStep{std::move(step.entries)};
}

EditStep TextEditHistory::redo(EditorState& state) {
    if (redo_.empty()) return {};
    Step step = std::move(redo_.back());
    redo_.pop_back();
    StateChanges undo = commitChanges(state, std::move(step.changes));
    // No depth check is needed: undo and redo only pass a step from one stack to the other, and
    // commit leaves at most kDepth in both together.
    undo_.push_back({std::move(undo), step.entries});
    return EditStep{std::move(step.entries)};
}

void TextEditHistory::clear() {
    undo_.clear();
    redo_.clear();
}

bool entryDiffers(const EditorState& current, const EditorState& original, EntryRef entry) {
    const RomBlock& now = recordOf(current, entry);
    const RomBlock& before = recordOf(original, entry);
    // The codes sit in different fields: recordForText puts those of a name in `packed` and
    // compares those of a message with `unpacked`.
    return entry.kind == EntryKind::Name ? now.packed != before.packed : now.unpacked != before.unpacked;
}

std::string groupedFigure(long long number) {
    const std::string digits = std::to_string(number < 0 ? -number : number);
    std::string grouped = number < 0 ? "-" : "";
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A comma goes in where the digits left are a multiple of three: in "1204" that is before
        // the 2, giving "1,204". The test for `at` keeps "123" from starting with a comma.
        if (at > 0 && (digits.size() - at) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[at]);
    }
    return grouped;
}

}  // namespace zelm
