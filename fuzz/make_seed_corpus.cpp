// Writes the committed seed corpus of every fuzz target, cut out of the demo
// image and what its exports hold: `zelm_fuzz_seeds DIR` fills DIR/<target>/.
// The seeds are small inputs in each target's own layout; run it again after
// a change to the demo image or to an input layout.

#include <cstdio>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "codec/dictionaries.h"
#include "codec/match_finder.h"
#include "decoder_case.h"
#include "file_set_case.h"
#include "graphics/png_graphics.h"
#include "graphics/unit_graphics.h"
#include "graphics/face_graphics.h"
#include "graphics/tile.h"
#include "patch/ips_patch.h"
#include "script_case.h"
#include "base/cp932.h"
#include "image_file_case.h"
#include "loader_case.h"
#include "catalogue/catalogue_loader.h"
#include "base/lorom.h"
#include "sample/sample_image.h"
#include "text/message_file.h"
#include "text/name_list.h"
#include "text/text_encoding.h"
#include "text/text_codec.h"

namespace {

using namespace zelm;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Owns the seed folder of one target for as long as a seed function runs. Opening a writer wipes
// that folder, so seeds dropped or renamed since the last run don't linger. A target must
// therefore get one writer per run: a second one for the same name would delete what the first
// wrote.
class CorpusWriter {
public:
    // Everything in the target folder goes, files added by hand included. A folder that does not
    // exist yet is no error for remove_all, and create_directories also makes missing parents, so
    // a fresh DIR works. Both calls throw on failure, and nothing here catches that, so the run
    // ends there.
    CorpusWriter(fs::path root, std::string target) : folder_(std::move(root) / std::move(target)) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // Binary mode keeps the CR LF pairs of the text seeds exactly as built on every platform. A
    // name used twice in one folder replaces the earlier file.
    void add(const std::string& name, const Bytes& bytes) {
        std::ofstream out(folder_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Copies the characters without a terminating zero, so the seed holds the text's bytes and
    // nothing more.
    void add(const std::string& name, const std::string& text) { add(name, Bytes(text.begin(), text.end())); }

private:
    fs::path folder_;
};

// An image with the tables and catalogue made from it. Seeds mix bytes read straight from the
// image with blocks of the catalogue, so the two have to come from the same loadDemo call.
struct Demo {
    RomImage rom;
    CharTables tables;
    BlockCatalogue catalogue;
};

// The order matters: the catalogue is read out of the image with the character tables, so both
// must be ready first. A failed load ends the program with status 1; as main loads both demos
// before any writer is opened, the old corpus is still intact then.
Demo loadDemo(PaletteLayout layout) {
    Demo demo;
    demo.rom = buildSampleImage(1, layout);
    initCharTables(demo.tables);
    auto loaded = loadCatalogue(demo.rom, demo.tables);
    if (!loaded) {
        std::fprintf(stderr, "the demo image does not load\n");
        std::exit(1);
    }
    demo.catalogue = std::move(*loaded);
    return demo;
}

// Copies a dictionary out of the image. The length comes from dictionaryWindowLength for this base
// and range, so callers must take the size of the result and not assume it equals offsetRange.
Bytes window(const RomImage& rom, std::int32_t base, std::int32_t offsetRange) {
    const std::int32_t length = dictionaryWindowLength(base, offsetRange);
    return Bytes(rom.data() + base, rom.data() + base + length);
}

// Pads to four digits so that a folder lists its seeds in item order: "face" and 7 give
// "face-0007". Larger numbers simply get wider.
std::string numbered(const char* stem, std::size_t n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%04zu", stem, n);
    return name;
}

// Items spread over a category, a handful of each.
std::vector<std::size_t> picks(std::size_t count, std::size_t wanted) {
    std::vector<std::size_t> chosen;
    // Multiplying before dividing spreads the picks evenly: 100 items and 6 wanted give 0, 16, 33,
    // 50, 66, 83. Item 0 is always first, and each index stays below count as long as count is not
    // zero. With fewer items than wanted, indices repeat and the later seed overwrites an equal
    // one; a count of zero would still yield index 0, so categories must not be empty.
    for (std::size_t i = 0; i < wanted; ++i) chosen.push_back(i * count / wanted);
    return chosen;
}

// Builds the plain case: stream and dictionary both at known places, with copies of their bytes.
// The index tells the dictionaries apart and has to match the bytes passed with it; the callers
// use 0 for faces, 1 for palettes, 2 for units and 3 for texts.
fuzz::DecoderCase decoderCase(const RomBlock& block, std::uint32_t dictionaryIndex, const Bytes& dictionary,
                              std::int16_t size, int lengthBits) {
    fuzz::DecoderCase c;
    c.lengthBits = lengthBits;
    c.dictionaryPlacement = fuzz::Placement::Known;
    c.dictionaryValue = dictionaryIndex;
    c.streamPlacement = fuzz::Placement::Known;
    // Keeps only the position inside a 64 KiB stretch: an offset of 0x1A234 becomes 0xA234.
    c.streamValue = static_cast<std::uint32_t>(block.romOffset % 0x10000);
    c.size = size;
    c.stream = block.packed;
    c.dictionary = dictionary;
    return c;
}

// Faces and palettes share the window range of 4096 and 3 length bits, but each has its own
// dictionary and unpacked size: 768 bytes for a face, 30 for a palette.
void runRefSeeds(const fs::path& root, const Demo& demo) {
    CorpusWriter out(root, "unpack_run_ref");
    const Bytes faces = window(demo.rom, kFaceDictionaryBase, 4096);
    const Bytes palettes = window(demo.rom, kPaletteDictionaryBase, 4096);
    const auto faceBlocks = demo.catalogue.faceBlocks();
    for (std::size_t j : picks(faceBlocks.size(), 6)) {
        out.add(numbered("face", j), decoderCase(faceBlocks[j], 0, faces, 768, 3).serialize());
    }
    for (std::size_t j : picks(demo.catalogue.paletteBlocks.size(), 6)) {
        out.add(numbered("palette", j), decoderCase(demo.catalogue.paletteBlocks[j], 1, palettes, 30, 3).serialize());
    }
    // A stream at the very end of the image, and a dictionary that runs off it.
    auto tail = decoderCase(faceBlocks[0], 0, Bytes(faces.begin(), faces.begin() + 64), 768, 3);
    tail.streamPlacement = fuzz::Placement::NearEnd;
    // The value follows the length of the stream, so a stream of 200 bytes gets 199. It must be
    // set after the placement is switched from Known, where the same field held an offset.
    tail.streamValue = static_cast<std::uint32_t>(tail.stream.size() - 1);
    tail.dictionaryPlacement = fuzz::Placement::NearEnd;
    // Smaller than the 64 dictionary bytes kept above, which is what makes the dictionary run over
    // the end.
    tail.dictionaryValue = 40;
    out.add("near-end", tail.serialize());
}

// Range and length bits go in pairs here: units use 4096 with 4 bits, texts 8192 with 3. Units
// have a fixed size of 128, while texts pass 0 as their size.
void flagGroupSeeds(const fs::path& root, const Demo& demo) {
    CorpusWriter out(root, "unpack_flag_group");
    const Bytes units = window(demo.rom, kUnitDictionaryBase, 4096);
    const Bytes texts = window(demo.rom, kTextDictionaryBase, 8192);
    const auto unitBlocks = demo.catalogue.unitBlocks();
    for (std::size_t k : picks(unitBlocks.size(), 8)) {
        out.add(numbered("unit", k), decoderCase(unitBlocks[k], 2, units, 128, 4).serialize());
    }
    const auto textBlocks = demo.catalogue.textBlocks();
    for (std::size_t n : picks(textBlocks.size(), 10)) {
        out.add(numbered("message", n), decoderCase(textBlocks[n], 3, texts, 0, 3).serialize());
    }
    // Otherwise the same case as an ordinary message seed, so only the repacking flag sets it
    // apart.
    auto headerless = decoderCase(textBlocks[1], 3, texts, 0, 3);
    headerless.repackWithoutHeader = true;
    out.add("repack-headerless", headerless.serialize());
}

// The PNG import target's seeds: a flags byte, a face number, the file.
void pngSeeds(const fs::path& root, const Demo& demo) {
    CorpusWriter out(root, "png_import");
    // Puts the two leading bytes in front of the file, so every seed here is two bytes longer than
    // its PNG. The face byte has to be there even for the unit sheet, which passes 0.
    const auto seed = [&](const std::string& name, std::uint8_t flags, std::uint8_t face, const Bytes& file) {
        Bytes input = {flags, face};
        input.insert(input.end(), file.begin(), file.end());
        out.add(name, input);
    };
    const auto faces = demo.catalogue.faceBlocks();
    const auto& palettes = demo.catalogue.paletteBlocks;
    seed("face-as-exported", 0, 3, indexedPngFile(facePngImage(demo.rom, faces, palettes, 3)));
    IndexedImage edited = facePngImage(demo.rom, faces, palettes, 20);
    // Changes every seventh pixel to a value from 0 to 15, so the edit is scattered but stays
    // within 16 colours: pixel 7 becomes 7, pixel 14 becomes 14 and pixel 21 becomes 5.
    for (std::size_t at = 0; at < edited.pixels.size(); at += 7) edited.pixels[at] = static_cast<std::uint8_t>(at % 16);
    // Each channel is a multiple of 8, so the colour survives the five bits per channel of a SNES
    // colour without rounding.
    edited.palette[17] = Rgb{0xF8, 0x40, 0x08};
    // Forces a palette of exactly 40 entries, whatever the export had. Entry 17, changed above,
    // stays inside it.
    edited.palette.resize(40);
    seed("face-edited-save", 1, 20, indexedPngFile(edited));
    // Face 9 drawn in its first palette's colours, as an editor's truecolour file.
    const auto pixels = picturePixels(faces[9].unpacked, kFaceTilesWide, kFaceTilesHigh);
    std::vector<Rgb> colours;
    // A palette block holds 15 colours in its 30 bytes and none for pixel value 0, hence the shift
    // by one: value 1 reads colour 0, value 15 reads colour 14. Value 0 gets the default Rgb.
    // Block 72 is face 9's first because each face has eight palettes, 9 * 8 = 72.
    for (auto n : pixels) colours.push_back(n == 0 ? Rgb{} : rgbFromSnesColour(snesColourAt(palettes[72].unpacked, n - 1u)));
    seed("face-truecolour-save", 1, 9, rgbPngFile(kFaceWidth, kFaceHeight, colours));
    seed("unit-sheet", 2, 0, indexedPngFile(unitSheetImage(demo.rom, demo.catalogue.unitBlocks())));
}

// Programs of the data the parallel deflate is fuzzed with: the first rows
// of the unit sheet, a text, runs and a tile copied from far back.
void deflateSeeds(const fs::path& root, const Demo& demo) {
    CorpusWriter out(root, "parallel_deflate");
    // The thread and size bytes come first, then the program; all the seeds of this target go
    // through here so that the layout is written once.
    const auto seed = [&](const std::string& name, std::uint8_t threads, std::uint8_t size, Bytes program) {
        Bytes input = {threads, size};
        input.insert(input.end(), program.begin(), program.end());
        out.add(name, input);
    };
    const IndexedImage sheet = unitSheetImage(demo.rom, demo.catalogue.unitBlocks());
    Bytes rows;
    for (int y = 0; y < 8; ++y) {
        // A PNG scanline starts with a filter-type byte, and 0 means no filter. With it, the eight
        // rows look like real image data before deflate, width + 1 bytes each.
        rows.push_back(0);
        rows.insert(rows.end(), sheet.pixels.begin() + y * sheet.width, sheet.pixels.begin() + (y + 1) * sheet.width);
    }
    seed("unit-sheet-rows", 3, 10, rows);
    seed("text", 1, 0, Bytes(std::begin("the unit graphics and their palettes, row by row"),
                             std::end("the unit graphics and their palettes, row by row") - 1));
    seed("runs", 2, 63, Bytes{5, 5, 5, 5, 0xE0, 40, 0, 0, 9, 0xE3, 200, 3, 0, 1, 2, 3});
    seed("far-copy", 3, 30, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 100, 0x00, 0x70, 0xF0, 255, 0xFF, 0x7F});
}

// Declared early because scriptFiles needs it before its definition further down.
Bytes bytesAt(const RomImage& rom, std::int32_t at, std::int32_t length);

// Drops the last unpacked byte and ends the line with CR LF instead. The block must hold at least
// one byte, or end() - 1 would point before the start.
std::string nameLine(const RomBlock& name) {
    return std::string(name.unpacked.begin(), name.unpacked.end() - 1) + "\r\n";
}

// Builds one entry as a message file has it. The number is split into two hex bytes, so message
// 5590 (0x15D6) is headed "##No.15 D6". If the text can't be decoded the body is left empty, and
// the entry still has its header and its closing "//".
std::string messageEntry(const Demo& demo, std::size_t n) {
    auto shown = decodeMessageText(demo.tables, demo.catalogue.textBlocks(), static_cast<int>(n),
                                   demo.catalogue.nameBlocks);
    char header[32];
    std::snprintf(header, sizeof header, "##No.%02X %02X\r\n", static_cast<unsigned>(n / 256),
                  static_cast<unsigned>(n % 256));
    return std::string(header) + (shown ? *shown : std::string()) + "//\r\n";
}

// Each seed is a single line or a single entry; whole files of them are left to exchangeFileSeeds.
void textSeeds(const fs::path& root, const Demo& demo) {
    CorpusWriter names(root, "encode_name");
    for (std::size_t i : picks(demo.catalogue.nameBlocks.size(), 40)) {
        names.add(numbered("name", i), nameLine(demo.catalogue.nameBlocks[i]));
    }
    CorpusWriter messages(root, "encode_message");
    for (std::size_t n : picks(demo.catalogue.textBlocks().size(), 40)) {
        messages.add(numbered("message", n), messageEntry(demo, n));
    }
}

// Removes every CR byte without looking at character boundaries. That can't split a CP932
// character, since its second byte is never below 0x40.
std::string lfOnly(const Bytes& file) {
    std::string text;
    for (std::uint8_t c : file) {
        if (c != '\r') text.push_back(static_cast<char>(c));
    }
    return text;
}

void exchangeFileSeeds(const fs::path& root, const Demo& demo) {
    CorpusWriter names(root, "name_list");
    const std::span<const RomBlock> allNames = demo.catalogue.nameBlocks;
    // Batches of 32 names from the start, the middle and near the end. subspan does not check its
    // range, so the catalogue needs at least 2400 + 32 = 2432 names; keep this in mind when
    // changing a start.
    for (std::size_t first : {0u, 32u, 500u, 2400u}) {
        const Bytes file = nameListBytes(allNames.subspan(first, 32));
        names.add(numbered("names", first), file);
        if (first == 32) names.add("names-lf", lfOnly(file));
    }
    names.add("short", nameListBytes(allNames.subspan(0, 5)));

    CorpusWriter messages(root, "message_file");
    const auto texts = demo.catalogue.textBlocks();
    // Batches of 16 work the same way, and the last start needs at least 5590 + 16 = 5606
    // messages.
    for (std::size_t first : {0u, 16u, 1000u, 5590u}) {
        const auto file = messageFileBytes(demo.tables, texts.subspan(first, 16), demo.catalogue.nameBlocks);
        // Building a message file can fail, and then the seed is left out and the others are still
        // written.
        if (file) messages.add(numbered("messages", first), *file);
    }
    const auto few = messageFileBytes(demo.tables, texts.subspan(100, 3), demo.catalogue.nameBlocks);
    if (few) messages.add("few", *few);

    // The same files as a UTF-8 editor saves them, with and without the mark.
    CorpusWriter utf8(root, "utf8_exchange");
    // One batch feeds all three name seeds, so they differ in encoding alone; names-cp932 stores
    // the bytes with no conversion.
    const Bytes someNames = nameListBytes(allNames.subspan(0, 32));
    utf8.add("names-utf8", nameListInEncoding(demo.tables, someNames, TextEncoding::Utf8));
    utf8.add("names-bom", nameListInEncoding(demo.tables, someNames, TextEncoding::Utf8WithBom));
    utf8.add("names-cp932", someNames);
    if (const auto someTexts = messageFileBytes(demo.tables, texts.subspan(0, 16), demo.catalogue.nameBlocks)) {
        utf8.add("messages-utf8", messageFileInEncoding(demo.tables, *someTexts, TextEncoding::Utf8));
        utf8.add("messages-bom", messageFileInEncoding(demo.tables, *someTexts, TextEncoding::Utf8WithBom));
    }
}

// The literals in this file are UTF-8, while names and messages from the image are joined to them
// as CP932 bytes. Any Japanese literal put into a script must pass through here, or the script
// would mix two encodings.
std::string cp932(const std::string& utf8) { return cp932FromUtf8(utf8); }

// Files a script names, cut from the demo image and its exports.
struct ScriptFiles {
    Bytes sheet;      // a tile sheet: the start of the uncompressed graphics region
    Bytes palette;    // the unit palette file
    Bytes glyphs;     // a glyph sheet
    Bytes charList;   // 256 characters for slot 8
    Bytes patch;      // an IPS patch over a few bytes of the image's end
};

// The glyphs are taken right behind the sheet's 16384 bytes, so the two files don't overlap.
ScriptFiles scriptFiles(const Demo& demo) {
    ScriptFiles files;
    files.sheet = bytesAt(demo.rom, kUncompressedRegionOffset, 16384);
    const auto palette = unitPaletteFileImage(demo.rom);
    files.palette.assign(palette.begin(), palette.end());
    files.glyphs = bytesAt(demo.rom, kUncompressedRegionOffset + 16384, 8192);
    // Characters the built-in tables lack: the first kanji of the 0x88 row onwards.
    for (int i = 0; files.charList.size() < 512; ++i) {
        // Each step adds one two-byte character, 94 to a lead byte: i = 0 gives 98 9F, i = 93
        // gives 98 FC, and i = 94 moves on to 99 9F. The loop stops at 512 bytes, which is 256
        // characters, the last being 9A E2.
        files.charList.push_back(static_cast<std::uint8_t>(0x98 + i / 94));
        files.charList.push_back(static_cast<std::uint8_t>(0x9F + i % 94));
    }
    Bytes target = demo.rom.bytes().size() ? Bytes(demo.rom.bytes().begin(), demo.rom.bytes().end()) : Bytes{};
    // XOR with a value other than zero changes each byte whatever it held, so all 24 are sure to
    // show up as differences in the patch.
    for (int i = 0; i < 24; ++i) target[static_cast<std::size_t>(0x3F8000 + i)] ^= 0x5A;
    std::fill(target.begin() + 0x3F9000, target.begin() + 0x3F9040, std::uint8_t{0x11});
    files.patch = createIpsPatch(demo.rom.bytes(), target);
    return files;
}

void scriptSeeds(const fs::path& root, const Demo& demo) {
    CorpusWriter out(root, "change_script");
    const ScriptFiles files = scriptFiles(demo);
    // The names given to the files must be the ones the script writes after "@@", as that text is
    // the only link between the two. Script text has to arrive in CP932 already.
    const auto seed = [&](const std::string& name, bool save, std::vector<fuzz::NamedFile> named,
                          const std::string& script) {
        fuzz::ScriptCase c;
        c.saveAndReload = save;
        c.files = std::move(named);
        c.script.assign(script.begin(), script.end());
        out.add(name, c.serialize());
    };
    const auto& names = demo.catalogue.nameBlocks;
    const auto nameText = [&](std::size_t n) { return std::string(names[n].unpacked.begin(), names[n].unpacked.end() - 1); };
    std::string wordList = cp932(";;単語リスト\r\n");
    for (std::size_t n : {1u, 7u, 300u, 2509u}) {
        // Numbers and texts are paired off-step so that an entry brings in another name's text:
        // name 1 gets that of name 10, as 1 * 7 + 3 = 10. The number goes in as two hex parts, so
        // 300 becomes "[F1 2C]". The modulo keeps the source index inside the list.
        wordList += formatText(std::string("[F%X %02X] "), static_cast<unsigned>(n / 256), static_cast<unsigned>(n % 256)) +
                    nameText((n * 7 + 3) % names.size()) + "\r\n";
    }
    seed("word-list", false, {}, wordList + cp932(";;終了\r\n"));
    seed("word-list-save", true, {}, wordList + cp932(";;終了\r\n"));

    std::string texts = cp932(";;テキスト\r\n");
    for (std::size_t n : {3u, 250u, 5606u}) {
        const std::string entry = messageEntry(demo, (n * 13 + 5) % kTextCount);
        // Puts a new header on another message's body by cutting the entry at its first CR, which
        // is always the end of its header. Message 3 takes the body of 3 * 13 + 5 = 44 under
        // "##No.00 03".
        texts += formatText(std::string("##No.%02X %02X"), static_cast<unsigned>(n / 256), static_cast<unsigned>(n % 256)) +
                 entry.substr(entry.find('\r'));
    }
    seed("texts", false, {}, texts + cp932(";;終了\r\n"));
    seed("texts-save", true, {}, texts + cp932(";;終了\r\n"));

    // Four bytes are the first two characters of the list. The script below uses them in a name
    // after the section that adds them, so the order of its sections matters.
    const std::string added = std::string(files.charList.begin(), files.charList.begin() + 4);
    seed("add-characters", true, {{"glyphs.bin", files.glyphs}, {"chars.txt", files.charList}},
         cp932(";;文字追加 @@glyphs.bin @@chars.txt\r\n;;単語リスト\r\n[F0 02] ") + added + cp932("か\r\n;;終了"));
    seed("s-class", false, {{"sheet.bin", files.sheet}, {"colours.pal", files.palette}},
         cp932(";;Sクラスキャラグラ\r\n@@sheet.bin @@colours.pal\r\n#.0.1.2.3.4\r\n;;終了"));
    // The same section as above in other spelling: a full-width letter in the heading, and spaces
    // where the other script has line breaks.
    seed("s-class-save", true, {{"sheet.bin", files.sheet}, {"colours.pal", files.palette}},
         cp932(";;Ｓクラスキャラグラ @@sheet.bin @@colours.pal #.1.FF.FF.FF.FF ;;終了"));
    seed("items", false, {{"sheet.bin", files.sheet}}, cp932(";;アイテムグラ\r\n@@sheet.bin\r\n#剣.3.FF.14A\r\n;;終了"));
    // Starts with text before the first heading and applies one patch twice, the second time under
    // a full-width lowercase heading.
    seed("ips", true, {{"p1.ips", files.patch}}, cp932("説明 ;;IPSパッチ @@p1.ips ;;ｉｐｓパッチ @@p1.ips ;;終了"));
    // All sections in one script, with every file they name. wordList and texts end in CR LF, so
    // each following heading starts a new line.
    seed("everything", true,
         {{"glyphs.bin", files.glyphs}, {"chars.txt", files.charList}, {"sheet.bin", files.sheet},
          {"colours.pal", files.palette}, {"p1.ips", files.patch}},
         cp932(";;文字追加 @@glyphs.bin @@chars.txt\r\n") + wordList + texts +
             cp932(";;Sクラスキャラグラ @@sheet.bin @@colours.pal #.0.1.2.3.4\r\n;;アイテムグラ @@sheet.bin #.3.FF.14A\r\n"
                   ";;IPSパッチ @@p1.ips\r\n;;終了"));
}

void ipsSeeds(const fs::path& root, const Demo& demo) {
    CorpusWriter out(root, "ips_patch");
    const Bytes source(demo.rom.bytes().begin(), demo.rom.bytes().end());
    // Every edit works on a fresh copy of the image, so no seed carries the changes of another.
    const auto made = [&](const std::string& name, const std::function<void(Bytes&)>& edit) {
        Bytes target = source;
        edit(target);
        out.add(name, createIpsPatch(source, target));
    };
    made("empty", [](Bytes&) {});
    made("few-bytes", [](Bytes& t) {
        // Sixteen single bytes from 0x3F0000 to 0x3F002D, with two unchanged bytes between
        // neighbours. Such a gap is shorter than the five-byte head of an IPS record, so it is a
        // close case for joining or splitting records.
        for (int i = 0; i < 16; ++i) t[static_cast<std::size_t>(0x3F0000 + 3 * i)] ^= 0xA5;
    });
    // 1024 equal bytes, the kind of change an IPS run-length record is meant for.
    made("run", [](Bytes& t) { std::fill(t.begin() + 0x3E0000, t.begin() + 0x3E0400, std::uint8_t{0x7E}); });
    made("image-end", [](Bytes& t) { std::fill(t.end() - 40, t.end(), std::uint8_t{0x01}); });
    // A name's codes copied over another's, and a message's stream over another's start.
    const RomBlock& name = demo.catalogue.nameBlocks[12];
    const RomBlock& text = demo.catalogue.textBlocks()[30];
    made("items", [&](Bytes& t) {
        // Copies packed bytes over another item's place without touching pointers or the image
        // size. A longer item also covers the start of whatever follows.
        std::copy(name.packed.begin(), name.packed.end(), t.begin() + demo.catalogue.nameBlocks[11].romOffset);
        std::copy(text.packed.begin(), text.packed.end(), t.begin() + demo.catalogue.textBlocks()[29].romOffset);
    });
    // Records written by hand: overlapping ones, and one cut off before "EOF".
    const Bytes overlapping = {'P', 'A', 'T', 'C', 'H', 0x3F, 0x00, 0x00, 0x00, 0x04, 1, 2, 3, 4,
                               0x3F, 0x00, 0x02, 0x00, 0x00, 0x00, 0x10, 0x99, 'E', 'O', 'F'};
    // The first record writes 1, 2, 3, 4 at 0x3F0000. The second has length 0, which marks a run:
    // 16 times 0x99 from 0x3F0002. It covers the 3 and the 4, so the result depends on the records
    // being applied in order.
    out.add("overlapping", overlapping);
    // Six bytes fewer take away "EOF" and the run's count and value, so the data stops right
    // behind the second record's zero length.
    out.add("cut-short", Bytes(overlapping.begin(), overlapping.end() - 6));
    // Four bytes from 0x3FFFFE: two fit below the 4 MiB mark, and two would land at 0x400000 and
    // 0x400001.
    const Bytes beyond = {'P', 'A', 'T', 'C', 'H', 0x3F, 0xFF, 0xFE, 0x00, 0x04, 1, 2, 3, 4, 'E', 'O', 'F'};
    out.add("beyond-the-end", beyond);
    // Not an IPS file: a BPS patch's start.
    out.add("bps-file", Bytes{'B', 'P', 'S', '1', 0x80, 0x80, 0x80, 0x82, 0x80, 0x80, 0x80, 0x82, 0x80, 0x01, 0x02});
}

// Needs no Demo, as a case describes a file set by flags, a length and patches and does not
// contain the exported files themselves.
void fileSetSeeds(const fs::path& root) {
    const auto seed = [](CorpusWriter& out, const std::string& name, bool save, bool leaveOut, std::uint8_t leftOut,
                         std::uint32_t length, std::vector<fuzz::FilePatch> patches) {
        fuzz::FileSetCase c;
        c.saveAndReload = save;
        c.leaveOut = leaveOut;
        c.leftOut = leftOut;
        c.length = length;
        c.patches = std::move(patches);
        out.add(name, c.serialize());
    };
    CorpusWriter faces(root, "face_import");
    seed(faces, "as-exported", false, false, 0, 0, {});
    seed(faces, "as-exported-save", true, false, 0, 0, {});
    // A patch names a file by number, then a position in it and the bytes to put there. Both of
    // these go into file 0, at 200 and at 24616.
    seed(faces, "edited-face", true, false, 0, 0, {{0, 200, Bytes(64, 0x11)}, {0, 8192 * 3 + 40, Bytes(100, 0x2F)}});
    seed(faces, "edited-palette", true, false, 0, 0, {{5, 3, Bytes(45, 0xF8)}, {40, 100, Bytes(20, 0x08)}});
    // A length other than 0 cuts the file; the seeds meant to keep the exported size pass 0.
    seed(faces, "short-file", false, false, 0, 100000, {});
    seed(faces, "missing-palette", false, true, 77, 0, {});

    CorpusWriter units(root, "unit_import");
    seed(units, "as-exported", false, false, 0, 0, {});
    seed(units, "as-exported-save", true, false, 0, 0, {});
    seed(units, "edited", true, false, 0, 0,
         {{0, 0x2D600 + 128 * 10, Bytes(128, 0x44)}, {0, 0x2D600 + 128 * 5899, Bytes(60, 0x01)}, {0, 1000, Bytes(200, 0x55)}});
    // Ends 17 bytes into a 128-byte unit: 0x2D600 is 185856, and 3000 units add 384000, which
    // makes 569873 in all.
    seed(units, "short-file", false, false, 0, 0x2D600 + 128 * 3000 + 17, {});
    // File 0 is a valid choice to leave out, which is why a flag of its own says whether leftOut
    // counts.
    seed(units, "missing", false, true, 0, 0, {});
}

// Does no range check: at and at + length must both lie within the image.
Bytes bytesAt(const RomImage& rom, std::int32_t at, std::int32_t length) {
    return Bytes(rom.data() + at, rom.data() + at + length);
}

// The loader targets take the same inputs: load_catalogue record by record,
// load_image the whole image.
void loaderSeeds(const fs::path& root, const std::string& target, const Demo& shared, const Demo& direct) {
    CorpusWriter out(root, target);
    using fuzz::PatchArea;
    // A patch is an area, a position in it and new bytes. In "shared-pointers", position 3 * 5
    // with the bytes of entry 7 makes the three-byte pointers 5 and 7 equal; name pointers take
    // two bytes, hence 2 * 9.
    const auto seed = [&](const std::string& name, bool isDirect, bool save, std::vector<fuzz::Patch> patches) {
        fuzz::LoaderCase c;
        c.directPalettes = isDirect;
        c.layOutSave = save;
        c.patches = std::move(patches);
        out.add(name, c.serialize());
    };
    seed("shared", false, false, {});
    seed("direct", true, false, {});
    seed("direct-save", true, true, {});
    seed("shared-save", false, true, {});
    // Two messages, two unit graphics and two names sharing one item.
    seed("shared-pointers", false, false,
         {{PatchArea::TextPointers, 3 * 5, bytesAt(shared.rom, kTextPointerTable + 3 * 7, 3)},
          {PatchArea::UnitPointers, 3 * 11, bytesAt(shared.rom, kUnitPointerTable + 3 * 12, 3)},
          {PatchArea::NamePointers, 2 * 9, bytesAt(shared.rom, kNamePointerTable + 2 * 10, 2)}});
    // The numbers are copied from other entries, so they are values the image already uses. Face
    // numbers sit four bytes apart, and byte 12 gets the value of byte 36.
    seed("face-numbers", false, true,
         {{PatchArea::FaceNumbers, 4 * 3, {shared.rom[kFaceNumberBytes + 4 * 9]}},
          {PatchArea::PaletteNumbers, 17, {shared.rom[kPaletteNumberBytes + 40]}}});
    // The marker alone, over a shared image: its direct table is whatever lies there.
    seed("marker-over-shared", false, false, {{PatchArea::DirectPalettes, 0, {0x42, 0x42}}});
    // One item's stream over another's start.
    const RomBlock& unit = shared.catalogue.unitBlocks()[40];
    const RomBlock& text = shared.catalogue.textBlocks()[40];
    const RomBlock& face = direct.catalogue.faceBlocks()[4];
    // Item 40's stream goes over item 41, with at most 255 bytes taken; the pointers stay as they
    // were.
    seed("streams", false, false,
         {{PatchArea::UnitItem, 41, Bytes(unit.packed.begin(), unit.packed.begin() + std::min<std::size_t>(unit.packed.size(), 255))},
          {PatchArea::TextItem, 41, Bytes(text.packed.begin(), text.packed.begin() + std::min<std::size_t>(text.packed.size(), 255))}});
    // These streams come from the direct demo, so the case has to set the direct flag too, or they
    // would be laid over the other image.
    seed("face-stream", true, true,
         {{PatchArea::FaceItem, 5, Bytes(face.packed.begin(), face.packed.begin() + std::min<std::size_t>(face.packed.size(), 255))},
          {PatchArea::PaletteItem, 2, direct.catalogue.paletteBlocks[3].packed}});
    // A name whose end runs into its neighbour.
    seed("name-zero", false, false, {{PatchArea::NameItem, 3u | (static_cast<std::uint32_t>(shared.catalogue.nameBlocks[3].packedSize()) << 16), {0x22}}});
}

void imageFileSeeds(const fs::path& root) {
    CorpusWriter out(root, "image_file");
    const auto seed = [&](const std::string& name, bool reload, std::uint8_t lengthKind, std::uint32_t value) {
        fuzz::ImageFileCase c;
        c.reload = reload;
        c.lengthKind = lengthKind;
        c.value = value;
        out.add(name, c.serialize());
    };
    seed("image", false, 0, 0);
    seed("with-header", false, 1, 0);
    seed("one-byte-more", true, 2, 1);
    // 0xFFFF is -1 as a 16-bit number, the counterpart of the 1 above. Kind 3 further down gives
    // the whole length in bytes instead of a difference.
    seed("one-byte-less", false, 2, 0xFFFF);
    seed("header-short", true, 2, 0x100);
    seed("three-megabytes", false, 3, 3 * 1024 * 1024);
    seed("empty", true, 3, 0);
    seed("two-headers", false, 3, kRomSize + 2 * kCopierHeaderSize);
}

}  // namespace

// Ends with 2 for a wrong call and 1 when a demo does not load. The seed functions write to
// separate folders and don't build on each other, so their order is free; only the two loads have
// to come first.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zelm_fuzz_seeds DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    const Demo shared = loadDemo(PaletteLayout::Shared);
    const Demo direct = loadDemo(PaletteLayout::Direct);
    runRefSeeds(root, shared);
    flagGroupSeeds(root, shared);
    textSeeds(root, shared);
    loaderSeeds(root, "load_catalogue", shared, direct);
    loaderSeeds(root, "load_image", shared, direct);
    imageFileSeeds(root);
    exchangeFileSeeds(root, shared);
    scriptSeeds(root, shared);
    ipsSeeds(root, shared);
    fileSetSeeds(root);
    pngSeeds(root, shared);
    deflateSeeds(root, shared);
    return 0;
}
