#pragma once
// Byte-level scanning of a change script. Every scan compares single bytes and
// ignores two-byte character boundaries, so the second byte of a character can
// start a marker (81 40 then "@" reads as "@@"). No scan reads past the end of
// the data: that is where every search gives up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelm {

using ScriptBytes = std::span<const std::uint8_t>;

// A keyword or a file name holds at most this many bytes.
inline constexpr std::size_t kMaxTokenBytes = 999;

// Space, tab, CR, LF, vertical tab and form feed.
bool isScriptSpace(std::uint8_t byte);

// True when the bytes at `position` and `position + 1` both exist and are `marker`.
bool markerAt(ScriptBytes script, std::size_t position, std::uint8_t marker);
inline bool sectionEndAt(ScriptBytes script, std::size_t position) { return markerAt(script, position, ';'); }

// A token: white space before it is skipped; it ends at the next white-space
// byte, at a zero byte or at the end of the data.
struct Token {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return begin == end; }
    std::size_t size() const { return end - begin; }
};
Token readToken(ScriptBytes script, std::size_t position);
inline std::string tokenText(ScriptBytes script, Token token) {
    return std::string(reinterpret_cast<const char*>(script.data()) + token.begin, token.size());
}

// The first position at or after `from` whose byte is `wanted`, looking no
// further than the ";;" that closes the section (or the end of the data).
std::optional<std::size_t> findInSection(ScriptBytes script, std::size_t from, std::uint8_t wanted);
// The same for a two-byte marker ("@@").
std::optional<std::size_t> findMarkerInSection(ScriptBytes script, std::size_t from, std::uint8_t marker);

// A hexadecimal number: white space before it is skipped, then the run of
// hexadecimal digits in either case. Values too large for the program's
// tables saturate at kHexSaturation, which every range check refuses.
inline constexpr std::int64_t kHexSaturation = 0xFFFFFFFFLL;
struct HexNumber {
    std::size_t firstDigit = 0;
    std::size_t end = 0;  // the byte after the last digit
    std::int64_t value = 0;
};
enum class HexError { NoDigits, EndOfData };
struct HexRead {
    std::optional<HexNumber> number;
    HexError error = HexError::NoDigits;  // meaningful when number is empty
};
HexRead readHexNumber(ScriptBytes script, std::size_t position);

// A misspelt keyword: the keyword that `token` (CP932) is one edit away from
// (a character inserted, deleted or changed, or two neighbours swapped) once
// letters are folded to one case and half-width characters to full width,
// in UTF-8; nothing for a keyword itself and for any other token, which stays
// a comment. Defined beside the keyword table (change_script.cpp).
std::optional<std::string> keywordMeant(std::string_view token);
// True for a keyword itself (CP932), "終了" among them.
bool isKeywordToken(std::string_view token);

// The full-width mark "；；" at `position` followed by a keyword or a misspelt
// one: a command written with the wrong mark, which would otherwise be
// passed over as a comment.
bool wideCommandMarkAt(ScriptBytes script, std::size_t position);

// The script's line (counting from 1) that holds `position`, for messages.
int lineAt(ScriptBytes script, std::size_t position);

// The line that holds `position` as written, without its line end and the
// white space around it: the entry of a message about that place.
std::string lineTextAt(ScriptBytes script, std::size_t position);
// Where that text stands in the script.
struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};
LineSpan lineSpanAt(ScriptBytes script, std::size_t position);

}  // namespace zelm
