/*
 * Finds tokens, hexadecimal numbers, markers and lines in a change script. The scans take the
 * whole script and a position in it and keep no state between calls. The places they return are
 * offsets into that same script, so a caller can go on from a returned end. The check for a
 * full-width mark builds on readToken and the keyword lookups.
 */
#include "script/script_scan.h"

#include <algorithm>

#include "base/messages.h"
#include "text/full_width.h"

namespace zelm {

bool isScriptSpace(std::uint8_t byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '\v' || byte == '\f';
}

bool markerAt(ScriptBytes script, std::size_t position, std::uint8_t marker) {
    return position + 1 < script.size() && script[position] == marker && script[position + 1] == marker;
}

Token readToken(ScriptBytes script, std::size_t position) {
    // Clamping keeps both ends inside the data: a position past the end gives an empty token
    // there, which tokenText can still copy.
    std::size_t at = std::min(position, script.size());
    while (at < script.size() && isScriptSpace(script[at])) ++at;
    Token token{at, at};
    while (token.end < script.size() && script[token.end] != 0 && !isScriptSpace(script[token.end])) ++token.end;
    return token;
}

std::optional<std::size_t> findInSection(ScriptBytes script, std::size_t from, std::uint8_t wanted) {
    for (std::size_t at = from; at < script.size(); ++at) {
        // Tested before the wanted byte, so a search for ';' finds a lone one but gives up at
        // ";;".
        if (sectionEndAt(script, at)) return std::nullopt;
        if (script[at] == wanted) return at;
    }
    return std::nullopt;
}

std::optional<std::size_t> findMarkerInSection(ScriptBytes script, std::size_t from, std::uint8_t marker) {
    for (std::size_t at = from; at + 1 < script.size(); ++at) {
        if (sectionEndAt(script, at)) return std::nullopt;
        if (markerAt(script, at, marker)) return at;
    }
    return std::nullopt;
}

namespace {

int hexDigitValue(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -1;
}

}  // namespace

HexRead readHexNumber(ScriptBytes script, std::size_t position) {
    std::size_t at = std::min(position, script.size());
    while (at < script.size() && isScriptSpace(script[at])) ++at;
    if (at >= script.size()) return HexRead{std::nullopt, HexError::EndOfData};
    if (hexDigitValue(script[at]) < 0) return HexRead{std::nullopt, HexError::NoDigits};
    HexNumber number{at, at, 0};
    // Saturating at each step keeps the product far inside 64 bits, while the loop still consumes
    // the whole run of digits. "1F]" gives 1 * 16 + 15 = 31, with end on the "]".
    while (number.end < script.size()) {
        const int digit = hexDigitValue(script[number.end]);
        if (digit < 0) break;
        number.value = std::min(number.value * 16 + digit, kHexSaturation);
        ++number.end;
    }
    return HexRead{number, HexError::NoDigits};
}

std::string lineTextAt(ScriptBytes script, std::size_t position) {
    const LineSpan line = lineSpanAt(script, position);
    return std::string(reinterpret_cast<const char*>(script.data()) + line.begin, line.end - line.begin);
}

// CR and LF each end a line, so a position on the LF of a CR LF pair gives an empty span. A line
// of blanks also comes out empty, because each trim stops at the other bound.
LineSpan lineSpanAt(ScriptBytes script, std::size_t position) {
    const std::size_t at = std::min(position, script.size());
    std::size_t start = at;
    while (start > 0 && script[start - 1] != '\n' && script[start - 1] != '\r') --start;
    std::size_t end = at;
    while (end < script.size() && script[end] != '\n' && script[end] != '\r') ++end;
    while (start < end && (script[start] == ' ' || script[start] == '\t')) ++start;
    while (end > start && (script[end - 1] == ' ' || script[end - 1] == '\t')) --end;
    return {start, end};
}

bool wideCommandMarkAt(ScriptBytes script, std::size_t position) {
    static constexpr std::uint8_t kWideSemicolon[] = {0x81, 0x47};
    const auto wideAt = [&](std::size_t at) {
        return at + 1 < script.size() && script[at] == kWideSemicolon[0] && script[at + 1] == kWideSemicolon[1];
    };
    if (!wideAt(position) || !wideAt(position + 2)) return false;
    const Token token = readToken(script, position + 4);
    // A zero byte or the end of the data right after the mark gives an empty token, which no
    // keyword can match.
    if (token.empty() || token.size() > kMaxTokenBytes) return false;
    const std::string text = tokenText(script, token);
    return isKeywordToken(text) || keywordMeant(text).has_value();
}

int lineAt(ScriptBytes script, std::size_t position) { return placeInText(script, position).line; }

}  // namespace zelm
