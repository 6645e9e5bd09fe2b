/*
 * Keeps the lists, edits and find results of a text editor in step with one EditorState, without
 * drawing anything. Typed text can be checked with preview or leave; apply then writes it through
 * the history, and the step that comes back names the entries touched, whose rows showStep
 * refreshes. Undo, redo and replaceAll take the same way back to the rows. EntryRows uses an
 * entry's number as its index into parallel vectors, with visible_ mapping rows to numbers. When
 * the state is changed by other means, reload must follow, or rows, matches and history describe
 * the old content.
 */
#include "front/workbench.h"

#include <algorithm>

#include "base/cp932.h"
#include "base/messages.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

int lineBreaks(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Continuation bytes in UTF-8 have the form 10xxxxxx; skipping them keeps a cut from splitting a
// character.
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The last `count` characters of a UTF-8 text, and its first `count`.
std::string_view lastCharacters(std::string_view text, int count) {
    std::size_t at = text.size();
    while (at > 0 && count > 0) {
        // Steps back one byte, then on to the character's lead byte. For "a" followed by a
        // three-byte character and a count of 1, the position goes 4, 3, 2, 1, and the whole last
        // character is returned.
        --at;
        while (at > 0 && continuationByte(text[at])) --at;
        --count;
    }
    return text.substr(at);
}
std::string_view firstCharacters(std::string_view text, int count) {
    std::size_t at = 0;
    while (at < text.size() && count > 0) {
        ++at;
        while (at < text.size() && continuationByte(text[at])) ++at;
        --count;
    }
    return text.substr(0, at);
}

// originalText returns a reference, so its empty result needs an object that outlives the call.
const std::string kNoText;

}  // namespace

void EntryRows::setEntries(std::vector<ListedEntry> entries) {
    entries_ = std::move(entries);
    // The folded texts belong to the old entries; once emptied, they are rebuilt by applyFilter if
    // a query is set.
    searchable_.clear();
    differs_.assign(entries_.size(), false);
    original_.clear();
    applyFilter();
}

void EntryRows::setOriginal(std::vector<ListedEntry> original, std::vector<bool> differs) {
    original_ = std::move(original);
    differs_ = std::move(differs);
    // applyFilter reads a flag for each entry once an original is there, so a shorter list is
    // padded with "unchanged".
    differs_.resize(entries_.size(), false);
    // setEntries leaves the filter choice alone, so it survives a reload that marks the original
    // again; only closing the original resets it.
    if (original_.empty()) show_ = EntryShow::All;
    applyFilter();
}

void EntryRows::setQuery(std::string query) {
    query_ = EntryQuery(query);
    applyFilter();
}

void EntryRows::setShow(EntryShow show) {
    show_ = show;
    applyFilter();
}

void EntryRows::updateEntry(int number, std::string text, bool differs) {
    const auto at = static_cast<std::size_t>(number);
    if (number < 0 || at >= entries_.size()) return;
    // Counted before the old text is overwritten. A message going from two line breaks to five
    // gives 3, which is added to the export line of each later entry but not to its own.
    const int moved = lineBreaks(text) - lineBreaks(entries_[at].text);
    entries_[at].text = std::move(text);
    // The folded texts are either absent or complete; while absent, the first search will fold the
    // new text anyway.
    if (!searchable_.empty()) searchable_[at] = searchableEntry(entries_[at]);
    differs_[at] = differs;
    if (moved != 0 && lineMoves_) {
        for (std::size_t later = at + 1; later < entries_.size(); ++later) entries_[later].exportLine += moved;
    }
}

// The row must lie between 0 and rowCount() - 1; it is turned into an entry number through
// visible_.
const ListedEntry& EntryRows::entryAt(int row) const {
    return entries_[static_cast<std::size_t>(visible_[static_cast<std::size_t>(row)])];
}

int EntryRows::rowOf(int number) const {
    // Binary search works because applyFilter appends the numbers in ascending order.
    const auto found = std::lower_bound(visible_.begin(), visible_.end(), number);
    return found != visible_.end() && *found == number ? static_cast<int>(found - visible_.begin()) : -1;
}

bool EntryRows::differs(int number) const {
    const auto at = static_cast<std::size_t>(number);
    return number >= 0 && at < differs_.size() && differs_[at];
}

const std::string& EntryRows::originalText(int number) const {
    const auto at = static_cast<std::size_t>(number);
    return number >= 0 && at < original_.size() ? original_[at].text : kNoText;
}

int EntryRows::changedCount() const { return static_cast<int>(std::count(differs_.begin(), differs_.end(), true)); }

void EntryRows::applyFilter() {
    visible_.clear();
    // Folding waits for a query and is then kept, so further typing in the search only matches
    // again.
    if (!query_.empty() && searchable_.empty()) {
        searchable_.reserve(entries_.size());
        for (const ListedEntry& entry : entries_) searchable_.push_back(searchableEntry(entry));
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // With an original, Changed keeps the entries whose flag is true and Unchanged those whose
        // flag is false; without one, the choice has no effect.
        const bool shownByOriginal =
            show_ == EntryShow::All || !hasOriginal() || differs_[i] == (show_ == EntryShow::Changed);
        if (shownByOriginal && (query_.empty() || query_.matches(searchable_[i]))) {
            visible_.push_back(static_cast<int>(i));
        }
    }
}

std::string listedText(const EditorState& state, EntryRef entry) {
    if (entry.kind == EntryKind::Name) {
        // A name ends at its first zero byte, or at the end of the record if it has none.
        const auto& unpacked = recordOf(state, entry).unpacked;
        const auto end = std::find(unpacked.begin(), unpacked.end(), std::uint8_t{0});
        return utf8FromCp932(std::string(unpacked.begin(), end));
    }
    auto text = decodeMessageText(state.charTables, state.catalogue.textBlocks(), entry.number,
                                  state.catalogue.nameBlocks);
    return utf8FromCp932(text ? *text : std::string());
}

std::vector<bool> differingEntries(const EditorState& current, const EditorState& original, EntryKind kind) {
    const int count = kind == EntryKind::Name ? kNameCount : kTextCount;
    std::vector<bool> differs;
    differs.reserve(static_cast<std::size_t>(count));
    for (int number = 0; number < count; ++number) differs.push_back(entryDiffers(current, original, {kind, number}));
    return differs;
}

RoomLine roomLine(EntryKind kind, const FillReport& report) {
    if (kind == EntryKind::Name) {
        return {messageText(MessageId::AreaNames) + ": " +
                    messageText(MessageId::ViewerRoomFigures, static_cast<long long>(report.names.needed),
                                static_cast<long long>(report.names.room)),
                report.names.fits};
    }
    // Faces, unit graphics and messages share the free regions; each fill's
    // room is the regions' total.
    const long long needed = report.faces.needed + report.unitGraphics.needed + report.messages.needed;
    const long long room = report.faces.room;
    // The division truncates: 1001 needed of 1000 still shows 100 percent, so overfilling must be
    // read from the fits flags. A room of zero shows 0 instead of dividing by it.
    const int percent = room > 0 ? static_cast<int>(needed * 100 / room) : 0;
    return {messageText(MessageId::AreaFreeRegions) + ": " +
                messageText(MessageId::ViewerSharedTotal, needed, room, percent),
            report.faces.fits && report.unitGraphics.fits && report.messages.fits};
}

std::string progressLine(EntryKind kind, int changed) {
    const long long all = kind == EntryKind::Name ? kNameCount : kTextCount;
    return messageText(kind == EntryKind::Name ? MessageId::EditNamesChanged : MessageId::EditMessagesChanged,
                       groupedFigure(all), groupedFigure(changed));
}

std::string matchLine(const ListedEntry& listed, const TextMatch& match) {
    const std::string_view text = listed.text;
    std::string line = listed.label + "  ";
    // The match positions are byte offsets, while the context is counted in characters, at most 12
    // on either side.
    line += lastCharacters(text.substr(0, match.begin), 12);
    line += "\u3010";
    line += text.substr(match.begin, match.end - match.begin);
    line += "\u3011";
    line += firstCharacters(text.substr(match.end), 12);
    return line;
}

// Gives only a decision: on Apply the caller still has to pass the text to Workbench::apply.
EditLeave leaveEdit(EditorState& state, EntryRef entry, std::string_view text, UserInterface* user) {
    const EditPreview preview = previewText(state, entry, text);
    if (!preview.refusal) return EditLeave::Apply;
    if (user && user->askYesNo(messageText(MessageId::EditDiscardUnwritable, failureText(*preview.refusal)))) {
        return EditLeave::Discard;
    }
    return EditLeave::Stay;
}

Workbench::Workbench(EditorState& state, std::string lineBreakMark)
    : state_(state), lineBreakMark_(std::move(lineBreakMark)) {
    // Names keep the default, so editing one moves no export lines.
    messages_.setLineMoves(true);
    reload();
}

std::string Workbench::shownText(const std::string& text) const {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Only a CR LF pair becomes the mark, and the extra step skips its LF; a lone CR or LF is
        // copied as it is.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            shown += lineBreakMark_;
            ++at;
        } else {
            shown.push_back(text[at]);
        }
    }
    return shown;
}

void Workbench::reload() {
    // The records the history refers to may have been replaced.
    history_.clear();
    names_.setEntries(listNames(state_));
    messages_.setEntries(listMessages(state_));
    editing_[0] = editing_[1] = -1;
    matches_.clear();
    matchedEntries_ = 0;
    foundQuery_.reset();
    // Has to come after setEntries, which dropped the original's rows and flags; the differences
    // are worked out afresh against the reloaded state.
    if (original_) {
        markOriginal(EntryKind::Name);
        markOriginal(EntryKind::Message);
    }
}

void Workbench::setOriginal(std::unique_ptr<EditorState> original) {
    original_ = std::move(original);
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        if (original_) {
            markOriginal(kind);
        } else {
            rows(kind).setOriginal({}, {});
        }
    }
}

void Workbench::markOriginal(EntryKind kind) {
    rows(kind).setOriginal(kind == EntryKind::Name ? listNames(*original_) : listMessages(*original_),
                           differingEntries(state_, *original_, kind));
}

std::string Workbench::editorText(EntryKind kind) const {
    const int number = editing(kind);
    return number >= 0 ? editableText(state_, {kind, number}) : std::string();
}

EditPreview Workbench::preview(EntryKind kind, std::string_view text) {
    const int number = editing(kind);
    // With no entry held there is nothing to refuse, and the figures are those of the state as it
    // stands.
    if (number < 0) return {std::nullopt, measureFill(state_)};
    return previewText(state_, {kind, number}, text);
}

Result<EditStep> Workbench::apply(EntryKind kind, std::string_view text) {
    const int number = editing(kind);
    if (number < 0) return EditStep{};
    auto step = history_.setText(state_, {kind, number}, text);
    // A refusal, or a step that touched no entry, leaves the rows alone.
    if (step && !step->entries.empty()) showStep(*step);
    return step;
}

EditLeave Workbench::leave(EntryKind kind, std::string_view text, UserInterface* user) {
    const int number = editing(kind);
    if (number < 0) return EditLeave::Apply;
    return leaveEdit(state_, {kind, number}, text, user);
}

EditStep Workbench::undo() {
    EditStep step = history_.undo(state_);
    showStep(step);
    return step;
}

EditStep Workbench::redo() {
    EditStep step = history_.redo(state_);
    showStep(step);
    return step;
}

void Workbench::showStep(const EditStep& step) {
    bool nameChanged = false;
    for (const EntryRef& entry : step.entries) {
        nameChanged = nameChanged || entry.kind == EntryKind::Name;
        rows(entry.kind).updateEntry(entry.number, listedText(state_, entry),
                                     original_ && entryDiffers(state_, *original_, entry));
    }
    // Messages show the names they refer to.
    if (!nameChanged) return;
    // A step need not name the messages that merely show a changed name, so all are listed again
    // and those whose text now differs are updated.
    for (const ListedEntry& message : listMessages(state_)) {
        if (message.text != messages_.entries()[static_cast<std::size_t>(message.number)].text) {
            messages_.updateEntry(message.number, message.text,
                                  original_ && entryDiffers(state_, *original_, {EntryKind::Message, message.number}));
        }
    }
}

void Workbench::findAll(std::string_view query) {
    matches_.clear();
    matchedEntries_ = 0;
    foundQuery_.reset();
    if (query.empty()) return;
    // Set even when nothing matches, so that matchCount can report zero matches instead of staying
    // empty.
    foundQuery_ = std::string(query);
    for (EntryKind kind : {EntryKind::Name, EntryKind::Message}) {
        const std::vector<ListedEntry>& entries = rows(kind).entries();
        for (const TextMatch& match : findInEntries(kind, entries, query)) {
            // Counts entries by comparing with the previous match, which relies on matches of one
            // entry being adjacent: entries 4, 4, 9 count as two.
            if (matches_.empty() || !(matches_.back().entry == match.entry)) ++matchedEntries_;
            const ListedEntry& listed = entries[static_cast<std::size_t>(match.entry.number)];
            const std::string line = matchLine(listed, match);
            matches_.push_back({match.entry, shownText(line)});
        }
    }
}

std::string Workbench::matchCount() const {
    if (!foundQuery_) return {};
    return messageText(MessageId::EditMatches, static_cast<int>(matches_.size()), matchedEntries_);
}

bool Workbench::mayReplace(std::string_view query) const {
    return foundQuery_ && *foundQuery_ == query && !matches_.empty();
}

Result<EditStep> Workbench::replaceAll(std::string_view replacement) {
    if (!foundQuery_ || matches_.empty()) return EditStep{};
    // A copy is needed because findAll resets foundQuery_ before it reads its argument.
    const std::string query = *foundQuery_;
    auto step = history_.replaceAll(state_, {EntryKind::Name, EntryKind::Message}, query, replacement);
    // Returning here keeps the matches and their query, so the user can try another replacement.
    if (!step) return step;
    if (!step->entries.empty()) showStep(*step);
    findAll(query);
    return step;
}

std::string Workbench::progress(EntryKind kind) const {
    if (!original_) return {};
    // The count comes from flags that markOriginal sets and showStep keeps current, so nothing is
    // compared again here.
    return progressLine(kind, rows(kind).changedCount());
}

}  // namespace zelm
