#pragma once
// What a viewer's translator's workbench is, without its drawing: the rows
// of the names and messages as the search and the filter leave them, beside
// the original image's texts; the entry each editor holds, checked as it is
// typed and made part of the state as one edit; undo and redo; the matches
// of a find and the replace of them all; the progress line and the room
// line beside each editor. Each desktop front end draws one of these.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "catalogue/editor_state.h"
#include "catalogue/rom_writer.h"
#include "commands/catalogue_listing.h"
#include "commands/text_edits.h"
#include "front/user_interface.h"

namespace zelm {

// Which entries a list shows beside an original: every entry, the changed
// ones, the unchanged ones (the filter's entries in this order).
enum class EntryShow { All, Changed, Unchanged };

// One list of entries (names or messages), filtered by a search and, beside
// an original, by whether each entry changed.
class EntryRows {
public:
    void setEntries(std::vector<ListedEntry> entries);
    // The original's entries beside these and which entries differ from it;
    // empty lists close the original.
    void setOriginal(std::vector<ListedEntry> original, std::vector<bool> differs);
    bool hasOriginal() const { return !original_.empty(); }
    void setQuery(std::string query);
    void setShow(EntryShow show);
    EntryShow show() const { return show_; }
    // Whether a message's line breaks move the export lines of the later ones.
    void setLineMoves(bool moves) { lineMoves_ = moves; }

    // One entry's text after an edit. The rows stay as they are, so that an
    // entry edited out of the filter does not vanish under the pointer.
    void updateEntry(int number, std::string text, bool differs);

    int rowCount() const { return static_cast<int>(visible_.size()); }
    const ListedEntry& entryAt(int row) const;
    // The row of an entry, or -1 when the search or the filter hides it.
    int rowOf(int number) const;
    const std::vector<ListedEntry>& entries() const { return entries_; }
    bool differs(int number) const;
    // The original's text of an entry; empty without an original.
    const std::string& originalText(int number) const;
    int changedCount() const;

private:
    void applyFilter();

    std::vector<ListedEntry> entries_;
    std::vector<ListedEntry> original_;
    std::vector<bool> differs_;
    std::vector<int> visible_;
    std::vector<SearchableEntry> searchable_;  // folded at the first search
    EntryQuery query_{std::string_view()};
    EntryShow show_ = EntryShow::All;
    bool lineMoves_ = false;
};

// A match of a find as its list shows it.
struct ShownMatch {
    EntryRef entry;
    std::string line;  // the entry's number, then the match with a few characters either side (UTF-8)
};

// The area figures beside an editor: of the names' area for a name, of the
// shared free regions for a message.
struct RoomLine {
    std::string text;  // UTF-8
    bool fits = true;
};
RoomLine roomLine(EntryKind kind, const FillReport& report);

// The text an entry's row shows (UTF-8), read from its record: after an
// edit, without listing every entry again.
std::string listedText(const EditorState& state, EntryRef entry);

// For each entry of a kind, whether its codes differ from the original's.
std::vector<bool> differingEntries(const EditorState& current, const EditorState& original, EntryKind kind);

// "1,204 of 5,607 messages changed".
std::string progressLine(EntryKind kind, int changed);

// A match as the list of matches shows it: the entry's number, then the
// match in 【】 with a few characters either side (UTF-8, the entry's line
// breaks left as they are).
std::string matchLine(const ListedEntry& listed, const TextMatch& match);

// What becomes of the text typed into an editor when the editor leaves its
// entry (another row, the viewer closing): a text that encodes is applied; a
// text that does not is dropped only when the user says so, naming the
// fault the import would give; otherwise the editor stays on the entry with
// the text as typed. Without a user to ask, nothing typed is dropped.
enum class EditLeave { Apply, Discard, Stay };
EditLeave leaveEdit(EditorState& state, EntryRef entry, std::string_view text, UserInterface* user);

class Workbench {
public:
    // `lineBreakMark`: how a message's line break shows in a row of a list.
    explicit Workbench(EditorState& state, std::string lineBreakMark = " \u21B5 ");

    const EditorState& state() const { return state_; }
    EntryRows& rows(EntryKind kind) { return kind == EntryKind::Name ? names_ : messages_; }
    const EntryRows& rows(EntryKind kind) const { return kind == EntryKind::Name ? names_ : messages_; }
    // A row's text on one line, line breaks shown as the mark.
    std::string shownText(const std::string& text) const;

    // Reads the names and messages again (after a reload, an import, a
    // change script): the edits made before can no longer be undone, and
    // no editor holds an entry.
    void reload();

    // The image to show beside the current one; null closes it.
    void setOriginal(std::unique_ptr<EditorState> original);
    const EditorState* original() const { return original_.get(); }

    // The entry an editor holds, or -1.
    int editing(EntryKind kind) const { return editing_[index(kind)]; }
    void setEditing(EntryKind kind, int number) { editing_[index(kind)] = number; }
    // The editable text of the entry an editor holds (empty for none).
    std::string editorText(EntryKind kind) const;
    // What the text typed would do to the entry the editor holds.
    EditPreview preview(EntryKind kind, std::string_view text);
    // Makes the text typed the entry's, as one edit; a refusal changes nothing.
    Result<EditStep> apply(EntryKind kind, std::string_view text);
    // What leaving the entry the editor holds does with the text typed (see
    // leaveEdit); an editor that holds none leaves freely.
    EditLeave leave(EntryKind kind, std::string_view text, UserInterface* user);
    EditStep undo();
    EditStep redo();
    const TextEditHistory& history() const { return history_; }

    // Lists every match of `query` in the names and the messages.
    void findAll(std::string_view query);
    const std::vector<ShownMatch>& matches() const { return matches_; }
    // "N matches in M entries"; empty while nothing was looked for.
    std::string matchCount() const;
    // A replace takes only the matches the list shows: a changed find text
    // must be found again first.
    bool mayReplace(std::string_view query) const;
    // Replaces every match shown, as one edit, then finds again; refused
    // whole, naming each entry that would not encode.
    Result<EditStep> replaceAll(std::string_view replacement);

    // "1,204 of 5,607 messages changed"; empty without an original.
    std::string progress(EntryKind kind) const;

private:
    static int index(EntryKind kind) { return kind == EntryKind::Name ? 0 : 1; }
    // The rows of the entries a step changed, and of the messages that show
    // a changed name.
    void showStep(const EditStep& step);
    void markOriginal(EntryKind kind);

    EditorState& state_;
    std::string lineBreakMark_;
    std::unique_ptr<EditorState> original_;
    EntryRows names_, messages_;
    TextEditHistory history_;
    int editing_[2] = {-1, -1};
    std::vector<ShownMatch> matches_;
    int matchedEntries_ = 0;
    std::optional<std::string> foundQuery_;  // what the matches were found for
};

}  // namespace zelm
