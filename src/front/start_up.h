#pragma once
// How a desktop front end comes to its image: the one named on the command
// line or chosen in the open dialog, read with its tables and catalogue; and
// an image to show beside it as the original.

#include <filesystem>
#include <memory>
#include <optional>

#include "catalogue/editor_state.h"
#include "front/user_interface.h"

namespace zelm {

enum class StartUp { Ready, Cancelled, Refused };
struct StartedImage {
    StartUp outcome = StartUp::Cancelled;
    std::filesystem::path path;  // the file read, when Ready
};

// Chooses the image (unless one is given: then the next file dialog starts
// in its folder), reads it, fills the tables and loads the catalogue into
// `state`. A refused image has been reported through the platform.
StartedImage startUpImage(EditorState& state, Platform& platform, const std::optional<std::filesystem::path>& image);

// An image to show beside the current one, read from `path`; null when it is
// refused (reported through the platform).
std::unique_ptr<EditorState> openOriginalImage(Platform& platform, const std::filesystem::path& path);
// The same, asking for the image first; null when the question is cancelled.
std::unique_ptr<EditorState> openOriginalImage(Platform& platform);

}  // namespace zelm
