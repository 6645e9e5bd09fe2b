/*
 * Gathers edits to the editor state as a list of replacements and applies them by swapping, so the
 * same list type serves as both change and undo. A command either queues replacements directly or
 * works on a draft, whose differences from the state are then turned into such a list. Queued
 * records are held as pointers into the state's catalogue, so its record arrays must not be
 * reallocated between queuing and commit. Which parts change is worked out by comparing with the
 * state, so it has to be asked before the commit.
 */
#include "catalogue/state_changes.h"

#include <algorithm>
#include <functional>

namespace zelm {

// Queued without comparison: even an equal replacement makes its category count as changed.
void StateChanges::replaceRecord(RomBlock& record, RomBlock replacement) {
    records_.emplace_back(&record, std::move(replacement));
}

void StateChanges::replaceRecords(std::span<RomBlock> records, std::vector<RomBlock>&& replacements) {
    const std::size_t count = std::min(records.size(), replacements.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Equal records are left out, so changedParts does not report a category that was only
        // copied. Records pair up by position, and any surplus on either side is ignored.
        if (!(records[i] == replacements[i])) records_.emplace_back(&records[i], std::move(replacements[i]));
    }
}

void StateChanges::writeImage(std::int32_t offset, std::vector<std::uint8_t> bytes) {
    imageWrites_.push_back({offset, std::move(bytes)});
}

void StateChanges::replaceCharTables(CharTables tables) { charTables_ = std::move(tables); }

void StateChanges::replaceGlyphSheet(const std::array<std::uint8_t, kGlyphSheetBytes>& sheet, bool loaded) {
    glyphs_ = Glyphs{sheet, loaded};
}

ChangedParts ChangedParts::all() {
    ChangedParts parts;
    parts.records_.fill(true);
    parts.imageBytes = parts.charTables = parts.glyphSheet = true;
    return parts;
}

bool ChangedParts::any() const {
    return imageBytes || charTables || glyphSheet || std::find(records_.begin(), records_.end(), true) != records_.end();
}

ChangedParts& ChangedParts::operator|=(const ChangedParts& other) {
    for (std::size_t i = 0; i < records_.size(); ++i) records_[i] = records_[i] || other.records_[i];
    imageBytes = imageBytes || other.imageBytes;
    charTables = charTables || other.charTables;
    glyphSheet = glyphSheet || other.glyphSheet;
    return *this;
}

ChangedParts changedParts(const EditorState& state, const StateChanges& changes) {
    ChangedParts parts;
    for (const auto& [record, replacement] : changes.records_) {
        for (const LoadedCategory category : kLoadedCategories) {
            const std::span<const RomBlock> records = recordsOf(state.catalogue, category);
            // Records of different categories may lie in different arrays: std::less orders any two.
            const std::less<const RomBlock*> before;
            // Half-open range test: an empty category has equal bounds and so matches no record.
            if (!before(record, records.data()) && before(record, records.data() + records.size())) {
                parts.add(category);
                break;
            }
        }
    }
    // A write of the bytes the image holds already changes nothing.
    const std::span<const std::uint8_t> image = state.rom.bytes();
    // Offsets are used as they are, so each write must lie wholly inside the image.
    parts.imageBytes = std::any_of(changes.imageWrites_.begin(), changes.imageWrites_.end(), [&](const auto& write) {
        return !std::equal(write.bytes.begin(), write.bytes.end(), image.begin() + write.offset);
    });
    // Tables and glyphs count as changed once queued, even if equal to the state's; changesBetween
    // compares them before queuing.
    parts.charTables = changes.charTables_.has_value();
    parts.glyphSheet = changes.glyphs_.has_value();
    return parts;
}

StateChanges commitChanges(EditorState& state, StateChanges changes) {
    // Every step swaps: what the state held goes into the undo, in reverse
    // order, so that undoing restores overlapping writes in turn.
    StateChanges undo;
    for (auto& [record, replacement] : changes.records_) {
        std::swap(*record, replacement);
        undo.records_.emplace_back(record, std::move(replacement));
    }
    // A record queued twice shows why the order turns: A becomes B, then C, leaving A, B in the
    // undo; reversed, it puts back B and then A.
    std::reverse(undo.records_.begin(), undo.records_.end());
    const std::span<std::uint8_t> image = state.rom.bytes();
    for (auto& write : changes.imageWrites_) {
        const auto at = image.begin() + write.offset;
        // Example: bytes 1 2 3 with {9,9} written at 0 and {8,8} at 1 become 9 8 8, and the undo
        // holds {1,2} and {9,3}. Played backwards, {9,3} at 1 gives 9 9 3, then {1,2} at 0 gives 1
        // 2 3.
        std::swap_ranges(write.bytes.begin(), write.bytes.end(), at);
        undo.imageWrites_.push_back(std::move(write));
    }
    std::reverse(undo.imageWrites_.begin(), undo.imageWrites_.end());
    if (changes.charTables_) {
        std::swap(state.charTables, *changes.charTables_);
        undo.charTables_ = std::move(changes.charTables_);
    }
    if (changes.glyphs_) {
        std::swap(state.glyphSheet, changes.glyphs_->sheet);
        std::swap(state.glyphSheetLoaded, changes.glyphs_->loaded);
        undo.glyphs_ = std::move(changes.glyphs_);
    }
    return undo;
}

EditorState draftOf(EditorState& state) {
    EditorState draft;
    draft.rom = state.rom;
    draft.charTables = state.charTables;
    draft.glyphSheet = state.glyphSheet;
    draft.glyphSheetLoaded = state.glyphSheetLoaded;
    draft.catalogue = state.catalogue;
    draft.copierHeaderSkipped = state.copierHeaderSkipped;
    draft.keepsLoadedImage = state.keepsLoadedImage;
    // Swapped, not copied: until the draft ends, the state holds the new draft's index. End each
    // draft with exactly one of changesBetween or dropDraft, as a second swap would take the index
    // away again.
    std::swap(draft.matchIndex, state.matchIndex);
    return draft;
}

namespace {

// The stretches where two images differ, each written whole.
void addImageDifferences(StateChanges& changes, std::span<const std::uint8_t> before,
                         std::span<const std::uint8_t> after) {
    std::size_t at = 0;
    while (true) {
        // Only the first range has an end here, so `after` must be at least as long as `before`.
        const auto differs = std::mismatch(before.begin() + static_cast<std::ptrdiff_t>(at), before.end(),
                                           after.begin() + static_cast<std::ptrdiff_t>(at));
        if (differs.first == before.end()) return;
        const std::size_t start = static_cast<std::size_t>(differs.first - before.begin());
        std::size_t end = start + 1;
        while (end < before.size() && before[end] != after[end]) ++end;
        // Example: 0 0 0 0 0 against 0 5 6 0 7 gives {5,6} at 1 and {7} at 4.
        changes.writeImage(static_cast<std::int32_t>(start),
                           {after.begin() + static_cast<std::ptrdiff_t>(start),
                            after.begin() + static_cast<std::ptrdiff_t>(end)});
        at = end;
    }
}

// Changed records are moved out of `drafted`, so the draft's catalogue is not to be read
// afterwards.
void addRecordDifferences(StateChanges& changes, std::vector<RomBlock>& records, std::vector<RomBlock>& drafted) {
    changes.replaceRecords(records, std::move(drafted));
}

}  // namespace

StateChanges changesBetween(EditorState& state, EditorState& draft) {
    StateChanges changes;
    addRecordDifferences(changes, state.catalogue.paletteBlocks, draft.catalogue.paletteBlocks);
    addRecordDifferences(changes, state.catalogue.nameBlocks, draft.catalogue.nameBlocks);
    addRecordDifferences(changes, state.catalogue.catalogueRun2, draft.catalogue.catalogueRun2);
    addImageDifferences(changes, state.rom.bytes(), draft.rom.bytes());
    if (!(state.charTables == draft.charTables)) changes.replaceCharTables(draft.charTables);
    if (state.glyphSheet != draft.glyphSheet || state.glyphSheetLoaded != draft.glyphSheetLoaded) {
        changes.replaceGlyphSheet(draft.glyphSheet, draft.glyphSheetLoaded);
    }
    std::swap(draft.matchIndex, state.matchIndex);
    return changes;
}

void dropDraft(EditorState& state, EditorState& draft) { std::swap(draft.matchIndex, state.matchIndex); }

Result<ChangedParts> changeRecords(EditorState& state, std::span<RomBlock> records,
                                   const std::function<Status(std::span<RomBlock> draft)>& edit) {
    std::vector<RomBlock> draft(records.begin(), records.end());
    // The edit sees a span of the copy, so it can alter records but not add or remove them; on
    // failure the copy is simply discarded.
    if (Status edited = edit(draft); !edited) return edited.failure();
    StateChanges changes;
    changes.replaceRecords(records, std::move(draft));
    // Taken before the commit, which consumes the changes. If the edit altered nothing, no part is
    // set.
    const ChangedParts parts = changedParts(state, changes);
    commitChanges(state, std::move(changes));
    return parts;
}

}  // namespace zelm
