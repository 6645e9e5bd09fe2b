#include "commands/operations.h"

#include "events/event_export.h"

namespace zelm {

Status exportEvents(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    for (int k = 0; k < kEventCount; ++k) {
        auto event = unpackEvent(state.rom, k);
        if (!event) {
            return event.status();
        }
        const auto eventPath = companionFile(path, eventFileSuffix(k));
        if (Status written = writeWholeFile(files, eventPath, event->unpacked); !written) return written;
    }
    return Status::success();
}

}  // namespace zelm
