#pragma once
// The application: one modal dialog on one EditorState; when the dialog
// closes, the program ends.

#include <filesystem>
#include <memory>
#include <optional>

#include "app/main_dialog.h"
#include "front/user_interface.h"
#include "catalogue/editor_state.h"

namespace zelm {

class EditorApp {
public:
    explicit EditorApp(Platform& platform, OperationRunner runner = runOperation);
    ~EditorApp();
    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    // Starts up and runs the dialog modally. Returns the exit status: 0 when
    // the image choice is cancelled or the dialog is closed, 1 when the image
    // is refused (its message has been shown).
    int run(const std::optional<std::filesystem::path>& image = std::nullopt);

    EditorState& state() { return *state_; }
    MainDialog& dialog() { return *dialog_; }

private:
    std::unique_ptr<EditorState> state_;  // 4 MB and the catalogue: on the heap
    std::unique_ptr<MainDialog> dialog_;
};

// `zelm` and `zelm IMAGE`: the Qt application with the desktop dialog.
int runEditorApp(int argc, char** argv);

}  // namespace zelm
