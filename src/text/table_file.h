#pragma once
// The character tables as a table file of the kind hex editors and text
// searchers read: UTF-8, one code a line ("HH=char", "HHHH=char"), so that
// other tools can show the game's text.

#include <cstdint>
#include <vector>

#include "base/char_tables.h"

namespace zelm {

// The lines, in code order, each ended by LF:
//   /00                  the end of a name
//   HH=char              a single-byte code (slot 0), 20 as the blank
//   *16                  the line break
//   $HH=[HH]             a one-byte control code
//   $HH=[HH],1           a two-byte control code (one parameter byte)
//   180D=(主人公)        a named code, as the display text writes it
//   KKJJ=char            table code slot KK entry JJ (slots 1 to 10)
// Left out: blank entries other than 20 (fillers), entries that hold no
// character, the codes F0 to FF (name references in messages), the codes of
// slots that do not exist, and the messages' two-byte forms 00 JJ of slot 0.
std::vector<std::uint8_t> charTableFileBytes(const CharTables& tables);

}  // namespace zelm
