#include "codec/codec_error.h"

#include "platform/messages.h"
#include "text/cp932.h"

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
    return messageText(MessageId::CodecUnknown);
}

}  // namespace zelm
