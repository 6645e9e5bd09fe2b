#include "graphics/repack_failure.h"

#include "base/cp932.h"

namespace zelm {

std::string repackFailureMessage(const char* whatUtf8, int item, CodecError error) {
    return formatText(cp932FromUtf8("%s %d を圧縮できません（%s）"), cp932FromUtf8(whatUtf8).c_str(), item,
                      codecErrorText(error).c_str());
}

}  // namespace zelm
