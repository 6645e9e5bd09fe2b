/*
 * Unpacks every event from the image into memory, then writes the numbered files in one call, so
 * an event that fails to unpack ends the export before any file is written.
 */
#include "commands/operations.h"

#include "events/event_export.h"

namespace zelm {

OperationResult exportEvents(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    std::vector<std::vector<std::uint8_t>> events;
    events.reserve(kEventCount);
    for (int k = 0; k < kEventCount; ++k) {
        auto event = unpackEvent(state.rom, k);
        if (!event) {
            return event.failure();
        }
        // Stored in event order, so index k below pairs with suffix k.
        events.push_back(std::move(event->unpacked));
    }
    std::vector<WholeFile> outputs;
    outputs.reserve(kEventCount);
    for (int k = 0; k < kEventCount; ++k) {
        outputs.push_back({companionFile(path, eventFileSuffix(k)), events[static_cast<std::size_t>(k)]});
    }
    return wroteFiles(writeWholeFiles(files, outputs), outputs);
}

}  // namespace zelm
