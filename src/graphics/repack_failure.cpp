/*
 * Turns a codec error into text and nests it in one message naming the item.
 */
#include "graphics/repack_failure.h"

#include "base/cp932.h"

namespace zelm {

Message repackFailureMessage(MessageId what, int item, CodecError error) {
    return Message(MessageId::CannotBePacked, what, item, codecErrorMessage(error));
}

}  // namespace zelm
