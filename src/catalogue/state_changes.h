#pragma once
// Every command is a transaction: it reads and checks all of its input and
// encodes and packs every item aside, into a StateChanges, and only then are
// the changes applied to the state, in one step that cannot be refused. A
// command that is refused has changed nothing.
//
// Commands that change the state as they go (a change script, whose later
// commands read what the earlier ones changed) run on a draft of the state;
// the difference between the two is then committed the same way.

#include <array>
#include <functional>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/status.h"
#include "catalogue/catalogue_loader.h"
#include "catalogue/editor_state.h"

namespace zelm {

// The parts of the state that changes touch: the categories whose records
// they replace, and whether they write bytes of the image directly, replace
// the character tables or the glyph sheet.
class ChangedParts {
public:
    // Every part: what a reload replaces.
    static ChangedParts all();

    void add(LoadedCategory category) { records_[indexOf(category)] = true; }
    bool has(LoadedCategory category) const { return records_[indexOf(category)]; }
    bool imageBytes = false;
    bool charTables = false;
    bool glyphSheet = false;

    bool any() const;
    ChangedParts& operator|=(const ChangedParts& other);
    bool operator==(const ChangedParts&) const = default;

private:
    static std::size_t indexOf(LoadedCategory category) { return static_cast<std::size_t>(category); }
    std::array<bool, kLoadedCategories.size()> records_{};
};

class StateChanges {
public:
    // `record`, a record of the state's catalogue, takes `replacement`.
    void replaceRecord(RomBlock& record, RomBlock replacement);
    // Each record of `records` takes its counterpart in `replacements` (as
    // many), where the two differ.
    void replaceRecords(std::span<RomBlock> records, std::vector<RomBlock>&& replacements);
    // The image's bytes from `offset` on become `bytes`.
    void writeImage(std::int32_t offset, std::vector<std::uint8_t> bytes);
    void replaceCharTables(CharTables tables);
    void replaceGlyphSheet(const std::array<std::uint8_t, kGlyphSheetBytes>& sheet, bool loaded);

    bool empty() const { return records_.empty() && imageWrites_.empty() && !charTables_ && !glyphs_; }

private:
    friend StateChanges commitChanges(EditorState& state, StateChanges changes);
    friend ChangedParts changedParts(const EditorState& state, const StateChanges& changes);

    struct ImageWrite {
        std::int32_t offset;
        std::vector<std::uint8_t> bytes;
    };
    struct Glyphs {
        std::array<std::uint8_t, kGlyphSheetBytes> sheet;
        bool loaded;
    };
    std::vector<std::pair<RomBlock*, RomBlock>> records_;
    std::vector<ImageWrite> imageWrites_;
    std::optional<CharTables> charTables_;
    std::optional<Glyphs> glyphs_;
};

// The parts of `state` that committing `changes` would change.
ChangedParts changedParts(const EditorState& state, const StateChanges& changes);

// Applies every change to `state` in one step and returns the changes that
// undo them: committing those gives the state back byte for byte.
StateChanges commitChanges(EditorState& state, StateChanges changes);

// A draft of `state` for a command that changes the state as it goes: the
// image, the character tables, the glyphs and the catalogue, copied. The
// state's index of the dictionaries goes with the draft for the time being.
EditorState draftOf(EditorState& state);

// The changes that turn `state` into `draft` (made by draftOf and changed
// since): every record, image stretch, table and glyph sheet that differs.
// The draft's records are moved into the changes; the dictionaries' index
// goes back to `state`.
StateChanges changesBetween(EditorState& state, EditorState& draft);

// Drops a draft whose command was refused: only the index goes back.
void dropDraft(EditorState& state, EditorState& draft);

// The transaction of a command that changes only the records of `records`
// (a part of the state's catalogue) and reads nothing else it changes: `edit`
// works on a copy of them, and only when it succeeds are the records that it
// changed committed. Returns the parts it changed.
Result<ChangedParts> changeRecords(EditorState& state, std::span<RomBlock> records,
                     const std::function<Status(std::span<RomBlock> draft)>& edit);

}  // namespace zelm
