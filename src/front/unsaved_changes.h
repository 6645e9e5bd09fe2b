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

// A platform that passes everything on to another and notes what one
// command did through it: whether a file was chosen, a whole file written or
// a message shown. That tells a save or a reload that did its work from one
// that was cancelled or refused.
class NotingPlatform : public Platform {
public:
    explicit NotingPlatform(Platform& inner) : inner_(inner) {}

    void startCommand() {
        fileChosen_ = fileWritten_ = messageShown_ = false;
        chosenPath_.clear();
    }
    bool fileChosen() const { return fileChosen_; }
    // The file the command's last dialog chose.
    const std::filesystem::path& chosenPath() const { return chosenPath_; }
    bool fileWritten() const { return fileWritten_; }
    bool messageShown() const { return messageShown_; }

    std::optional<ChosenFile> saveFileDialog(const FileDialogRequest& request) override;
    std::optional<ChosenFile> openFileDialog(const FileDialogRequest& request) override;
    void messageBox(std::string_view message) override;
    bool askYesNo(std::string_view question) override { return inner_.askYesNo(question); }
    UnsavedAnswer askSaveDiscardCancel(std::string_view question) override {
        return inner_.askSaveDiscardCancel(question);
    }
    void fileChosenElsewhere(const std::filesystem::path& file) override { inner_.fileChosenElsewhere(file); }
    OpenedFile createForWriting(const std::filesystem::path& path) override {
        return inner_.createForWriting(path);
    }
    OpenedFile openForReading(const std::filesystem::path& path) override {
        return inner_.openForReading(path);
    }
    std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) override {
        return inner_.filesIn(folder);
    }
    Status writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) override;
    Status writeFilesAtomically(std::span<const WholeFile> files, std::size_t& failed) override;

private:
    Platform& inner_;
    bool fileChosen_ = false;
    bool fileWritten_ = false;
    bool messageShown_ = false;
    std::filesystem::path chosenPath_;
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
