#include "commands/info_command.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <ostream>

#include "platform/batch_platform.h"
#include "patch/bps_patch.h"
#include "catalogue/header_checksum.h"
#include "catalogue/rom_file.h"
#include "base/cp932.h"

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

std::string sha1Hex(std::span<const std::uint8_t> bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr) != 1) return "?";
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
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
    if (Status opened = openRom(state, platform, image); !opened) {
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
