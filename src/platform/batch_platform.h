#pragma once
// The platform of the batch front end: each step's file dialog is answered with
// the step's PATH, the overwrite question with yes, and every message goes to
// standard error as UTF-8 and marks the run as failed.

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "platform/platform.h"

namespace zelm {

class BatchPlatform : public Platform {
public:
    explicit BatchPlatform(std::ostream& errors);

    // The answer for the next dialog; each answer serves one dialog.
    // `filterIndex` is the filter entry the answer stands for (a patch type).
    void setAnswer(std::filesystem::path path, int filterIndex = 0) {
        answer_ = std::move(path);
        answerFilter_ = filterIndex;
    }
    bool failed() const { return failed_; }
    void clearFailure() { failed_ = false; }

    std::optional<ChosenFile> saveFileDialog(const FileDialogRequest& request) override;
    std::optional<ChosenFile> openFileDialog(const FileDialogRequest& request) override;
    void messageBox(std::string_view message) override;
    // Nobody is there to answer: a question is answered Yes, as the
    // overwrite question is.
    bool askYesNo(std::string_view question) override;

private:
    std::optional<ChosenFile> takeAnswer();

    std::ostream& errors_;
    std::optional<std::filesystem::path> answer_;
    int answerFilter_ = 0;
    bool failed_ = false;
};

}  // namespace zelm
