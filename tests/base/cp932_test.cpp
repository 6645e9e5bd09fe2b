// The program's CP932 conversion in both directions over every CP932 code and
// every character: against the checked-in expectation on
// every platform, and where the C library has iconv, against iconv itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp932.h"

#ifndef _WIN32
#include <iconv.h>

#include <cerrno>
#endif

namespace zelm {
namespace {

// Encodes a code point by hand, so the expected bytes do not depend on the conversion under test.
// The lead byte takes the top bits and each following byte six more: U+FF5E becomes EF BD 9E.
// Surrogates are not refused here; the loops over all characters skip them first.
std::string utf8Of(std::uint32_t point) {
    std::string out;
    const auto put = [&out](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
    if (point < 0x80) {
        put(point);
    } else if (point < 0x800) {
        put(0xC0 | point >> 6), put(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        put(0xE0 | point >> 12), put(0x80 | (point >> 6 & 0x3F)), put(0x80 | (point & 0x3F));
    } else {
        put(0xF0 | point >> 18), put(0x80 | (point >> 12 & 0x3F)), put(0x80 | (point >> 6 & 0x3F)),
            put(0x80 | (point & 0x3F));
    }
    return out;
}

// Lies above every two-byte code and every code point, so it cannot be mistaken for either. Zero
// would not do, because code 0 is a character.
constexpr std::uint32_t kWrittenAsNothing = 0xFFFFFFFF;

// Codes from 0x100 up are written high byte first, so 0x8160 gives 81 60. Code 0 gives a string of
// one zero byte, not an empty one.
std::string bytesOf(std::uint32_t code) {
    if (code == kWrittenAsNothing) return {};
    if (code < 0x100) return std::string(1, static_cast<char>(code));
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// These code points are reserved for UTF-16 pairs and have no well-formed UTF-8, so they cannot
// serve as valid input.
bool isSurrogate(std::uint32_t point) { return point >= 0xD800 && point < 0xE000; }

// The expectation file: what every code reads as, and every character's code.
struct Expected {
    std::map<std::uint32_t, std::uint32_t> decoding;  // code -> code point
    std::map<std::uint32_t, std::uint32_t> encoding;  // code point -> code

    // An empty optional means the character has no CP932 form. That differs from
    // kWrittenAsNothing, which is a successful conversion to no bytes.
    std::optional<std::uint32_t> codeOf(std::uint32_t point) const {
        const auto found = encoding.find(point);
        if (found == encoding.end()) return std::nullopt;
        return found->second;
    }
};

// Fills both maps from hex pairs. A heading line points `section` at the map that the following
// pairs go into. The decoding pairs are also gathered by character, to complete the encoding map
// at the end.
Expected readExpected() {
    Expected expected;
    std::ifstream file(ZELM_CP932_FIXTURE);
    // This check records a failure without stopping, so an unreadable file leaves both maps empty
    // and the reading goes on to return them.
    EXPECT_TRUE(file) << "cannot read " << ZELM_CP932_FIXTURE;
    std::map<std::uint32_t, std::vector<std::uint32_t>> codesOf;
    std::map<std::uint32_t, std::uint32_t>* section = nullptr;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line == "decoding" || line == "encoding") {
            section = line == "decoding" ? &expected.decoding : &expected.encoding;
            continue;
        }
        std::istringstream fields(line);
        std::string from;
        std::string to;
        fields >> from >> to;
        // Pairs before the first heading have no map to go into, and a line with one field has no
        // target. Both are dropped before stoul, which throws on text that holds no number.
        if (section == nullptr || to.empty()) continue;
        const auto source = static_cast<std::uint32_t>(std::stoul(from, nullptr, 16));
        // "-": a character written as no bytes at all.
        const auto target = to == "-" ? kWrittenAsNothing : static_cast<std::uint32_t>(std::stoul(to, nullptr, 16));
        (*section)[source] = target;
        if (section == &expected.decoding) codesOf[target].push_back(source);
    }
    // A character read from one code only is written as that code.
    for (const auto& [point, codes] : codesOf) {
        // emplace keeps an entry that is already there, so a pair from the encoding section wins
        // over this derived one. A character with several codes gets its entry from that section
        // alone.
        if (codes.size() == 1) expected.encoding.emplace(point, codes.front());
    }
    return expected;
}

// The file is parsed on the first call, and later calls share the same result.
const Expected& expected() {
    static const Expected contents = readExpected();
    return contents;
}

// The bytes that open a two-byte code. The gap from 0xA0 to 0xDF is left out, so a value such as
// 0xA1A2 is not one code.
bool isLeadByte(std::uint32_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

TEST(Cp932Test, ExpectationCoversTheWholeCodePage) {
    EXPECT_GT(expected().decoding.size(), 9700u);
    EXPECT_EQ(expected().decoding.at(0x8160), 0xFF5Eu);  // ～
    EXPECT_EQ(expected().decoding.at(0x817C), 0xFF0Du);  // －
    // The two directions are not mirror images: 0x817C reads as U+FF0D, yet U+2212 is written as
    // 0x817C too.
    EXPECT_EQ(expected().codeOf(0x2212), 0x817Cu) << "a minus sign is written as －";
}

TEST(Cp932Test, EveryCodeReadsAsExpected) {
    for (std::uint32_t code = 0; code < 0x10000; ++code) {
        // Without a lead byte in front, the two bytes are not one code: 0x4142 would be the two
        // letters "AB".
        if (code >= 0x100 && !isLeadByte(code >> 8)) continue;
        std::string utf8;
        const bool ok = tryUtf8FromCp932(bytesOf(code), utf8);
        const auto found = expected().decoding.find(code);
        if (found == expected().decoding.end()) {
            // A lead byte alone, or a lead byte and a byte that ends no code.
            EXPECT_FALSE(ok) << std::hex << "code " << code;
            continue;
        }
        EXPECT_TRUE(ok) << std::hex << "code " << code;
        EXPECT_EQ(utf8, utf8Of(found->second)) << std::hex << "code " << code;
    }
}

TEST(Cp932Test, EveryCharacterIsWrittenAsExpected) {
    for (std::uint32_t point = 0; point < 0x110000; ++point) {
        if (isSurrogate(point)) continue;
        std::string cp932;
        const bool ok = tryCp932FromUtf8(utf8Of(point), cp932);
        const auto code = expected().codeOf(point);
        // A character written as nothing has a code here, so its conversion must succeed and leave
        // an empty string.
        EXPECT_EQ(ok, code.has_value()) << std::hex << "U+" << point;
        if (code && ok) {
            EXPECT_EQ(cp932, bytesOf(*code)) << std::hex << "U+" << point;
        }
    }
    std::string cp932;
    EXPECT_FALSE(tryCp932FromUtf8(utf8Of(0x1F600), cp932)) << "an emoji has no CP932 form";
}

struct LenientCase {
    std::string in;
    std::string out;
};

TEST(Cp932Test, WhatCannotBeConvertedIsReplacedAndSkipped) {
    // One '?' stands for a bad byte together with the continuation bytes after it, so C1 81 gives
    // one mark, not two.
    const std::vector<LenientCase> toCp932 = {
        {"a\xF0\x9F\x98\x80z", "a?z"},  // a whole sequence without a CP932 form
        {"\xE3\x81z", "?z"},           // cut short
        {"\x80\x80z", "?z"},           // stray continuation bytes
        {"\xC1\x81z", "?z"},           // overlong
        {"\xED\xA0\x80z", "?z"},       // a surrogate
        {"\xE3\x81\x82\x80", "\x82\xA0?"},
    };
    for (const auto& [in, out] : toCp932) EXPECT_EQ(cp932FromUtf8(in), out) << in;
    // EF BF BD is U+FFFD in UTF-8. Here it replaces a single byte and reading starts afresh at the
    // next, so 82 A0 after FF still becomes あ.
    const std::vector<LenientCase> toUtf8 = {
        {"\x85\x40", "\xEF\xBF\xBD@"},     // a lead byte with no code is skipped alone
        {"a\x81", "a\xEF\xBF\xBD"},        // a lead byte at the end
        {"\xFF\x82\xA0", "\xEF\xBF\xBD\xE3\x81\x82"},
        {std::string("\0A", 2), std::string("\0A", 2)},  // a zero byte is a character of its own
    };
    for (const auto& [in, out] : toUtf8) EXPECT_EQ(utf8FromCp932(in), out) << in;
}

#ifndef _WIN32
// iconv's answer, converted strictly; nullopt when any of it fails.
std::optional<std::string> byIconv(iconv_t cd, const std::string& in) {
    // A call without input puts the descriptor back in its initial state, so an earlier failed
    // conversion cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    // Callers pass one code or one character at a time, so the result is short. One that did not
    // fit would fail with E2BIG and come back as nullopt.
    char buffer[16];
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    // Writes out anything the converter still holds back at the end of the input.
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(outPtr - buffer));
}

// iconv driven leniently: what cannot be converted becomes `replacement`, and
// conversion goes on after one byte, or after a whole UTF-8 sequence.
std::string leniently(iconv_t cd, std::string_view in, bool fromUtf8, std::string_view replacement) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
        char buffer[256];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // iconv stops at the sequence it cannot convert, after writing what came before it. That
        // part must be kept before the replacement is added.
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // E2BIG only means that the buffer is full, so the loop carries on from where iconv
        // stopped, with nothing replaced.
        if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        out.append(replacement);
        // For UTF-8 the skip grows over continuation bytes: F0 9F 98 80 is passed in one step of 4
        // and yields one replacement. For CP932 it stays 1.
        std::size_t skip = 1;
        while (fromUtf8 && skip < inLeft && (static_cast<unsigned char>(inPtr[skip]) & 0xC0) == 0x80) ++skip;
        inPtr += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// Opens one descriptor for each direction before a test and closes both after it, so no conversion
// state passes from test to test.
class Cp932IconvTest : public ::testing::Test {
protected:
    void SetUp() override {
        toUtf8_ = iconv_open("UTF-8", "CP932");
        fromUtf8_ = iconv_open("CP932", "UTF-8");
        // iconv_open reports failure as -1 cast to the descriptor type, so a test for null would
        // miss it.
        ASSERT_NE(toUtf8_, reinterpret_cast<iconv_t>(-1));
        ASSERT_NE(fromUtf8_, reinterpret_cast<iconv_t>(-1));
    }
    void TearDown() override {
        iconv_close(toUtf8_);
        iconv_close(fromUtf8_);
    }
    iconv_t toUtf8_{};
    iconv_t fromUtf8_{};
};

TEST_F(Cp932IconvTest, EveryCodeReadsAsIconvReadsIt) {
    for (std::uint32_t code = 0; code < 0x10000; ++code) {
        // From 0x8000 up every pair of bytes is tried, also those without a lead byte. 0xA1A2, for
        // instance, is two one-byte characters, which the test against the file leaves out.
        if (code >= 0x100 && code < 0x8000) continue;
        const std::string in = bytesOf(code);
        std::string utf8;
        const bool ok = tryUtf8FromCp932(in, utf8);
        const auto reference = byIconv(toUtf8_, in);
        // Both sides must also agree on what fails, not just on the converted bytes.
        ASSERT_EQ(ok, reference.has_value()) << std::hex << "code " << code;
        if (ok) {
            ASSERT_EQ(utf8, *reference) << std::hex << "code " << code;
        }
    }
}

TEST_F(Cp932IconvTest, EveryCharacterIsWrittenAsIconvWritesIt) {
    for (std::uint32_t point = 0; point < 0x110000; ++point) {
        if (isSurrogate(point)) continue;
        const std::string in = utf8Of(point);
        std::string cp932;
        const bool ok = tryCp932FromUtf8(in, cp932);
        const auto reference = byIconv(fromUtf8_, in);
        ASSERT_EQ(ok, reference.has_value()) << std::hex << "U+" << point;
        if (ok) {
            ASSERT_EQ(cp932, *reference) << std::hex << "U+" << point;
        }
    }
}
TEST_F(Cp932IconvTest, BrokenTextIsReplacedAsIconvWouldBeDrivenTo) {
    // Random bytes, and random pieces of well-formed text broken up.
    std::mt19937 random(932);
    // UTF-8 and CP932 fragments are mixed because every input goes through both directions, so
    // each converter meets whole characters as well as broken ones.
    const std::vector<std::string> pieces = {"a", "\x82\xA0", "\x81", "\xE3\x81\x82", "\xE3", "\x80", "\xF0\x9F\x98\x80",
                                             "\xC1\x81", "\xED\xA0\x80", "\xFF", "\xA1", "\x85\x40", "\xF3\xA0\x80\x81"};
    for (int round = 0; round < 20000; ++round) {
        std::string in;
        // Gives 0 to 11 pieces, so empty input is covered too.
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            if (random() % 2) {
                in += pieces[random() % pieces.size()];
            } else {
                in.push_back(static_cast<char>(random() % 256));
            }
        }
        // The generator has a fixed seed, so the round number printed on failure leads back to the
        // same input.
        ASSERT_EQ(cp932FromUtf8(in), leniently(fromUtf8_, in, true, "?")) << round;
        ASSERT_EQ(utf8FromCp932(in), leniently(toUtf8_, in, false, "\xEF\xBF\xBD")) << round;
    }
}
#endif

}  // namespace
}  // namespace zelm
