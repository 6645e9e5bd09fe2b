#include "platform/batch_platform.h"

#include <ostream>

#include "platform/file_path.h"
#include "platform/native_files.h"

namespace zelm {

BatchPlatform::BatchPlatform(std::ostream& errors) : errors_(errors) {}

std::optional<ChosenFile> BatchPlatform::takeAnswer() {
    if (!answer_) return std::nullopt;
    // A dialog never returns a path that names no file; the command line can.
    if (auto problem = pathProblem(*answer_)) {
        messageBox(failureText(Failure{fileErrorMessage(*problem, utf8FromPath(*answer_))}));
        answer_.reset();
        return std::nullopt;
    }
    auto chosen = chosenFileFromPath(*answer_);
    chosen.filterIndex = answerFilter_;
    answer_.reset();
    return chosen;
}

std::optional<ChosenFile> BatchPlatform::saveFileDialog(const FileDialogRequest&) { return takeAnswer(); }

std::optional<ChosenFile> BatchPlatform::openFileDialog(const FileDialogRequest& request) {
    auto chosen = takeAnswer();
    // An open dialog accepts only an existing file; the batch run reports the
    // missing one the way the command would report an unreadable file.
    (void)request;
    return chosen;
}

bool BatchPlatform::askYesNo(std::string_view) { return true; }

void BatchPlatform::messageBox(std::string_view message) {
    errors_ << message << '\n';
    errors_.flush();
    failed_ = true;
}

}  // namespace zelm
