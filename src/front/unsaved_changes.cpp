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
    return !(state.catalogue == catalogue_) || !(state.charTables == charTables_) || state.glyphSheet != glyphSheet_ ||
           state.glyphSheetLoaded != glyphSheetLoaded_ ||
           !std::equal(rom_.begin(), rom_.end(), state.rom.bytes().begin(), state.rom.bytes().end());
}

std::optional<ChosenFile> NotingPlatform::saveFileDialog(const FileDialogRequest& request) {
    auto chosen = inner_.saveFileDialog(request);
    fileChosen_ = fileChosen_ || chosen.has_value();
    if (chosen) chosenPath_ = chosen->fullPath;
    return chosen;
}

std::optional<ChosenFile> NotingPlatform::openFileDialog(const FileDialogRequest& request) {
    auto chosen = inner_.openFileDialog(request);
    fileChosen_ = fileChosen_ || chosen.has_value();
    if (chosen) chosenPath_ = chosen->fullPath;
    return chosen;
}

void NotingPlatform::messageBox(std::string_view message) {
    messageShown_ = true;
    inner_.messageBox(message);
}

Status NotingPlatform::writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    Status written = inner_.writeFileAtomically(path, bytes);
    fileWritten_ = fileWritten_ || written.ok();
    return written;
}

Status NotingPlatform::writeFilesAtomically(std::span<const WholeFile> files, std::size_t& failed) {
    Status written = inner_.writeFilesAtomically(files, failed);
    fileWritten_ = fileWritten_ || written.ok();
    return written;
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
    return false;
}

}  // namespace zelm
