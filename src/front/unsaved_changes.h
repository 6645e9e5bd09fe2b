#pragma once
// What a desktop front end asks about before the program ends: changes that imports
// and scripts made since the image was last loaded, saved or reloaded.

#include <cstdint>
#include <filesystem>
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

// What to do with changes not yet saved before they would be dropped.
enum class UnsavedAnswer { Save, Discard, Cancel };
enum class UnsavedMoment { BeforeQuit, BeforeReload };
// The question of that moment (UTF-8).
std::string unsavedChangesQuestion(UnsavedMoment moment);

}  // namespace zelm
