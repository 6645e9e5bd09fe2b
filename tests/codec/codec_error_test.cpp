/*
 * Renders the message of each listed CodecError and checks that none is empty and no two are
 * alike.
 */
#include "support/test_support.h"
#include "codec/codec_error.h"

#include <set>

#include <gtest/gtest.h>

#include "base/cp932.h"

namespace zelm::test {
namespace {

TEST(CodecErrorText, EveryErrorHasItsOwnText) {
    // A new enumerator goes untested until it is added to this list.
    const CodecError errors[] = {CodecError::None,           CodecError::StreamOutsideImage,
                                 CodecError::ReferenceOutsideImage, CodecError::PackedTooLarge,
                                 CodecError::UnpackedTooLarge, CodecError::InputTooLarge};
    std::set<std::string> texts;
    for (const CodecError error : errors) {
        const std::string text = test::rendered(codecErrorMessage(error));
        EXPECT_FALSE(text.empty()) << static_cast<int>(error);
        texts.insert(text);
    }
    // The set drops duplicates, so two errors sharing a text would leave five entries against six.
    EXPECT_EQ(texts.size(), std::size(errors));
}

}  // namespace
}  // namespace zelm::test
