/*
 * Turns a codec error code into display text by picking a message id and letting messageText look
 * it up.
 */
#include "codec/codec_error.h"

#include "base/cp932.h"
#include "base/messages.h"

namespace zelm {

std::string codecErrorText(CodecError error) {
    switch (error) {
        case CodecError::None:
            return messageText(MessageId::CodecNoError);
        case CodecError::StreamOutsideImage:
            return messageText(MessageId::CodecStreamOutsideRom);
        case CodecError::ReferenceOutsideImage:
            return messageText(MessageId::CodecReferenceOutsideRom);
        case CodecError::PackedTooLarge:
            return messageText(MessageId::CodecPackedTooLong);
        case CodecError::UnpackedTooLarge:
            return messageText(MessageId::CodecUnpackedTooLong);
        case CodecError::InputTooLarge:
            return messageText(MessageId::CodecBadInputSize);
    }
    // The switch has no default label, so a compiler can warn about an enumerator without a case.
    // A value outside the enumeration ends up here.
    return messageText(MessageId::CodecUnknown);
}

}  // namespace zelm
