#include "events/event_export.h"

#include "codec/codec_error.h"
#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "base/messages.h"
#include "base/lorom.h"
#include "base/game_layout.h"
#include "base/cp932.h"

namespace zelm {

Result<RomBlock> unpackEvent(const RomImage& rom, int k) {
    RomBlock event;
    event.romOffset = loromToOffset(readLoromPointer(rom, kEventPointerTable + 3 * k));
    event.serial = k;
    event.index = k;
    // Size 0: the stream's own header gives it. The codec checks that the
    // stream and its references lie in the image.
    const CodecError error = unpackFlagGroup(rom, event, kEventDictionaryBase, 0, kEventLengthBits);
    if (error != CodecError::None) {
        return Failure{Message(MessageId::EventDataDamaged, k, codecErrorMessage(error))};
    }
    return event;
}

std::string eventFileSuffix(int k) { return formatText("%d.vev", k); }

}  // namespace zelm
