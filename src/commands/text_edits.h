#pragma once
// Editing names and messages one at a time, as a translator does in the
// viewer: the display text typed into a box (UTF-8, line breaks as LF), read
// by the same encoders as the exchange files, a refusal with the message the
// import gives, and each edit or replace one transaction that can be undone.

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "catalogue/editor_state.h"
#include "catalogue/rom_writer.h"
#include "catalogue/state_changes.h"
#include "commands/catalogue_listing.h"

namespace zelm {

enum class EntryKind { Name, Message };

struct EntryRef {
    EntryKind kind = EntryKind::Name;
    int number = 0;
    bool operator==(const EntryRef&) const = default;
};

// The display text of an entry as a text box edits it: UTF-8, a message's
// line breaks as LF, a character that would not come back as the same code
// as its escape. Setting this text back changes no code.
std::string editableText(const EditorState& state, EntryRef entry);

// The record an entry would hold with `text` (an editable text), or the
// refusal the import of that text would give. The refusal is placed in the
// text: its place names the entry ("##No.01 2A") with the line and column
// in `text`. Changes nothing; packing a message may build the state's index
// of the text dictionary.
Result<RomBlock> recordForText(EditorState& state, EntryRef entry, std::string_view text);

// What an edit being typed would do: its refusal, if any, and how full a
// save would leave each area with it (without it when it is refused), the
// figures `--info` gives. Changes nothing.
struct EditPreview {
    std::optional<Failure> refusal;
    FillReport fill;
};
EditPreview previewText(EditorState& state, EntryRef entry, std::string_view text);

// Finding across names and messages, folded as the viewer's search folds.
struct TextMatch {
    EntryRef entry;
    std::size_t begin = 0;  // byte range in the entry's listed text
    std::size_t end = 0;
};
std::vector<TextMatch> findInEntries(EntryKind kind, const std::vector<ListedEntry>& entries,
                                     std::string_view query);

// `text` with every match of `query` (folded) replaced by `replacement`.
std::string replacedText(std::string_view text, std::string_view query, std::string_view replacement);

// What an edit changed, for the front end to show.
struct EditStep {
    std::vector<EntryRef> entries;
};

// The edits of one session of the viewer, each a transaction through the
// state's commit, with their undo and redo. The history holds the records'
// places, so it is cleared whenever the catalogue is replaced or changed by
// another command (a reload, an import, a script).
class TextEditHistory {
public:
    static constexpr std::size_t kDepth = 1000;

    // Sets one entry's text; a refusal changes nothing. Setting the text an
    // entry already holds makes no step.
    Result<EditStep> setText(EditorState& state, EntryRef entry, std::string_view text);

    // Replaces `query` (folded) by `replacement` in every entry of `kinds`
    // whose text holds it, in one transaction. When any replaced entry would
    // not encode, nothing changes and the refusal lists each.
    Result<EditStep> replaceAll(EditorState& state, std::initializer_list<EntryKind> kinds, std::string_view query,
                                std::string_view replacement);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The entries the step touched; nothing when there is no step.
    EditStep undo(EditorState& state);
    EditStep redo(EditorState& state);
    // Edits made since the history began or was cleared, less those undone.
    std::size_t depth() const { return undo_.size(); }
    void clear();

private:
    struct Step {
        StateChanges changes;  // commit these to go the other way
        std::vector<EntryRef> entries;
    };
    Result<EditStep> commit(EditorState& state, StateChanges changes, std::vector<EntryRef> entries);

    std::deque<Step> undo_;
    std::deque<Step> redo_;
};

// The records of `state` that an entry stands for.
RomBlock& recordOf(EditorState& state, EntryRef entry);
const RomBlock& recordOf(const EditorState& state, EntryRef entry);

// Whether an entry's codes differ between two states (an image and its
// original): names by their codes, messages by their unpacked codes.
bool entryDiffers(const EditorState& current, const EditorState& original, EntryRef entry);

// A count as the progress line shows it: digits grouped by threes ("1,204").
std::string groupedFigure(long long number);

}  // namespace zelm
