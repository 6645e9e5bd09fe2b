/*
 * Reports how full a save would leave an image's data areas and identifies the image by its
 * checksums. imageInfo loads the file into a local EditorState, measures it and joins the fill
 * table with the identity lines; formatStateFill does the measuring and the table for a state
 * already loaded. Both lay out their lines through padded, which counts terminal columns instead
 * of bytes, so Japanese labels still line up with the numbers.
 */
#include "commands/info_command.h"

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <sha1.h>
#endif

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "base/cp932.h"
#include "base/messages.h"
#include "catalogue/header_checksum.h"
#include "catalogue/rom_file.h"
#include "patch/bps_patch.h"
#include "platform/file_path.h"

namespace zelm {
namespace {

// A text of the report: the terminal takes UTF-8.
std::string reportText(MessageId id) { return messageText(id); }

// How many terminal columns a UTF-8 text takes: the wide characters of
// Japanese take two.
std::size_t columnsOf(std::string_view utf8) {
    std::size_t columns = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // The lead byte alone gives the length, so the text must be valid UTF-8 and `at` must
        // stand on the start of a character. "名前" is six bytes: two steps of three, each adding
        // two columns, give 4.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Three- and four-byte characters are the wide ones here, but for the
        // half-width katakana (U+FF61 to U+FF9F).
        const bool halfWidth = length == 3 && lead == 0xEF && at + 1 < utf8.size() &&
                               (static_cast<unsigned char>(utf8[at + 1]) == 0xBD ||
                                static_cast<unsigned char>(utf8[at + 1]) == 0xBE);
        columns += length >= 3 && !halfWidth ? 2 : 1;
        at += length;
    }
    return columns;
}

std::string padded(const std::string& text, std::size_t width, bool right = false) {
    const std::size_t columns = columnsOf(text);
    // The sizes are unsigned, so the comparison must come before the subtraction: a text wider
    // than `width` would otherwise wrap round to a huge fill. Such a text is kept whole and pushes
    // the rest of its line to the right.
    const std::string fill(columns < width ? width - columns : 0, ' ');
    return right ? fill + text : text + fill;
}

std::string number(long long value) { return std::to_string(value); }

// One line of the table; `left` is shown only for areas that are not shared.
std::string row(const std::string& area, const std::string& needed, const std::string& room, const std::string& left,
                const std::string& verdict) {
    // An empty `left` still becomes nine blanks, which keeps the verdict in its column.
    return padded(area, 24) + " " + padded(needed, 9, true) + " " + padded(room, 9, true) + " " +
           padded(left, 9, true) + "  " + verdict + "\n";
}

std::string row(MessageId area, const AreaFill& fill, bool showLeft) {
    return row(reportText(area), number(fill.needed), number(fill.room),
               showLeft ? number(fill.room - fill.needed) : std::string(),
               reportText(fill.fits ? MessageId::InfoFits : MessageId::InfoDoesNotFit));
}

// The SHA-1 digest of `bytes`; empty when it cannot be had. Windows has SHA-1
// in its own cryptography API; elsewhere it comes from libmd, a small library
// that every run of zelm can load at next to no cost.
std::vector<unsigned char> sha1Of(std::span<const std::uint8_t> bytes) {
#ifdef _WIN32
    std::vector<unsigned char> digest(20);
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    // Nothing has been opened if this fails, so there is no handle to release.
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA1_ALGORITHM, nullptr, 0))) return {};
    BCRYPT_HASH_HANDLE hash = nullptr;
    // The chain stops at the first failing call; `hash` stays null when creating it was what
    // failed.
    const bool ok =
        BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0)) &&
        BCRYPT_SUCCESS(BCryptHashData(hash, const_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(bytes.size()), 0)) &&
        BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
    // Both handles are released before `ok` is tested, so a failed digest leaks neither.
    if (hash) BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!ok) return {};
#else
    std::vector<unsigned char> digest(SHA1_DIGEST_LENGTH);
    SHA1_CTX context;
    SHA1Init(&context);
    SHA1Update(&context, bytes.data(), bytes.size());
    SHA1Final(digest.data(), &context);
#endif
    return digest;
}

std::string sha1Hex(std::span<const std::uint8_t> bytes) {
    const std::vector<unsigned char> digest = sha1Of(bytes);
    // A digest that cannot be had shows as "?" and the rest of the report still appears.
    if (digest.empty()) return "?";
    std::string hex;
    // Two hexadecimal digits and the terminating zero; the byte 10 gives "0a".
    char pair[3];
    for (const unsigned char byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

}  // namespace

std::string formatImageIdentity(const RomImage& rom) {
    const HeaderChecksum header = readHeaderChecksum(rom);
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(crc32Of(rom.bytes())));
    const std::string state = reportText(header.holds() ? MessageId::InfoHolds : MessageId::InfoDoesNotHold);
    const std::string checksum =
        messageText(MessageId::InfoChecksumState, static_cast<unsigned>(header.stored),
                    static_cast<unsigned>(header.complement), state, static_cast<unsigned>(header.computed));
    return padded("CRC32", 24) + " " + crc + "\n" + padded("SHA-1", 24) + " " + sha1Hex(rom.bytes()) + "\n" +
           padded(reportText(MessageId::InfoChecksum), 24) + " " + checksum + "\n";
}

std::string formatStateFill(const EditorState& state) {
    const FillReport report = measureFill(state);
    std::string text = formatFillTable(report);
    // Here the refusal becomes the last line of the text, whereas imageInfo hands it back apart
    // from its report.
    if (report.refusal) {
        text += messageText(MessageId::InfoRefused, report.refusal->message) + "\n";
    }
    return text;
}

std::string formatFillTable(const FillReport& report) {
    std::string table = row(reportText(MessageId::InfoArea), reportText(MessageId::InfoNeeded),
                            reportText(MessageId::InfoRoom), reportText(MessageId::InfoLeft),
                            reportText(MessageId::InfoSave));
    table += row(MessageId::InfoNames, report.names, true);
    table += row(MessageId::InfoPalettes, report.palettes, true);
    table += row(MessageId::InfoFaces, report.faces, false);
    table += row(MessageId::InfoUnitGraphics, report.unitGraphics, false);
    table += row(MessageId::InfoMessages, report.messages, false);
    // Faces, unit graphics and messages share the free regions.
    const AreaFill shared{report.faces.needed + report.unitGraphics.needed + report.messages.needed,
                          report.faces.room, report.unplacedBlocks == 0};
    // The three needs are added up, but the room is taken once, from the faces, because it is the
    // same room. The verdict follows the unplaced blocks, not the totals: needs of 100, 200 and
    // 300 in a room of 1000 show 400 left, yet one unplaced block makes the row say that it does
    // not fit.
    table += row(MessageId::InfoAllThree, shared, true);
    table += messageText(MessageId::InfoNotes, static_cast<int>(report.keptFaces),
                         static_cast<int>(report.unplacedBlocks)) +
             "\n";
    return table;
}

Result<ImageInfo> imageInfo(FileAccess& files, const std::filesystem::path& image) {
    EditorState state;
    if (Status opened = openRom(state, files, image); !opened) return opened.failure();
    // Not const, because its refusal is moved into the result below.
    FillReport fill = measureFill(state);
    ImageInfo info;
    if (state.copierHeaderSkipped) info.report = reportText(MessageId::InfoCopierHeader) + '\n';
    info.report += formatFillTable(fill) + formatImageIdentity(state.rom);
    // A refused save is not a failure of this function: the full report is returned with the
    // reason beside it, and only an image that cannot be loaded gives a Failure.
    info.refusal = std::move(fill.refusal);
    return info;
}

}  // namespace zelm
