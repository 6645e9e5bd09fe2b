#pragma once
// How a desktop front end comes to its image: the one named on the command
// line or chosen in the open dialog, read with its tables and catalogue; and
// an image to show beside it as the original.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/editor_state.h"
#include "front/unsaved_changes.h"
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

// `view IMAGE [--original ORIGINAL]`: the image and the original beside it,
// in either order, from the arguments after "view" (UTF-8); nullopt for
// arguments that ask for something else.
struct ViewRequest {
    std::filesystem::path image;
    std::optional<std::filesystem::path> original;
    bool operator==(const ViewRequest&) const = default;
};
std::optional<ViewRequest> viewRequest(const std::vector<std::string>& arguments);
// Reads the image of a request into `state` and its original, if it names
// one, into `original`; false when either is refused (reported through the
// platform).
bool openViewImages(EditorState& state, Platform& platform, const ViewRequest& request,
                    std::unique_ptr<EditorState>& original);

// The images of a view request as read: the image, its original if the
// request names one, and the image as loaded, which the question about
// unsaved edits compares with; or the refusal of the first that failed (the
// original is not read after a refused image).
struct ViewImages {
    std::unique_ptr<EditorState> state;
    std::unique_ptr<EditorState> original;
    UnsavedChanges loaded;
    Status refusal;
};
ViewImages readViewImages(FileAccess& files, const ViewRequest& request);

// Reads a request's images on a thread of its own from its construction on,
// so that a front end starts its toolkit meanwhile; take() waits for them.
// The reading uses only `files`, which nothing else may use until then, and
// the new states; it reports nothing itself.
class ViewImagesReading {
public:
    ViewImagesReading(FileAccess& files, ViewRequest request);
    ~ViewImagesReading();
    ViewImagesReading(const ViewImagesReading&) = delete;
    ViewImagesReading& operator=(const ViewImagesReading&) = delete;

    const ViewRequest& request() const { return request_; }
    // Once only.
    ViewImages take();

private:
    FileAccess& files_;
    ViewRequest request_;
    ViewImages images_;
    std::thread reader_;  // last: it starts once the rest is there
};

// A viewer of its own (`view IMAGE`): its save, as the main window's save
// button runs it, and its question before it closes with edits not saved.
class ViewerSession {
public:
    ViewerSession(EditorState& state, Platform& platform);
    // With the state as it was loaded, already taken.
    ViewerSession(EditorState& state, Platform& platform, UnsavedChanges loaded);
    void save();
    bool pending() const { return unsaved_.pending(state_); }
    // True to close: nothing unsaved, or saved or dropped at the question.
    bool mayClose(const UnsavedQuestion& ask = {});

private:
    EditorState& state_;
    Platform& platform_;
    UnsavedChanges unsaved_;
};

}  // namespace zelm
