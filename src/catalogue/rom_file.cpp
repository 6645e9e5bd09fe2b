#include "catalogue/rom_file.h"

#include <algorithm>

#include "base/messages.h"
#include "catalogue/catalogue_loader.h"
#include "base/cp932.h"

namespace zelm {

FileDialogRequest romOpenRequest() {
    FileDialogRequest request = fileDialogRequest("smc", "ヴォルナ　ROM(*.smc)|*.smc|全て(*.*)|*.*||");
    request.mustExist = true;
    return request;
}

std::optional<ChosenFile> chooseRomFile(Platform& platform) { return platform.openFileDialog(romOpenRequest()); }

Status readRomFile(Platform& platform, const std::filesystem::path& path, RomImage& rom, bool* copierHeaderSkipped) {
    const std::string name = path.filename().string();
    auto file = platform.openForReading(path);
    if (!file) return Failure{cannotReadMessage(name)};
    // A dump with a copier's header in front of the image is exactly 512
    // bytes longer than the image: skip the header. Any other length is read
    // from its first byte.
    const bool headered = file->length() == kRomSize + kCopierHeaderSize;
    if (headered && !file->seekForward(kCopierHeaderSize)) return Failure{cannotReadMessage(name)};
    if (copierHeaderSkipped) *copierHeaderSkipped = headered;
    // Read into a copy first, so that a failing read leaves the image alone.
    std::vector<std::uint8_t> bytes(rom.bytes().begin(), rom.bytes().end());
    const std::size_t count = file->read(bytes);
    file->close();
    std::copy_n(bytes.begin(), count, rom.data());
    return Status::success();
}

namespace {

// Everything that a load replaces, built aside and swapped in only whole.
Status loadInto(EditorState& state, Platform& platform, const std::filesystem::path& path, bool startUp) {
    RomImage rom = state.rom;
    bool headered = false;
    if (Status read = readRomFile(platform, path, rom, &headered); !read) return read;
    CharTables tables = state.charTables;
    if (startUp) {
        initCharTables(tables);
    } else {
        resetAddedCharacters(tables);
    }
    Result<BlockCatalogue> catalogue = loadCatalogue(rom, tables);
    if (!catalogue) return catalogue.failure();
    // Only now that every item decoded does the state change, all at once.
    state.rom = std::move(rom);
    state.charTables = tables;
    state.catalogue = std::move(*catalogue);
    state.loadedImage.assign(state.rom.bytes().begin(), state.rom.bytes().end());
    state.glyphSheetLoaded = 0;
    state.copierHeaderSkipped = headered;
    return Status::success();
}

}  // namespace

Status openRom(EditorState& state, Platform& platform, const std::filesystem::path& path) {
    return loadInto(state, platform, path, true);
}

Status reloadRomFile(EditorState& state, Platform& platform, const std::filesystem::path& path) {
    return loadInto(state, platform, path, false);
}

}  // namespace zelm
