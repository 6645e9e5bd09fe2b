#include "front/start_up.h"

#include "catalogue/rom_file.h"
#include "front/file_dialogs.h"

namespace zelm {

StartedImage startUpImage(EditorState& state, Platform& platform, const std::optional<std::filesystem::path>& image) {
    StartedImage started;
    if (image) {
        started.path = *image;
        platform.fileChosenElsewhere(started.path);
    } else {
        std::optional<ChosenFile> chosen = chooseRomFile(platform);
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

std::unique_ptr<EditorState> openOriginalImage(Platform& platform, const std::filesystem::path& path) {
    auto original = std::make_unique<EditorState>();
    // Never saved or patched: no copy of the bytes as loaded.
    original->keepsLoadedImage = false;
    if (Status opened = openRom(*original, platform, path); !opened) {
        platform.messageBox(opened.message());
        return nullptr;
    }
    return original;
}

std::unique_ptr<EditorState> openOriginalImage(Platform& platform) {
    const std::optional<ChosenFile> chosen = chooseRomFile(platform);
    if (!chosen) return nullptr;
    return openOriginalImage(platform, chosen->fullPath);
}

}  // namespace zelm
