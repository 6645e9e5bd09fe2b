/*
 * Turns each codec refusal into the message shown for it, keeping message texts out of the codec.
 */
#include "codec/codec_error.h"

#include "base/messages.h"

namespace zelm {

Message codecErrorMessage(CodecError error) {
    switch (error) {
        case CodecError::None:
            return Message(MessageId::CodecNoError);
        case CodecError::StreamOutsideImage:
            return Message(MessageId::CodecStreamOutsideRom);
        case CodecError::ReferenceOutsideImage:
            return Message(MessageId::CodecReferenceOutsideRom);
        case CodecError::PackedTooLarge:
            return Message(MessageId::CodecPackedTooLong);
        case CodecError::UnpackedTooLarge:
            return Message(MessageId::CodecUnpackedTooLong);
        case CodecError::InputTooLarge:
            return Message(MessageId::CodecBadInputSize);
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    // Without a default label, compilers can warn when a new error lacks its case.
    return Message(MessageId::CodecUnknown);
}

}  // namespace zelm
