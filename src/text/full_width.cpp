#include "text/full_width.h"

#include <array>
#include <string_view>

#include "base/cp932.h"

namespace zelm {
namespace {

// U+FF61 to U+FF9F (CP932 A1 to DF) in full width, in that order.
constexpr std::array<std::string_view, 63> kKatakana = {
    "。", "「", "」", "、", "・", "ヲ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ャ", "ュ", "ョ", "ッ", "ー",
    "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ",
    "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ",
    "ム", "メ", "モ", "ヤ", "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ン", "゛", "゜"};

constexpr std::uint8_t kVoicedMark = 0xDE;      // ﾞ
constexpr std::uint8_t kSemiVoicedMark = 0xDF;  // ﾟ

// The UTF-8 of a katakana with its sound mark: ガ for カ and ﾞ, パ for ハ and ﾟ,
// ヴ for ウ and ﾞ; nothing where the pair has no one character.
std::optional<std::string> withSoundMark(std::string_view kana, std::uint8_t mark) {
    static constexpr std::string_view kVoiceable = "カキクケコサシスセソタチツテトハヒフヘホ";
    static constexpr std::string_view kSemiVoiceable = "ハヒフヘホ";
    const std::string_view kinds = mark == kVoicedMark ? kVoiceable : kSemiVoiceable;
    if (mark == kVoicedMark && kana == "ウ") return std::string("ヴ");
    if (kinds.find(kana) == std::string_view::npos || kana.size() != 3) return std::nullopt;
    // In Unicode the voiced form follows its kana, and the semi-voiced one the voiced form.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(kana[i])); };
    const std::uint32_t point = ((byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F)) +
                                (mark == kVoicedMark ? 1 : 2);
    return std::string{static_cast<char>(0xE0 | point >> 12), static_cast<char>(0x80 | (point >> 6 & 0x3F)),
                       static_cast<char>(0x80 | (point & 0x3F))};
}

}  // namespace

std::optional<FullWidth> fullWidthAt(std::span<const std::uint8_t> text, std::size_t at) {
    if (at >= text.size()) return std::nullopt;
    const std::uint8_t c = text[at];
    if (c >= 0x21 && c <= 0x7E) {
        // U+FF01 to U+FF5E follow ASCII 21 to 7E.
        const std::uint32_t point = 0xFF01 + (c - 0x21);
        const std::string utf8{static_cast<char>(0xE0 | point >> 12), static_cast<char>(0x80 | (point >> 6 & 0x3F)),
                               static_cast<char>(0x80 | (point & 0x3F))};
        std::string cp932;
        if (!tryCp932FromUtf8(utf8, cp932)) return std::nullopt;
        return FullWidth{cp932, 1};
    }
    if (c >= 0xA1 && c <= 0xDF) {
        const std::string_view kana = kKatakana[c - 0xA1];
        if (at + 1 < text.size() && (text[at + 1] == kVoicedMark || text[at + 1] == kSemiVoicedMark)) {
            if (const auto marked = withSoundMark(kana, text[at + 1])) return FullWidth{cp932FromUtf8(*marked), 2};
        }
        return FullWidth{cp932FromUtf8(kana), 1};
    }
    return std::nullopt;
}

std::string foldedWidthAndCase(std::span<const std::uint8_t> text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::uint8_t c = text[at];
        if (isCp932LeadByte(c) && at + 1 < text.size()) {
            std::uint8_t second = text[at + 1];
            // Full-width ａ to ｚ (82 81 to 82 9A) become Ａ to Ｚ (82 60 to 82 79).
            if (c == 0x82 && second >= 0x81 && second <= 0x9A) second = static_cast<std::uint8_t>(second - 0x21);
            out += static_cast<char>(c);
            out += static_cast<char>(second);
            at += 2;
            continue;
        }
        const std::uint8_t upper = c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 0x20) : c;
        const std::uint8_t one[1] = {upper};
        const auto wide = fullWidthAt(std::span<const std::uint8_t>(one, 1), 0);
        if (c >= 0xA1 && c <= 0xDF) {
            const auto kana = fullWidthAt(text, at);
            out += kana->cp932;
            at += kana->length;
            continue;
        }
        if (wide) {
            out += wide->cp932;
        } else {
            out += static_cast<char>(c);
        }
        ++at;
    }
    return out;
}

}  // namespace zelm
