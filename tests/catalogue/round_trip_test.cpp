// The save round trip as a property: a demo image, a random set of edits
// through every import and change-script command, then a save and a reload.
// Every edit that a command accepted is in the catalogue, and after the save
// every item loads back exactly as the catalogue held it (faces 127 to 156
// excepted: a save leaves them where they are), or the save was refused with
// its one message, wrote no file and left the image and the catalogue as they
// were. Some seeds grow the messages or the names until their areas are
// nearly or over full, and some fill many palettes with colours that pack
// badly.
//
// ZELM_ROUND_TRIP_SEEDS=N runs N seeds instead of the few hundred of the
// normal run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "front/dispatch.h"
#include "commands/operations.h"
#include "graphics/face_graphics.h"
#include "graphics/unit_graphics.h"
#include "base/messages.h"
#include "support/scripted_platform.h"
#include "base/lorom.h"
#include "catalogue/rom_file.h"
#include "catalogue/rom_writer.h"
#include "base/save_layout.h"
#include "script/change_script.h"
#include "patch/ips_patch.h"
#include "support/demo_image.h"
#include "base/cp932.h"
#include "text/message_file.h"
#include "text/name_list.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

const fs::path kFolder = "/round-trip";
constexpr int kFirstKeptFace = 127;  // faces from here on stay where they are on a save

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultSeeds = 24;  // the sanitizer run of the suite is ten times slower
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kDefaultSeeds = 24;
#else
constexpr int kDefaultSeeds = 300;
#endif
#else
constexpr int kDefaultSeeds = 300;
#endif
constexpr int kBatches = 12;

int seedCount() {
    if (const char* value = std::getenv("ZELM_ROUND_TRIP_SEEDS")) {
        const int n = std::atoi(value);
        if (n > 0) return n;
    }
    return kDefaultSeeds;
}

std::string bytesText(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }
Bytes textBytes(const std::string& text) { return {text.begin(), text.end()}; }

// The characters of the built-in tables that stand for themselves: no blank,
// no line break, each CP932 character once.
const std::vector<std::string>& plainCharacters() {
    static const std::vector<std::string> characters = [] {
        CharTables tables;
        initCharTables(tables);
        std::vector<std::string> found;
        for (int slot = 0; slot < kCharTableSlots; ++slot) {
            if (slot == 8 || slot == 9) continue;
            for (int entry = 0; entry < 256; ++entry) {
                const std::uint8_t a = tables.slots[slot][2 * entry];
                const std::uint8_t b = tables.slots[slot][2 * entry + 1];
                if ((a == 0x81 && b == 0x40) || a == 0x0D || a < 0x81) continue;
                std::string character{static_cast<char>(a), static_cast<char>(b)};
                if (std::find(found.begin(), found.end(), character) == found.end()) found.push_back(character);
            }
        }
        return found;
    }();
    return characters;
}

class Generator {
public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    std::uint8_t byte() { return static_cast<std::uint8_t>(random_()); }
    Bytes bytes(std::size_t n) {
        Bytes out(n);
        for (auto& b : out) b = byte();
        return out;
    }

    // Display text that the encoders take: table characters, now and then an
    // escape or a named code, and in messages line breaks.
    std::string text(int characters, bool message) {
        const auto& plain = plainCharacters();
        std::string out;
        for (int i = 0; i < characters; ++i) {
            const int pick = below(100);
            if (pick < 3) {
                out += "!11!";
            } else if (pick < 5) {
                out += "?14 05?";
            } else if (pick < 6) {
                out += cp932FromUtf8("(主人公)");
            } else if (pick < 7) {
                // Codes that show as a blank other than the space: the
                // export writes them as escapes and they must come back.
                out += below(2) ? "!CF!" : "?08 41?";
            } else if (message && pick < 9) {
                out += "\r\n";
            } else {
                out += plain[static_cast<std::size_t>(below(static_cast<int>(plain.size())))];
            }
        }
        return out;
    }

private:
    std::mt19937_64 random_;
};

// What the commands were asked to put where, to check against the catalogue.
struct Intended {
    std::map<int, std::string> names;     // display text as typed
    std::map<int, std::string> messages;  // display text as typed
    std::map<int, Bytes> faces;
    std::map<int, Bytes> palettes;
    std::map<int, Bytes> units;
    std::vector<std::pair<std::int32_t, Bytes>> patchedBytes;  // IPS records into kept areas
};

class RoundTrip {
public:
    RoundTrip(std::uint64_t seed, PaletteLayout layout)
        : seed_(seed), random_(seed), state_(test::loadedDemoState(1, layout)), layout_(layout) {
        platform_.setMemoryOnly(true);
    }

    void run() {
        if (random_.chance(60)) nameList();
        if (random_.chance(50)) wordList();
        if (random_.chance(15)) messageFile();
        if (random_.chance(10)) brokenTextFile();
        if (random_.chance(60)) texts(random_.chance(12));
        if (random_.chance(8)) longNames();
        if (random_.chance(35)) faces();
        if (random_.chance(25)) units();
        if (random_.chance(25)) addedCharacters();
        if (random_.chance(25)) sClass();
        if (random_.chance(25)) items();
        if (random_.chance(30)) ipsPatch();
        checkIntended();
        saveAndReload();
    }

private:
    std::string where() const { return "seed " + std::to_string(seed_); }

    // A command that reads no dialog of its own is run with one answer queued.
    template <class Command>
    void runCommand(Command command, const fs::path& answer) {
        platform_.answer(answer);
        const Status status = command(state_, platform_).status();
        reportStatus(platform_, status);
        commandFailed_ = !status;
    }

    // ---- edits -------------------------------------------------------------

    void nameList() {
        const fs::path path = kFolder / "names.txt";
        runCommand(commandFor(Operation::ExportNameList), path);
        ASSERT_FALSE(commandFailed_) << where();
        std::string file = bytesText(*platform_.file(path));
        // Lines are taken by order; rebuild the file with some of them changed.
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < file.size();) {
            const std::size_t end = file.find("\r\n", at);
            lines.push_back(file.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(kNameCount)) << where();
        std::map<int, std::string> edits;
        const int count = 1 + random_.below(40);
        for (int i = 0; i < count; ++i) edits[random_.below(kNameCount)] = random_.text(1 + random_.below(10), false);
        std::string edited;
        for (int n = 0; n < kNameCount; ++n) {
            const auto edit = edits.find(n);
            edited += edit == edits.end() ? lines[static_cast<std::size_t>(n)] : lines[static_cast<std::size_t>(n)].substr(0, 8) + edit->second;
            edited += random_.chance(5) ? "\n" : "\r\n";
        }
        platform_.putFile(path, textBytes(edited));
        runCommand(commandFor(Operation::ImportNameList), path);
        ASSERT_FALSE(commandFailed_) << where() << ": " << platform_.messages().back();
        for (const auto& [n, text] : edits) intended_.names[n] = text;
    }

    static std::string nameLine(int n, const std::string& text) {
        return formatText(std::string("[F%X %02X] "), static_cast<unsigned>(0xF0 + n / 256), static_cast<unsigned>(n % 256)) +
               text + "\r\n";
    }

    void runScript(const std::string& script, std::map<int, std::string> names = {},
                   std::map<int, std::string> messages = {}) {
        const fs::path path = kFolder / "script.txt";
        platform_.putFile(path, textBytes(script));
        runCommand(commandFor(Operation::RunChangeScript), path);
        // A failed run keeps the entries before the failure: what they hold is
        // no longer known here, so they are left out of the check.
        for (auto& [n, text] : names) {
            if (commandFailed_) intended_.names.erase(n); else intended_.names[n] = text;
        }
        for (auto& [n, text] : messages) {
            if (commandFailed_) intended_.messages.erase(n); else intended_.messages[n] = text;
        }
    }

    void wordList(int count = 0, int longest = 10, const std::vector<std::string>& extra = {}) {
        std::map<int, std::string> names;
        const int entries = count > 0 ? count : 1 + random_.below(30);
        for (int i = 0; i < entries; ++i) {
            std::string text = random_.text(1 + random_.below(longest), false);
            if (!extra.empty()) text += extra[static_cast<std::size_t>(random_.below(static_cast<int>(extra.size())))];
            names[random_.below(kNameCount)] = text;
        }
        std::string script = cp932FromUtf8("名前の変更\r\n;;単語リスト\r\n");
        for (const auto& [n, text] : names) script += nameLine(n, text);
        script += cp932FromUtf8(";;終了\r\n");
        runScript(script, names);
    }

    void longNames() {
        // Long names, enough of them to fill both name regions or overrun them.
        wordList(4 + random_.below(12), 1500);
    }

    static std::string messageHeader(int n) {
        return formatText(std::string("##No.%02X %02X\r\n"), static_cast<unsigned>(n / 256), static_cast<unsigned>(n % 256));
    }

    void texts(bool fill) {
        std::map<int, std::string> messages;
        if (fill) {
            // Grow messages until the free regions are nearly or over full.
            const FillReport report = measureFill(state_);
            const std::int64_t used = report.faces.needed + report.unitGraphics.needed + report.messages.needed;
            const std::int64_t target = report.messages.room * (90 + random_.below(15)) / 100;
            std::int64_t grown = 0;
            // About 2.1 packed bytes a character for these texts.
            while (used + grown < target) {
                const int n = random_.below(kTextCount);
                if (messages.count(n)) continue;
                const int characters = 1000 + random_.below(700);
                messages[n] = random_.text(characters, true);
                grown += characters * 21 / 10 - state_.catalogue.textBlocks()[static_cast<std::size_t>(n)].packedSize();
            }
        } else {
            const int count = 1 + random_.below(30);
            for (int i = 0; i < count; ++i) messages[random_.below(kTextCount)] = random_.text(random_.below(120), true);
        }
        std::string script = cp932FromUtf8(";;テキスト\r\n");
        for (const auto& [n, text] : messages) script += messageHeader(n) + text + "//\r\n";
        script += cp932FromUtf8(";;終了\r\n");
        runScript(script, {}, messages);
    }

    void messageFile() {
        const fs::path path = kFolder / "texts.txt";
        runCommand(commandFor(Operation::ExportMessageTexts), path);
        ASSERT_FALSE(commandFailed_) << where();
        const std::string file = bytesText(*platform_.file(path));
        std::vector<std::string> entries;
        for (std::size_t at = file.find("##"); at != std::string::npos;) {
            const std::size_t next = file.find("##", at + 2);
            entries.push_back(file.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next;
        }
        ASSERT_EQ(entries.size(), static_cast<std::size_t>(kTextCount)) << where();
        std::map<int, std::string> edits;
        const int count = 1 + random_.below(40);
        for (int i = 0; i < count; ++i) edits[random_.below(kTextCount)] = random_.text(random_.below(200), true);
        std::string edited;
        for (int n = 0; n < kTextCount; ++n) {
            const auto edit = edits.find(n);
            edited += edit == edits.end() ? entries[static_cast<std::size_t>(n)] : messageHeader(n) + edit->second + "//\r\n\r";
        }
        platform_.putFile(path, textBytes(edited));
        runCommand(commandFor(Operation::ImportMessageTexts), path);
        ASSERT_FALSE(commandFailed_) << where() << ": " << platform_.messages().back();
        for (const auto& [n, text] : edits) intended_.messages[n] = text;
    }

    // An exported name list or message file with one defect the import must
    // refuse rather than read past: a lone "/", an escape that is no escape,
    // a line or entry deleted. The lines and entries around it are the
    // export's own, so whatever the import took before the defect is what
    // was there.
    void brokenTextFile() {
        const bool names = random_.chance(50);
        const fs::path path = kFolder / (names ? "broken-names.txt" : "broken-texts.txt");
        runCommand(commandFor(names ? Operation::ExportNameList : Operation::ExportMessageTexts), path);
        ASSERT_FALSE(commandFailed_) << where();
        std::string file = bytesText(*platform_.file(path));
        const char* const defects[] = {"/", "?", "!1G!", "?1 5?", "[F1 0A(x)]", "delete"};
        const std::string defect = defects[random_.below(names ? 5 : 6)];
        const std::string mark = names ? "\r\n" : "//";
        std::size_t at = 0;
        const int n = random_.below(names ? kNameCount : kTextCount);
        for (int k = 0; k < n; ++k) at = file.find(mark, at) + mark.size();
        if (!names) at = file.find("##", at);
        const std::size_t end = file.find(mark, at);
        if (defect == "delete") {
            file.erase(at, end + mark.size() - at);
        } else {
            // At the start of the text, after the prefix or the header line.
            const std::size_t text = names ? at + 8 : file.find('\n', at) + 1;
            file.insert(text, names && defect == "/" ? "!1G!" : defect);
        }
        platform_.putFile(path, textBytes(file));
        const BlockCatalogue before = state_.catalogue;
        runCommand(commandFor(names ? Operation::ImportNameList : Operation::ImportMessageTexts), path);
        ASSERT_TRUE(commandFailed_) << where() << ": a file with \"" << defect << "\" was taken";
        // Only the items before the defect may have been taken, from the
        // export's own text: edits made earlier stay as intended.
        if (names) {
            for (int k = n; k < kNameCount; ++k) {
                ASSERT_EQ(state_.catalogue.nameBlocks[static_cast<std::size_t>(k)], before.nameBlocks[static_cast<std::size_t>(k)])
                    << where() << ": name " << k;
            }
        } else {
            for (int k = n; k < kTextCount; ++k) {
                ASSERT_EQ(state_.catalogue.textBlocks()[static_cast<std::size_t>(k)], before.textBlocks()[static_cast<std::size_t>(k)])
                    << where() << ": message " << k;
            }
        }
    }

    // Faces that carry the same face number as face `j`.
    std::vector<int> partnersOf(int j) const {
        std::vector<int> partners;
        const auto faces = state_.catalogue.faceBlocks();
        for (int k = 0; k < kFaceCount; ++k) {
            if (k != j && faces[static_cast<std::size_t>(k)].index == faces[static_cast<std::size_t>(j)].index) {
                partners.push_back(k);
            }
        }
        return partners;
    }

    void faces() {
        const fs::path path = kFolder / "faces.fig";
        runCommand(commandFor(Operation::ExportFaceGraphics), path);
        ASSERT_FALSE(commandFailed_) << where();
        const ChosenFile chosen = chosenFileFromPath(path);
        Bytes tiles = *platform_.file(path);
        std::map<int, Bytes> faceEdits;
        const int count = 1 + random_.below(6);
        for (int i = 0; i < count; ++i) {
            const int j = random_.below(kFaceCount);
            Bytes face(tiles.begin() + faceFileOffset(j), tiles.begin() + faceFileOffset(j) + kFaceBytes);
            const std::size_t at = static_cast<std::size_t>(random_.below(kFaceBytes - 64));
            for (std::size_t k = 0; k < 64; ++k) face[at + k] = random_.byte();
            faceEdits[j] = face;
            // Mostly the way a user keeps one picture: its partners alike.
            if (random_.chance(75)) {
                for (int k : partnersOf(j)) faceEdits[k] = face;
            }
        }
        for (const auto& [j, face] : faceEdits) std::copy(face.begin(), face.end(), tiles.begin() + faceFileOffset(j));
        platform_.putFile(path, tiles);

        std::map<int, Bytes> paletteEdits;
        const bool flood = random_.chance(10);  // colours that pack badly, for many faces
        const int faceCount = flood ? 60 + random_.below(97) : random_.below(4);
        for (int i = 0; i < faceCount; ++i) {
            const int face = random_.below(kFaceCount);
            const fs::path palettePath = companionFile(chosen.fullPath, facePaletteSuffix(face));
            Bytes palette = *platform_.file(palettePath);
            for (int r = 0; r < kPalettesPerFace; ++r) {
                if (!flood && !random_.chance(40)) continue;
                Bytes colours(kPaletteBytes);
                for (int c = 1; c <= kColoursPerPalette; ++c) {
                    const std::size_t entry = static_cast<std::size_t>(3 * (16 * r + c));
                    for (int k = 0; k < 3; ++k) palette[entry + static_cast<std::size_t>(k)] = random_.byte();
                    const unsigned colour = ((palette[entry + 2] >> 3u) << 10) | ((palette[entry + 1] >> 3u) << 5) |
                                            (palette[entry] >> 3u);
                    colours[static_cast<std::size_t>(2 * (c - 1))] = static_cast<std::uint8_t>(colour & 0xFF);
                    colours[static_cast<std::size_t>(2 * (c - 1) + 1)] = static_cast<std::uint8_t>(colour >> 8);
                }
                paletteEdits[kPalettesPerFace * face + r] = colours;
            }
            platform_.putFile(palettePath, palette);
        }
        runCommand(commandFor(Operation::ImportFaceGraphics), path);
        ASSERT_FALSE(commandFailed_) << where() << ": " << platform_.messages().back();
        for (auto& [j, face] : faceEdits) intended_.faces[j] = face;
        for (auto& [j, colours] : paletteEdits) intended_.palettes[j] = colours;
    }

    void units() {
        const fs::path path = kFolder / "units.fig";
        runCommand(commandFor(Operation::ExportUnitGraphics), path);
        ASSERT_FALSE(commandFailed_) << where();
        Bytes file = *platform_.file(path);
        std::map<int, Bytes> edits;
        const int count = 1 + random_.below(60);
        for (int i = 0; i < count; ++i) {
            const int slot = random_.below(kUnitCount);
            Bytes unit = random_.chance(50) ? random_.bytes(kUnitBytes) : Bytes(kUnitBytes, random_.byte());
            std::copy(unit.begin(), unit.end(), file.begin() + unitSlotOffset(slot));
            edits[unitBlockForSlot(slot)] = unit;
        }
        platform_.putFile(path, file);
        runCommand(commandFor(Operation::ImportUnitGraphics), path);
        ASSERT_FALSE(commandFailed_) << where();
        for (auto& [k, unit] : edits) intended_.units[k] = unit;
    }

    void addedCharacters() {
        // 256 characters the built-in tables lack, and names that use them.
        Bytes list;
        std::vector<std::string> added;
        const int first = random_.below(200);
        for (int i = 0; list.size() < 512; ++i) {
            const int k = first + i;
            const std::uint8_t lead = static_cast<std::uint8_t>(0x98 + k / 94);
            const std::uint8_t trail = static_cast<std::uint8_t>(0x9F + k % 94);
            list.insert(list.end(), {lead, trail});
            added.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
        }
        platform_.putFile(kFolder / "glyphs.bin", random_.bytes(kGlyphSheetBytes));
        platform_.putFile(kFolder / "chars.txt", list);
        std::map<int, std::string> names;
        for (int i = 0; i < 1 + random_.below(8); ++i) {
            names[random_.below(kNameCount)] = added[static_cast<std::size_t>(random_.below(256))] + random_.text(3, false);
        }
        std::string script = cp932FromUtf8(";;文字追加 @@glyphs.bin @@chars.txt\r\n;;単語リスト\r\n");
        for (const auto& [n, text] : names) script += nameLine(n, text);
        script += cp932FromUtf8(";;終了\r\n");
        runScript(script, names);
        if (!commandFailed_) glyphsStored_ = true;
    }

    std::string number(int percentLeftOut, int limit) {
        if (random_.chance(percentLeftOut)) return "FF";
        return formatText(std::string("%X"), static_cast<unsigned>(random_.below(limit)));
    }

    void sClass() {
        platform_.putFile(kFolder / "sheet.bin", random_.bytes(16384));
        platform_.putFile(kFolder / "colours.pal", random_.bytes(768));
        // Faces that share their number with another are left out: their
        // partners would keep the old picture and the save would be refused.
        std::string face = number(30, kFaceCount);
        if (face != "FF" && !partnersOf(static_cast<int>(std::stoul(face, nullptr, 16))).empty()) face = "FF";
        const std::string entry = "#." + face + "." + number(50, kFaceCount) + "." + number(50, 20) + "." +
                                  number(50, 20) + "." + number(50, 20);
        runScript(cp932FromUtf8(";;Sクラスキャラグラ @@sheet.bin @@colours.pal ") + entry + cp932FromUtf8("\r\n;;終了"));
        // What the sheet gives each target is the command's own business; the
        // targets leave the check of intended contents.
        if (face != "FF") intended_.faces.erase(static_cast<int>(std::stoul(face, nullptr, 16)));
        intended_.palettes.clear();
        intended_.units.clear();
        ASSERT_FALSE(commandFailed_) << where() << ": " << entry << " " << platform_.messages().back();
    }

    void items() {
        platform_.putFile(kFolder / "items.bin", random_.bytes(16384));
        const std::string entry = "#." + number(30, 0x100) + "." + number(30, 0x1C0) + "." + number(30, 0x14B);
        runScript(cp932FromUtf8(";;アイテムグラ @@items.bin ") + entry + cp932FromUtf8("\r\n;;終了"));
        intended_.units.clear();
        ASSERT_FALSE(commandFailed_) << where() << ": " << entry << " " << platform_.messages().back();
    }

    void ipsPatch() {
        // Records into the event data, which a save keeps as it is, and now
        // and then into a dictionary's window, whose records are then packed
        // anew.
        struct Window {
            std::int32_t base;
            std::int32_t length;
        };
        constexpr Window kWindows[] = {{0x204345, 4096}, {0x24FB72, 1166}, {0x208006, 4096}, {0x10D402, 8192}};
        Bytes target(state_.rom.bytes().begin(), state_.rom.bytes().end());
        std::vector<std::pair<std::int32_t, std::size_t>> stretches;
        for (int i = 0; i < 1 + random_.below(5); ++i) {
            const bool intoDictionary = random_.chance(20);
            const Window& window = kWindows[random_.below(4)];
            const std::int32_t at = intoDictionary ? window.base + random_.below(window.length - 64)
                                                   : 0x3A0000 + random_.below(0x40000);
            const Bytes bytes = random_.bytes(static_cast<std::size_t>(1 + random_.below(intoDictionary ? 64 : 300)));
            std::copy(bytes.begin(), bytes.end(), target.begin() + at);
            stretches.emplace_back(at, bytes.size());
        }
        platform_.putFile(kFolder / "patch.ips", createIpsPatch(state_.rom.bytes(), target));
        runScript(cp932FromUtf8(";;IPSパッチ @@patch.ips ;;終了"));
        ASSERT_FALSE(commandFailed_) << where();
        for (const auto& [at, length] : stretches) {
            intended_.patchedBytes.emplace_back(at, Bytes(target.begin() + at, target.begin() + at + static_cast<std::ptrdiff_t>(length)));
        }
    }

    // ---- checks ------------------------------------------------------------

    void checkIntended() {
        const BlockCatalogue& catalogue = state_.catalogue;
        for (const auto& [n, text] : intended_.names) {
            EXPECT_EQ(bytesText(catalogue.nameBlocks[static_cast<std::size_t>(n)].unpacked), text + '\0')
                << where() << ": name " << n;
        }
        for (const auto& [n, text] : intended_.messages) {
            auto codes = encodeMessageCodes(state_.charTables, n, textBytes(messageHeader(n) + text + "//"));
            ASSERT_TRUE(codes.ok()) << where();
            EXPECT_EQ(catalogue.textBlocks()[static_cast<std::size_t>(n)].unpacked, codes->codes)
                << where() << ": message " << n;
        }
        for (const auto& [j, face] : intended_.faces) {
            EXPECT_EQ(catalogue.faceBlocks()[static_cast<std::size_t>(j)].unpacked, face) << where() << ": face " << j;
        }
        for (const auto& [j, colours] : intended_.palettes) {
            EXPECT_EQ(catalogue.paletteBlocks[static_cast<std::size_t>(j)].unpacked, colours)
                << where() << ": palette " << j;
        }
        for (const auto& [k, unit] : intended_.units) {
            EXPECT_EQ(catalogue.unitBlocks()[static_cast<std::size_t>(k)].unpacked, unit) << where() << ": unit " << k;
        }
    }

    void saveAndReload() {
        const EditorState before = state_;
        const fs::path saved = kFolder / "saved.smc";
        const std::size_t messagesBefore = platform_.messages().size();
        runCommand(commandFor(Operation::SaveRom), saved);
        if (commandFailed_) {
            ASSERT_EQ(platform_.messages().size(), messagesBefore + 1) << where() << ": reported once";
            const std::string& message = platform_.messages().back();
            ++(message.starts_with(test::rendered(notEnoughRoomMessage())) ? refusals : otherRefusals);
            EXPECT_FALSE(message.empty()) << where();
            EXPECT_EQ(platform_.file(saved), nullptr) << where() << ": a refused save wrote a file";
            EXPECT_TRUE(state_.rom == before.rom) << where() << ": a refused save changed the image";
            EXPECT_EQ(state_.catalogue, before.catalogue) << where() << ": a refused save changed the catalogue";
            return;
        }
        ++saves;
        const Bytes* file = platform_.file(saved);
        ASSERT_NE(file, nullptr) << where();
        ASSERT_EQ(file->size(), static_cast<std::size_t>(kRomSize)) << where();
        const RomImage image = state_.rom;

        // Bytes a save must keep: the demo's kept areas as the edits left them,
        // except the streams of kept faces, which a save writes back in place
        // when an edit or a new face dictionary changed what they unpack to.
        for (const RomArea& area : test::demoSample(1, layout_).content.keptAreas) {
            if (holdsAKeptFaceStream(before, area)) continue;
            EXPECT_TRUE(std::equal(before.rom.data() + area.start, before.rom.data() + area.end, file->data() + area.start))
                << where() << ": kept area " << area.start << " changed";
        }
        for (const auto& [at, bytes] : intended_.patchedBytes) {
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file->data() + at)) << where() << ": patched bytes lost";
        }
        if (glyphsStored_) checkGlyphs(*file, before);

        runCommand(commandFor(Operation::ReloadRom), saved);
        ASSERT_FALSE(commandFailed_) << where() << ": " << platform_.messages().back();
        const BlockCatalogue& now = state_.catalogue;
        const BlockCatalogue& was = before.catalogue;
        for (int n = 0; n < kNameCount; ++n) {
            ASSERT_EQ(now.nameBlocks[static_cast<std::size_t>(n)].packed, was.nameBlocks[static_cast<std::size_t>(n)].packed)
                << where() << ": name " << n;
        }
        for (int j = 0; j < kFaceCount; ++j) {
            ASSERT_EQ(now.faceBlocks()[static_cast<std::size_t>(j)].unpacked, was.faceBlocks()[static_cast<std::size_t>(j)].unpacked)
                << where() << ": face " << j;
        }
        for (int k = 0; k < kUnitCount; ++k) {
            ASSERT_EQ(now.unitBlocks()[static_cast<std::size_t>(k)].unpacked, was.unitBlocks()[static_cast<std::size_t>(k)].unpacked)
                << where() << ": unit graphic " << k;
        }
        for (int n = 0; n < kTextCount; ++n) {
            ASSERT_EQ(now.textBlocks()[static_cast<std::size_t>(n)].unpacked, was.textBlocks()[static_cast<std::size_t>(n)].unpacked)
                << where() << ": message " << n;
        }
        for (int j = 0; j < kPaletteCount; ++j) {
            ASSERT_EQ(now.paletteBlocks[static_cast<std::size_t>(j)].unpacked, was.paletteBlocks[static_cast<std::size_t>(j)].unpacked)
                << where() << ": palette " << j;
        }
    }

    static bool holdsAKeptFaceStream(const EditorState& state, const RomArea& area) {
        const auto faces = state.catalogue.faceBlocks();
        for (int j = kFirstKeptFace; j < kFaceCount; ++j) {
            const std::int32_t number = faces[static_cast<std::size_t>(j)].index;
            if (loromToOffset(readLoromPointer(state.rom, kFacePointerTable + 3 * number)) == area.start) return true;
        }
        return false;
    }

    // Each stored glyph is four flag groups of eight literals, read through the
    // glyph pointer table; glyph g's bytes b come from the sheet as the writer
    // lays them.
    void checkGlyphs(const Bytes& file, const EditorState& before) const {
        for (int g = 0; g < kGlyphCount; ++g) {
            const auto entry = static_cast<std::size_t>(kGlyphPointerTable + 3 * g);
            const std::int32_t at = loromToOffset(LoromPointer{file[entry], file[entry + 1], file[entry + 2]});
            ASSERT_TRUE(at >= kGlyphArea.start && at + kStoredGlyphBytes <= kGlyphArea.end) << where() << ": glyph " << g;
            for (int q = 0; q < 4; ++q) {
                ASSERT_EQ(file[static_cast<std::size_t>(at + 9 * q)], 0xFF) << where() << ": glyph " << g;
                for (int b = 8 * q; b < 8 * q + 8; ++b) {
                    const int sheetAt = 512 * (g >> 4) + 256 * (b >> 4) + 16 * (g & 15) + (b & 15);
                    ASSERT_EQ(file[static_cast<std::size_t>(at + 9 * q + 1 + (b - 8 * q))],
                              before.glyphSheet[static_cast<std::size_t>(sheetAt)])
                        << where() << ": glyph " << g << " byte " << b;
                }
            }
        }
    }

public:
    static inline int saves = 0;
    static inline int refusals = 0;       // for lack of room
    static inline int otherRefusals = 0;  // faces of one number that differ

private:
    std::uint64_t seed_;
    Generator random_;
    EditorState state_;
    PaletteLayout layout_;
    ScriptedPlatform platform_;
    Intended intended_;
    bool commandFailed_ = false;
    bool glyphsStored_ = false;
};

class SaveRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(SaveRoundTrip, EveryItemComesBackOrTheSaveIsRefused) {
    const int batch = GetParam();
    const int seeds = seedCount();
    RoundTrip::saves = RoundTrip::refusals = RoundTrip::otherRefusals = 0;
    for (int seed = batch; seed < seeds; seed += kBatches) {
        const PaletteLayout layout = seed % 5 == 4 ? PaletteLayout::Direct : PaletteLayout::Shared;
        RoundTrip trip(static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 1, layout);
        trip.run();
        if (::testing::Test::HasFatalFailure()) return;
    }
    std::printf("round trip batch %d: %d saves, %d refused for lack of room, %d for other reasons\n", batch,
                RoundTrip::saves, RoundTrip::refusals, RoundTrip::otherRefusals);
}

INSTANTIATE_TEST_SUITE_P(Batches, SaveRoundTrip, ::testing::Range(0, kBatches));

}  // namespace
}  // namespace zelm
