#pragma once
// What a codec function reports when it refuses an item. The loader and the
// imports decide how to show it; the codec itself never reports anything.

#include "base/status.h"

namespace zelm {

enum class CodecError {
    None,
    StreamOutsideImage,     // the packed stream would be read beyond the image
    ReferenceOutsideImage,  // a reference names dictionary bytes outside the image
    PackedTooLarge,         // the packed form exceeds the 4096-byte working limit
    UnpackedTooLarge,       // the unpacked form exceeds the 4096-byte working limit
    InputTooLarge,          // an encoder was asked for more bytes than it may take
};

// The message that describes `error`.
Message codecErrorMessage(CodecError error);

}  // namespace zelm
