/*
 * Runs the six listed codes through codecErrorText and checks that each gives its own text,
 * convertible from CP932 to UTF-8 and free of question marks.
 */
#include "codec/codec_error.h"

#include <set>

#include <gtest/gtest.h>

#include "base/cp932.h"

namespace zelm::test {
namespace {

TEST(CodecErrorText, EveryErrorHasItsOwnCp932Text) {
    const CodecError errors[] = {CodecError::None,           CodecError::StreamOutsideImage,
                                 CodecError::ReferenceOutsideImage, CodecError::PackedTooLarge,
                                 CodecError::UnpackedTooLarge, CodecError::InputTooLarge};
    std::set<std::string> texts;
    for (const CodecError error : errors) {
        const std::string text = codecErrorText(error);
        std::string utf8;
        ASSERT_TRUE(tryUtf8FromCp932(text, utf8)) << static_cast<int>(error);
        EXPECT_EQ(text.find('?'), std::string::npos) << utf8;  // no character was lost in conversion
        texts.insert(text);
    }
    // The set drops duplicates, so two codes sharing one text would leave fewer than six entries.
    EXPECT_EQ(texts.size(), std::size(errors));
}

}  // namespace
}  // namespace zelm::test
