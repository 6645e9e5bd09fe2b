#pragma once
// What the text exchange commands share: reading a chosen file whole into an
// import and writing one whole.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "base/char_tables.h"
#include "base/status.h"
#include "platform/file_access.h"
#include "text/import_outcome.h"
#include "text/text_encoding.h"

namespace zelm {

// A text import: the file at `path` read whole as the parsers read it
// (CP932, or UTF-8 converted to CP932 with the characters that `tables` hold)
// and handed to `import`, whose refusal is returned located in the file as
// written ("names.txt:3:5: ..."). A file that cannot be read gives
// "%sが読み込めません" or why it was refused.
Status importTextFile(FileAccess& files, const std::filesystem::path& path, const CharTables& tables,
                      const std::function<ImportOutcome(std::span<const std::uint8_t> cp932)>& import);

// Replaces the file at `path` with `bytes`, whole or not at all;
// "%sに書き込めませんでした" (or why the file was refused) when that fails.
Status writeExchangeFile(FileAccess& files, const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace zelm
