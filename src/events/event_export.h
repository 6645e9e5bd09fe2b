#pragma once
// The event export: each of the game's 426 event blocks, unpacked, to a file
// of its own beside the chosen file. The event bytes are not interpreted.

#include <cstdint>
#include <string>

#include "base/rom_image.h"
#include "base/rom_block.h"
#include "base/status.h"

namespace zelm {


// Event `k`, read through entry k of the 426 three-byte LoROM pointers at
// kEventPointerTable + 3k (base/game_layout.h), unpacked into a record of its own, not part of the catalogue;
// a Failure naming the event when its pointer or stream is broken.
Result<RomBlock> unpackEvent(const RomImage& rom, int k);

// What follows the chosen file's title in event k's file name ("7.vev").
std::string eventFileSuffix(int k);

}  // namespace zelm
