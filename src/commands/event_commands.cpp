#include "commands/category_commands.h"

#include "commands/file_dialogs.h"
#include "events/event_export.h"

namespace zelm {

Status exportEvents(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(eventSaveRequest());
    if (!chosen) return Status::success();
    std::vector<std::vector<std::uint8_t>> events;
    events.reserve(kEventCount);
    for (int k = 0; k < kEventCount; ++k) {
        auto event = unpackEvent(state.rom, k);
        if (!event) {
            return event.status();
        }
        events.push_back(std::move(event->unpacked));
    }
    std::vector<WholeFile> files;
    files.reserve(kEventCount);
    for (int k = 0; k < kEventCount; ++k) {
        files.push_back({companionFile(*chosen, eventFileSuffix(k)), events[static_cast<std::size_t>(k)]});
    }
    return writeWholeFiles(platform, files);
}

}  // namespace zelm
