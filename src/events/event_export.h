#pragma once
// The event export: each of the game's 426 event blocks, unpacked, to a file
// of its own beside the chosen file. The event bytes are not interpreted.

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "rom/editor_state.h"
#include "rom/rom_block.h"
#include "rom/status.h"

namespace zelm {


// Event `k`, read through entry k of the 426 three-byte LoROM pointers at
// kEventPointerTable + 3k (rom/game_layout.h), unpacked into a record of its own, not part of the catalogue;
// a Failure naming the event when its pointer or stream is broken.
Result<RomBlock> unpackEvent(const RomImage& rom, int k);

// What follows the chosen file's title in event k's file name ("7.vev").
std::string eventFileSuffix(int k);

// The only command of the event category. The chosen file itself is never
// written; it names the numbered files.
void exportEvents(EditorState& state, Platform& platform);

}  // namespace zelm
