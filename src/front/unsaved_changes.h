#pragma once
// What a desktop front end asks about before the program ends: changes that imports
// and scripts made since the image was last loaded, saved or reloaded.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/user_interface.h"
#include "catalogue/editor_state.h"

namespace zelm {

// The state as the last load, save or reload left it, to compare with.
class UnsavedChanges {
public:
    void markSaved(const EditorState& state);
    // True when the catalogue, the tables, the glyphs or the image differ from
    // what was saved or loaded last.
    bool pending(const EditorState& state) const;

private:
    BlockCatalogue catalogue_;
    CharTables charTables_;
    std::array<std::uint8_t, kGlyphSheetBytes> glyphSheet_{};
    std::uint8_t glyphSheetLoaded_ = 0;
    std::vector<std::uint8_t> rom_;
};

enum class UnsavedMoment { BeforeQuit, BeforeReload };
// The question of that moment (UTF-8).
std::string unsavedChangesQuestion(UnsavedMoment moment);

// Asks what to do with unsaved changes at a moment: the user interface's
// question in the program, a scripted answer in tests.
using UnsavedQuestion = std::function<UnsavedAnswer(UnsavedMoment)>;

// Before changes would be dropped (the program ends, the image is
// reloaded): with changes pending, asks the user, through `ask` when one is
// given and else through `user`, whether to save them, drop them or stay.
// `save` saves as the save button does and returns whether nothing is left
// unsaved; a cancelled or refused save stays. True to go on.
bool settleUnsavedChanges(UserInterface& user, UnsavedMoment moment, bool pending, const std::function<bool()>& save,
                          const UnsavedQuestion& ask = {});

}  // namespace zelm
