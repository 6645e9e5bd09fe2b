#include "catalogue/rom_file.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/messages.h"
#include "catalogue/catalogue_loader.h"
#include "platform/native_files.h"
#include "base/cp932.h"

namespace zelm {

Message wrongImageSizeMessage(const std::string& nativeName, std::int64_t size) {
    return Message(MessageId::ImageWrongSize, fileNameText(nativeName), static_cast<long long>(size));
}

namespace {

// readRomFile's reading, straight into `rom`: the whole image, or a failure
// that names the file.
Status readImageBytes(FileAccess& files, const std::filesystem::path& path, RomImage& rom,
                      bool* copierHeaderSkipped) {
    const std::string name = nameForMessages(path);
    auto file = files.openForReading(path);
    if (!file) return withFileName(file.failure(), fileNameText(name));
    // Only a whole image is one: a shorter file would save with zeros where
    // its end is missing. A dump with a copier's header in front of the image
    // is exactly 512 bytes longer: the header is skipped.
    const std::int64_t length = (*file)->length();
    if (length != kRomSize && length != kRomSize + kCopierHeaderSize) {
        return Failure{wrongImageSizeMessage(name, length)};
    }
    const bool headered = length == kRomSize + kCopierHeaderSize;
    if (headered && !(*file)->seekForward(kCopierHeaderSize)) return Failure{cannotReadMessage(name)};
    const std::size_t count = (*file)->read(rom.bytes());
    (*file)->close();
    if (count != rom.bytes().size()) return Failure{cannotReadMessage(name)};
    if (copierHeaderSkipped) *copierHeaderSkipped = headered;
    return Status::success();
}

}  // namespace

Status readRomFile(FileAccess& files, const std::filesystem::path& path, RomImage& rom, bool* copierHeaderSkipped) {
    // Read aside, so that a refused file leaves the image as it was.
    RomImage read;
    if (Status status = readImageBytes(files, path, read, copierHeaderSkipped); !status) return status;
    rom = std::move(read);
    return Status::success();
}

namespace {

// Everything that a load replaces, built aside and swapped in only whole.
Status loadInto(EditorState& state, FileAccess& files, const std::filesystem::path& path, bool startUp) {
    // A fresh image rather than a copy of the old one: the file fills it whole.
    RomImage rom;
    bool headered = false;
    if (Status read = readImageBytes(files, path, rom, &headered); !read) return read;
    CharTables tables = state.charTables;
    if (startUp) {
        initCharTables(tables);
    } else {
        resetAddedCharacters(tables);
    }
    // The copy of the bytes as read is taken beside the decoding, which only
    // reads them too; its memory is taken here, so the copy allocates nothing.
    std::vector<std::uint8_t> loaded;
    std::optional<std::jthread> copier;
    if (state.keepsLoadedImage) {
        loaded.reserve(rom.bytes().size());
        const auto copy = [&] { loaded.assign(rom.bytes().begin(), rom.bytes().end()); };
        try {
            copier.emplace(copy);
        } catch (const std::system_error&) {
            copy();  // no thread to be had
        }
    }
    Result<BlockCatalogue> catalogue = loadCatalogue(rom, tables);
    copier.reset();  // joins
    if (!catalogue) return catalogue.failure();
    // Only now that every item decoded does the state change, all at once.
    state.rom = std::move(rom);
    state.charTables = tables;
    state.catalogue = std::move(*catalogue);
    state.loadedImage = std::move(loaded);
    state.glyphSheetLoaded = false;
    state.copierHeaderSkipped = headered;
    return Status::success();
}

}  // namespace

Status openRom(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    return loadInto(state, files, path, true);
}

Status reloadRomFile(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    return loadInto(state, files, path, false);
}

}  // namespace zelm
