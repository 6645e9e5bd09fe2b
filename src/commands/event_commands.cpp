/*
 * Unpacks the events from the image one after another and writes each to its own file, named from
 * the chosen path and the event's number.
 */
#include "commands/category_commands.h"

#include "commands/file_dialogs.h"
#include "events/event_export.h"

namespace zelm {

Status exportEvents(EditorState& state, Platform& platform) {
    const auto chosen = platform.saveFileDialog(eventSaveRequest());
    if (!chosen) return Status::success();
    for (int k = 0; k < kEventCount; ++k) {
        auto event = unpackEvent(state.rom, k);
        if (!event) {
            // The files of the events before the failing one stay written.
            return event.status();
        }
        const auto path = companionFile(*chosen, eventFileSuffix(k));
        if (Status written = writeWholeFile(platform, path, event->unpacked); !written) return written;
    }
    return Status::success();
}

}  // namespace zelm
