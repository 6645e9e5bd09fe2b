/*
 * Opens the images a session starts from, the one to work on and optionally an original beside it,
 * and tracks whether the session has unsaved changes. Every load goes through openRom. Functions
 * that take a Platform show a refusal in a message box; readViewImages takes just file access and
 * returns the refusal in its result, so ViewImagesReading can run it on a thread of its own until
 * take collects the images.
 */
#include "front/start_up.h"

#include <system_error>
#include <utility>

#include "catalogue/rom_file.h"
#include "front/dispatch.h"
#include "front/file_dialogs.h"
#include "platform/file_path.h"

namespace zelm {

StartedImage startUpImage(EditorState& state, Platform& platform, const std::optional<std::filesystem::path>& image) {
    StartedImage started;
    if (image) {
        started.path = *image;
        // A path from the dialog is already known to the platform; one given from outside has to
        // be announced.
        platform.fileChosenElsewhere(started.path);
    } else {
        std::optional<ChosenFile> chosen = chooseRomFile(platform);
        // Cancelling leaves the outcome at its initial value; Refused is kept for an image that
        // failed to open.
        if (!chosen) return started;
        started.path = chosen->fullPath;
    }
    if (Status opened = openRom(state, platform, started.path); !opened) {
        platform.messageBox(opened.message());
        started.outcome = StartUp::Refused;
        return started;
    }
    started.outcome = StartUp::Ready;
    return started;
}

namespace {

// An original is never saved or patched: no copy of its bytes as loaded.
Status openOriginal(EditorState& original, FileAccess& files, const std::filesystem::path& path) {
    // Must be set before openRom, since the load is what would make the copy.
    original.keepsLoadedImage = false;
    return openRom(original, files, path);
}

}  // namespace

std::unique_ptr<EditorState> openOriginalImage(Platform& platform, const std::filesystem::path& path) {
    auto original = std::make_unique<EditorState>();
    if (Status opened = openOriginal(*original, platform, path); !opened) {
        platform.messageBox(opened.message());
        return nullptr;
    }
    return original;
}

// Null stands for a cancelled dialog as well as a refused image; just the latter has shown a
// message.
std::unique_ptr<EditorState> openOriginalImage(Platform& platform) {
    const std::optional<ChosenFile> chosen = chooseRomFile(platform);
    if (!chosen) return nullptr;
    return openOriginalImage(platform, chosen->fullPath);
}

// Accepts one image and at most one original, in either order: "--original a.smc b.smc" gives
// image b.smc and original a.smc. An unknown option, an empty argument or a second image makes the
// whole request nullopt.
std::optional<ViewRequest> viewRequest(const std::vector<std::string>& arguments) {
    std::optional<std::filesystem::path> image;
    std::optional<std::filesystem::path> original;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        // The increment consumes the path after the option, even one that starts with a dash. A
        // repeated or trailing --original fails this test and is then rejected below for its dash.
        if (arguments[at] == "--original" && at + 1 < arguments.size() && !original) {
            original = pathFromUtf8(arguments[++at]);
        } else if (!image && !arguments[at].empty() && arguments[at][0] != '-') {
            image = pathFromUtf8(arguments[at]);
        } else {
            return std::nullopt;
        }
    }
    if (!image) return std::nullopt;
    return ViewRequest{*image, original};
}

bool openViewImages(EditorState& state, Platform& platform, const ViewRequest& request,
                    std::unique_ptr<EditorState>& original) {
    if (Status opened = openRom(state, platform, request.image); !opened) {
        platform.messageBox(opened.message());
        return false;
    }
    if (!request.original) return true;
    original = openOriginalImage(platform, *request.original);
    // When the original is refused, state still holds the image opened above.
    return original != nullptr;
}

ViewImages readViewImages(FileAccess& files, const ViewRequest& request) {
    ViewImages images;
    images.state = std::make_unique<EditorState>();
    images.refusal = openRom(*images.state, files, request.image);
    // Despite its name, refusal holds the status of the last load and tests true when that load
    // succeeded.
    if (!images.refusal) return images;
    images.loaded.markSaved(*images.state);
    if (!request.original) return images;
    // Allocated before the load, so a non-null original does not prove success; the refusal has to
    // be tested first.
    images.original = std::make_unique<EditorState>();
    images.refusal = openOriginal(*images.original, files, *request.original);
    return images;
}

ViewImagesReading::ViewImagesReading(FileAccess& files, ViewRequest request)
    : files_(files), request_(std::move(request)) {
    try {
        // The thread works through this, so the object must stay in place, and images_ must be
        // left alone, until the join.
        reader_ = std::thread([this] { images_ = readViewImages(files_, request_); });
    } catch (const std::system_error&) {
        // No thread to be had: take() reads them itself.
    }
}

ViewImagesReading::~ViewImagesReading() {
    // Destroying a joinable std::thread ends the program, and the reader still uses the members.
    if (reader_.joinable()) reader_.join();
}

ViewImages ViewImagesReading::take() {
    if (reader_.joinable()) {
        // After the join the thread's writes to images_ are complete and visible here.
        reader_.join();
    } else {
        images_ = readViewImages(files_, request_);
    }
    return std::move(images_);
}

// Takes the state as it stands now as saved, so just later changes count as unsaved.
ViewerSession::ViewerSession(EditorState& state, Platform& platform) : state_(state), platform_(platform) {
    unsaved_.markSaved(state_);
}

// Takes over a mark made earlier, such as the one readViewImages sets right after loading.
ViewerSession::ViewerSession(EditorState& state, Platform& platform, UnsavedChanges loaded)
    : state_(state), platform_(platform), unsaved_(std::move(loaded)) {}

void ViewerSession::save() {
    const std::optional<Outcome> outcome = runOperation(Operation::SaveRom, state_, platform_);
    // A cancelled or failed save also returns an outcome, so its saved flag decides, not its
    // presence.
    if (outcome && outcome->saved) unsaved_.markSaved(state_);
}

bool ViewerSession::mayClose(const UnsavedQuestion& ask) {
    // The callback saves and then asks pending() again, so a save that was cancelled or failed is
    // reported as not settled.
    return settleUnsavedChanges(platform_, UnsavedMoment::BeforeQuit, pending(), [this] {
        save();
        return !pending();
    }, ask);
}

}  // namespace zelm
