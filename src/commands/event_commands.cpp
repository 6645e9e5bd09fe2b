#include "commands/category_commands.h"

#include "events/event_export.h"

namespace zelm {

void exportEvents(EditorState& state, Platform& platform) {
    FileDialogRequest request = fileDialogRequest("vev", "ヴォルナイベント(*.vev)|*.vev|全て(*.*)|*.*||");
    request.askBeforeOverwrite = true;
    const auto chosen = platform.saveFileDialog(request);
    if (!chosen) return;
    for (int k = 0; k < kEventCount; ++k) {
        auto event = unpackEvent(state.rom, k);
        if (!event) {
            platform.messageBox(event.message());
            return;
        }
        const auto path = companionFile(*chosen, eventFileSuffix(k));
        if (!writeFileReported(platform, path, event->unpacked)) return;
    }
}

}  // namespace zelm
