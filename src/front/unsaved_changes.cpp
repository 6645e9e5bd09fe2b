/*
 * Tells whether edits would be lost by comparing the state with a full copy of it, so an edit that
 * has been undone no longer counts. markSaved takes the copy and pending compares against it.
 * settleUnsavedChanges turns that result and the user's answer into going on or staying.
 */
#include "front/unsaved_changes.h"

#include <algorithm>

#include "base/messages.h"

namespace zelm {

void UnsavedChanges::markSaved(const EditorState& state) {
    catalogue_ = state.catalogue;
    charTables_ = state.charTables;
    glyphSheet_ = state.glyphSheet;
    glyphSheetLoaded_ = state.glyphSheetLoaded;
    rom_.assign(state.rom.bytes().begin(), state.rom.bytes().end());
}

bool UnsavedChanges::pending(const EditorState& state) const {
    // The four-iterator form of std::equal also compares lengths, so a grown or shrunken image
    // counts as changed.
    return !(state.catalogue == catalogue_) || !(state.charTables == charTables_) || state.glyphSheet != glyphSheet_ ||
           state.glyphSheetLoaded != glyphSheetLoaded_ ||
           !std::equal(rom_.begin(), rom_.end(), state.rom.bytes().begin(), state.rom.bytes().end());
}

std::string unsavedChangesQuestion(UnsavedMoment moment) {
    return messageText(moment == UnsavedMoment::BeforeQuit ? MessageId::UnsavedBeforeQuit
                                                           : MessageId::UnsavedBeforeReload);
}

bool settleUnsavedChanges(UserInterface& user, UnsavedMoment moment, bool pending, const std::function<bool()>& save,
                          const UnsavedQuestion& ask) {
    if (!pending) return true;
    const UnsavedAnswer answer = ask ? ask(moment) : user.askSaveDiscardCancel(unsavedChangesQuestion(moment));
    switch (answer) {
        case UnsavedAnswer::Save: return save();
        case UnsavedAnswer::Discard: return true;
        case UnsavedAnswer::Cancel: return false;
    }
    // Reached only by a value outside the enumeration; staying drops nothing.
    return false;
}

}  // namespace zelm
