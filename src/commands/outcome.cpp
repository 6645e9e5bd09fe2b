/*
 * Turns the results of writes and state changes into the outcome a front end receives, passing a
 * failure through in place of an outcome.
 */
#include "commands/outcome.h"

namespace zelm {

OperationResult wroteFiles(const Status& status, std::vector<std::filesystem::path> written) {
    if (!status) return status.failure();
    Outcome outcome;
    outcome.written = std::move(written);
    return outcome;
}

OperationResult wroteFiles(const Status& status, std::span<const WholeFile> files) {
    std::vector<std::filesystem::path> written;
    // After a failed write the list stays empty, and the call below returns the failure without
    // it.
    if (status) {
        written.reserve(files.size());
        for (const WholeFile& file : files) written.push_back(file.path);
    }
    return wroteFiles(status, std::move(written));
}

OperationResult changedState(const Result<ChangedParts>& changed) {
    if (!changed) return changed.failure();
    Outcome outcome;
    outcome.changed = *changed;
    return outcome;
}

OperationResult commitOutcome(EditorState& state, StateChanges changes) {
    Outcome outcome;
    // The parts are worked out first, because the commit takes the changes by move.
    outcome.changed = changedParts(state, changes);
    commitChanges(state, std::move(changes));
    return outcome;
}

}  // namespace zelm
