#include "commands/info_command.h"

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <openssl/evp.h>
#endif

#include <array>
#include <cstdio>
#include <ostream>
#include <vector>

#include "platform/batch_platform.h"
#include "patch/bps_patch.h"
#include "catalogue/header_checksum.h"
#include "catalogue/rom_file.h"
#include "base/cp932.h"
#include "platform/file_path.h"

namespace zelm {
namespace {

const char* verdict(bool fits) { return fits ? "fits" : "does not fit"; }

// One line of the table; `left` is shown only for areas that are not shared.
std::string row(const char* area, const AreaFill& fill, bool showLeft) {
    char left[32] = "";
    if (showLeft) std::snprintf(left, sizeof left, "%lld", static_cast<long long>(fill.room - fill.needed));
    char line[160];
    std::snprintf(line, sizeof line, "%-24s %9lld %9lld %9s  %s\n", area, static_cast<long long>(fill.needed),
                  static_cast<long long>(fill.room), left, verdict(fill.fits));
    return line;
}

// The SHA-1 digest of `bytes`; empty when it cannot be had. Windows has SHA-1
// in its own cryptography API, where OpenSSL is not at hand.
std::vector<unsigned char> sha1Of(std::span<const std::uint8_t> bytes) {
#ifdef _WIN32
    std::vector<unsigned char> digest(20);
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA1_ALGORITHM, nullptr, 0))) return {};
    BCRYPT_HASH_HANDLE hash = nullptr;
    const bool ok =
        BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0)) &&
        BCRYPT_SUCCESS(BCryptHashData(hash, const_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(bytes.size()), 0)) &&
        BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
    if (hash) BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!ok) return {};
#else
    std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr) != 1) return {};
    digest.resize(length);
#endif
    return digest;
}

std::string sha1Hex(std::span<const std::uint8_t> bytes) {
    const std::vector<unsigned char> digest = sha1Of(bytes);
    if (digest.empty()) return "?";
    std::string hex;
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
    char lines[400];
    std::snprintf(lines, sizeof lines,
                  "CRC32                    %08x\n"
                  "SHA-1                    %s\n"
                  "header checksum          %04X, complement %04X: %s (the bytes sum to %04X)\n",
                  static_cast<unsigned>(crc32Of(rom.bytes())), sha1Hex(rom.bytes()).c_str(),
                  static_cast<unsigned>(header.stored), static_cast<unsigned>(header.complement),
                  header.holds() ? "holds" : "does not hold", static_cast<unsigned>(header.computed));
    return lines;
}

std::string formatStateFill(const EditorState& state) {
    const FillReport report = measureFill(state);
    std::string text = formatFillTable(report);
    if (report.refusal) text += "a save would be refused: " + utf8FromCp932(report.refusal->message) + "\n";
    return text;
}

std::string formatFillTable(const FillReport& report) {
    char header[160];
    std::snprintf(header, sizeof header, "%-24s %9s %9s %9s  %s\n", "area", "needed", "room", "left", "save");
    std::string table = header;
    table += row("names", report.names, true);
    table += row("palettes", report.palettes, true);
    table += row("faces", report.faces, false);
    table += row("unit graphics", report.unitGraphics, false);
    table += row("messages", report.messages, false);
    // Faces, unit graphics and messages share the free regions.
    const AreaFill shared{report.faces.needed + report.unitGraphics.needed + report.messages.needed,
                          report.faces.room, report.unplacedBlocks == 0};
    table += row("  all three", shared, true);
    char notes[160];
    std::snprintf(notes, sizeof notes, "%d faces stay where they are; %d blocks fit no free region\n",
                  static_cast<int>(report.keptFaces), static_cast<int>(report.unplacedBlocks));
    table += notes;
    return table;
}

int runInfo(const std::string& image, std::ostream& out, std::ostream& errors) {
    BatchPlatform platform(errors);
    EditorState state;
    if (Status opened = openRom(state, platform, pathFromUtf8(image)); !opened) {
        platform.messageBox(opened.message());
        return 1;
    }
    const FillReport report = measureFill(state);
    if (state.copierHeaderSkipped) out << "a 512-byte copier header in front of the image was skipped\n";
    out << formatFillTable(report) << formatImageIdentity(state.rom);
    out.flush();
    if (report.refusal) {
        platform.messageBox(report.refusal->message);
        return 1;
    }
    return 0;
}

}  // namespace zelm
