#pragma once
// What an operation did, for the front end that called it: the parts of the
// state it changed, the files it wrote, and whether the state now stands as
// a file holds it. A refused operation did nothing and returns its Failure.

#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/status.h"
#include "catalogue/state_changes.h"
#include "platform/file_access.h"

namespace zelm {

struct Outcome {
    ChangedParts changed;
    // Every file written, in the order written.
    std::vector<std::filesystem::path> written;
    // A save wrote the image (or its patch): what is in the state is saved.
    bool saved = false;
    // A reload: the image it read, which the state now holds.
    std::optional<std::filesystem::path> reloaded;

    // Nothing in the state is unsaved after it: a save that wrote or a reload.
    bool leavesNothingUnsaved() const { return saved || reloaded.has_value(); }
};

using OperationResult = Result<Outcome>;

// The outcome of a write of `written` files that returned `status`.
OperationResult wroteFiles(const Status& status, std::vector<std::filesystem::path> written);
OperationResult wroteFiles(const Status& status, std::span<const WholeFile> files);
// The outcome of a change of the state.
OperationResult changedState(const Result<ChangedParts>& changed);
// Commits `changes` to `state` (see commitChanges) and returns what they changed.
OperationResult commitOutcome(EditorState& state, StateChanges changes);

}  // namespace zelm
