#pragma once
// What the text exchange commands share: reading a chosen file whole into an
// import and writing one whole.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/char_tables.h"
#include "base/status.h"
#include "platform/platform.h"
#include "text/import_outcome.h"
#include "text/text_encoding.h"

namespace zelm {

// A text import: the open dialog of `request`, the chosen file read whole as
// the parsers read it (CP932, or UTF-8 converted to CP932 with the characters
// that `tables` hold) and handed to `import`, whose refusal is returned
// located in the file as written ("names.txt:3:5: ..."). A file that cannot
// be read gives "%sが読み込めません" or why it was refused; a cancelled dialog
// is a success that did nothing.
Status importTextFile(Platform& platform, const FileDialogRequest& request, const CharTables& tables,
                      const std::function<ImportOutcome(std::span<const std::uint8_t> cp932)>& import);

// Replaces the chosen file with `bytes`, whole or not at all;
// "%sに書き込めませんでした" (or why the file was refused) when that fails.
Status writeExchangeFile(Platform& platform, const ChosenFile& chosen, std::span<const std::uint8_t> bytes);

}  // namespace zelm
