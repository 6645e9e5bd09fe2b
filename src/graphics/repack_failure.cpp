/*
 * Nests the translated kind of data and the codec's reason, each fetched as its own text first,
 * around the item number.
 */
#include "graphics/repack_failure.h"

#include "base/cp932.h"

namespace zelm {

std::string repackFailureMessage(MessageId what, int item, CodecError error) {
    return messageText(MessageId::CannotBePacked, messageText(what).c_str(), item, codecErrorText(error).c_str());
}

}  // namespace zelm
