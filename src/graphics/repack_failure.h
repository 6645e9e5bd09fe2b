#pragma once
// The report of an import whose re-packing the codec refused.

#include <string>

#include "base/status.h"

#include "codec/codec_error.h"
#include "base/messages.h"

namespace zelm {

// "顔グラフィック 12 を圧縮できません（…）" for what, item and the codec's own
// description.
Message repackFailureMessage(MessageId what, int item, CodecError error);

}  // namespace zelm
