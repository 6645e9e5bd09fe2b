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

namespace {

// readRomFile's reading; returns how many bytes the file gave.
Result<std::size_t> readImageBytes(Platform& platform, const std::filesystem::path& path, RomImage& rom,
                                   bool* copierHeaderSkipped) {
    const std::string name = path.filename().string();
    auto file = platform.openForReading(path);
    if (!file) return Failure{cannotReadMessage(name)};
    // A dump with a copier's header in front of the image is exactly 512
    // bytes longer than the image: skip the header. Any other length is read
    // from its first byte.
    const bool headered = file->length() == kRomSize + kCopierHeaderSize;
    if (headered && !file->seekForward(kCopierHeaderSize)) return Failure{cannotReadMessage(name)};
    if (copierHeaderSkipped) *copierHeaderSkipped = headered;
    // A short read leaves the rest of the image as it was.
    const std::size_t count = std::min(file->read(rom.bytes()), rom.bytes().size());
    file->close();
    return count;
}

}  // namespace

Status readRomFile(Platform& platform, const std::filesystem::path& path, RomImage& rom, bool* copierHeaderSkipped) {
    Result<std::size_t> read = readImageBytes(platform, path, rom, copierHeaderSkipped);
    if (!read) return read.failure();
    return Status::success();
}

namespace {

// Everything that a load replaces, built aside and swapped in only whole.
Status loadInto(EditorState& state, Platform& platform, const std::filesystem::path& path, bool startUp) {
    // A fresh image rather than a copy of the old one: only the bytes past a
    // short file's end come from the old image.
    RomImage rom;
    bool headered = false;
    Result<std::size_t> read = readImageBytes(platform, path, rom, &headered);
    if (!read) return read.failure();
    const auto kept = static_cast<std::ptrdiff_t>(*read);
    std::copy(state.rom.bytes().begin() + kept, state.rom.bytes().end(), rom.bytes().begin() + kept);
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
    state.glyphSheetLoaded = false;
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
