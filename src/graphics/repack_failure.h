#pragma once
// The report of an import whose re-packing the codec refused.

#include <string>

#include "codec/codec_error.h"

namespace zelm {

// "顔グラフィック 12 を圧縮できません（…）" for what (UTF-8), item and the
// codec's own description; CP932.
std::string repackFailureMessage(const char* whatUtf8, int item, CodecError error);

}  // namespace zelm
