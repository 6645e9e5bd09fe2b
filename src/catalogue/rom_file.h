#pragma once
// Choosing and reading the ROM image file, the start-up sequence and the
// reload.

#include <filesystem>
#include <optional>

#include "platform/file_access.h"
#include "catalogue/editor_state.h"
#include "base/status.h"

namespace zelm {

inline constexpr std::int64_t kCopierHeaderSize = 512;

// "%sは%lldバイトです。…": a file of any size but an image's.
Message wrongImageSizeMessage(const std::string& nativeName, std::int64_t size);

// Reads the image file into `rom`. The file must be exactly 4,194,304 bytes,
// or 4,194,304 + 512 bytes with a copier header in front, which is skipped
// (and reported through `copierHeaderSkipped`); any other size is refused
// with a message naming it. An unreadable file gives "%sが読み込めません" with
// the file's name. A refused file leaves `rom` as it was.
Status readRomFile(FileAccess& files, const std::filesystem::path& path, RomImage& rom,
                   bool* copierHeaderSkipped = nullptr);

// Start-up once the file is chosen: read the image, fill the character tables,
// load the catalogue. On failure `state` is left as it was.
Status openRom(EditorState& state, FileAccess& files, const std::filesystem::path& path);

// A reload: read the image, reset slot 8 and reload the catalogue. On failure
// `state` is left as it was.
Status reloadRomFile(EditorState& state, FileAccess& files, const std::filesystem::path& path);

}  // namespace zelm
