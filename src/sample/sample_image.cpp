/*
 * Fills a ROM image with made-up game data, packed by the program's own encoders, and records
 * beside it what went in so that a load can be checked. One builder runs fixed steps: filler, the
 * dictionaries the packers refer back to, then the items and their pointers. Zones hand out
 * offsets in the order the steps ask. Later steps use what earlier ones left in the builder: names
 * feed messages, face numbers feed palettes, and dictionary ramps and commands return in palettes
 * and events. The last step lists the ranges a save must leave alone.
 */
#include "sample/sample_image.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/messages.h"
#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/match_finder.h"
#include "codec/match_index.h"
#include "codec/run_ref.h"
#include "base/lorom.h"
#include "sample/sample_pictures.h"
#include "sample/sample_random.h"
#include "base/save_layout.h"
#include "base/char_tables.h"
#include "base/cp932.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

// Streams of random numbers, one per kind of content.
enum class Stream : std::uint64_t {
    // The numeric value selects the stream, so inserting or reordering entries changes the content
    // of every kind whose value moves. Put a new kind at the end, after MovedBlocks (16).
    Filler = 1, TextDictionary, Names, Messages, FaceNumbers, Faces, FaceDictionary, PaletteDictionary,
    Palettes, UnitDictionary, Units, EventDictionary, Events, UnitPalette, Uncompressed, MovedBlocks,
};

// Each window is the stretch of dictionary that a packed reference's offset can reach. The
// generator fills exactly these lengths, and noteKeptAreas() reports the same lengths as kept.
constexpr std::int32_t kTextWindow = flagGroupOffsetRange(kTextLengthBits);
constexpr std::int32_t kEventWindow = flagGroupOffsetRange(kEventLengthBits);
constexpr std::int32_t kUnitWindow = flagGroupOffsetRange(kUnitLengthBits);
constexpr std::int32_t kFaceWindow = kRunRefOffsetRange;
constexpr std::int32_t kPaletteWindow = dictionaryWindowLength(kPaletteDictionaryBase, kRunRefOffsetRange);  // the rest of its bank

// A palette number is stored in one byte, so 256 covers every value that byte can take.
constexpr int kPaletteNumbers = 256;

// Where the generator lays each kind of item. The writer rewrites the first
// zone's free regions, which is why only items it lays out anew go there; the
// others hold bytes a save keeps and lie clear of everything it writes.
const std::vector<RomArea> kRelaidItemZone = {{0x120000, 0x1B8000}, {0x258000, 0x2D7000}};
const std::vector<RomArea> kKeptItemZone = {{0x2D8000, 0x320000}};
const std::vector<RomArea> kEventZone = {{0x350000, 0x400000}};
// Starts at the base itself because the shared table's two-byte pointers are written relative to
// it.
const std::vector<RomArea> kSharedPaletteZone = {{kSharedPaletteBase, 0x217D00}};

// Being noreturn lets functions such as Zone::take() end in a call to it without returning a
// value.
[[noreturn]] void generatorFault(const std::string& what) {
    // Only a fault of the generator itself gets here: its content is made to fit.
    throw std::logic_error("demo image: " + what);
}

// Hands out bytes front to back; no item straddles a 32 KB bank.
class Zone {
public:
    // at_ reads the member, since the parameter has been moved from by then. This relies on
    // ranges_ being declared before at_, and on the list holding at least one range.
    explicit Zone(std::vector<RomArea> ranges) : ranges_(std::move(ranges)), at_(ranges_.front().start) {}

    // Space skipped at the end of a bank or range is not offered again, so the order of calls
    // decides every offset. A length larger than a bank fits nowhere and ends in the fault.
    std::int32_t take(std::int32_t length) {
        while (current_ < ranges_.size()) {
            // With at_ = 0x127F00 and length 0x200 the bank ends at 0x128000, 0x100 bytes short,
            // so the item goes to 0x128000 and the skipped tail keeps its filler.
            const std::int32_t bankEnd = (at_ / kBankSize + 1) * kBankSize;
            const std::int32_t limit = std::min(bankEnd, ranges_[current_].end);
            if (at_ + length <= limit) {
                const std::int32_t offset = at_;
                at_ += length;
                return offset;
            }
            // The range ends before the bank does, or together with it, so the next bank is
            // outside this range and the search goes on in the next one.
            if (limit == ranges_[current_].end) {
                if (++current_ < ranges_.size()) at_ = ranges_[current_].start;
            } else {
                at_ = bankEnd;
            }
        }
        generatorFault("an item zone is full");
    }
    std::int32_t position() const { return at_; }

private:
    std::vector<RomArea> ranges_;
    std::size_t current_ = 0;
    std::int32_t at_;
};

// Does no bounds check: the caller must make sure that the bytes end within the image.
void put(RomImage& rom, std::int32_t at, std::span<const std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), rom.data() + at);
}

// The span only views the string, so the text must outlive it. That is why the callers build their
// lines in named variables first.
std::span<const std::uint8_t> asBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Low byte first, as the SNES stores words: 0x7FFF becomes FF 7F.
void putColour(std::vector<std::uint8_t>& bytes, std::uint16_t colour) {
    bytes.push_back(static_cast<std::uint8_t>(colour & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(colour >> 8));
}

// The block must be packed already, because the packed size decides how much of the zone is taken.
// Returns the image offset, which the caller turns into a pointer.
std::int32_t placePacked(RomImage& rom, Zone& zone, const RomBlock& block) {
    const std::int32_t offset = zone.take(block.packedSize());
    put(rom, offset, block.packed);
    return offset;
}

// Turns a packer's error code into the generator's exception, with `what` naming the kind of item.
void check(CodecError error, const char* what) {
    if (error != CodecError::None) generatorFault(std::string(what) + ": " + messageText(codecErrorMessage(error), chosenLanguage()));
}

// Holds the image under construction and everything the steps pass to each other. An object is
// good for one build(), which moves the image out and leaves the zones and lists used up.
class SampleBuilder {
public:
    SampleBuilder(std::uint64_t seed, PaletteLayout layout) : seed_(seed), layout_(layout), maker_(tables_) {}

    // The order matters. Filler covers the whole image and must come first; dictionaries must be
    // in place before anything is packed against them; messages need the names, and palettes need
    // the face numbers. Moved blocks and faces share a zone, as do messages and units, so swapping
    // those would move their offsets.
    SampleImage build() {
        fillBackground();
        makeDictionaries();
        makeUnitPalette();
        makeUncompressedGraphics();
        makeMovedBlocks();
        makeNames();
        makeMessages();
        makeFaces();
        makePalettes();
        makeUnits();
        makeEvents();
        noteKeptAreas();
        return std::move(image_);
    }

private:
    // Static because it runs while the members are still being initialised.
    static CharTables tablesFor() {
        CharTables tables;
        initCharTables(tables);
        return tables;
    }
    // Starts the stream afresh on each call, so two calls with the same kind give the same
    // numbers. Each step therefore fetches its stream once and keeps drawing from that object.
    SampleRandom random(Stream stream) const { return SampleRandom::stream(seed_, static_cast<std::uint64_t>(stream)); }
    RomImage& rom() { return image_.rom; }
    const RomImage& rom() const { return image_.rom; }
    SampleContent& content() { return image_.content; }

    // Made-up bytes everywhere the game keeps data of no interest here, and an
    // internal header that says what the image is.
    void fillBackground() {
        SampleRandom filler = random(Stream::Filler);
        // One draw fills eight bytes, lowest byte first; the 4,194,304 bytes take 524,288 draws.
        // The image size has to be a multiple of 8.
        for (std::int32_t at = 0; at < kRomSize; at += 8) {
            std::uint64_t word = filler.next();
            for (int k = 0; k < 8; ++k, word >>= 8) rom()[at + k] = static_cast<std::uint8_t>(word);
        }
        const std::string title = "ZELM DEMO IMAGE      ";  // 21 characters
        put(rom(), 0x7FC0, asBytes(title));
        rom()[0x7FD5] = 0x20;  // LoROM
        rom()[0x7FD7] = 0x0C;  // ROM size; a save sets its own value
        // The filler has already put made-up values here, so both bytes are cleared to keep them
        // from passing for a marker.
        rom()[kDirectPaletteMarkerOffset] = 0;  // no marker unless the direct layout is asked for
        rom()[kDirectPaletteMarkerOffset + 1] = 0;
    }

    // Each dictionary is cut or filled to its window and written at its fixed base. Besides the
    // image bytes, this step leaves ramps_ for palette() and eventDictionary_ for makeEvents().
    void makeDictionaries() {
        SampleRandom textRandom = random(Stream::TextDictionary);
        put(rom(), kTextDictionaryBase, maker_.makeDictionary(textRandom, kTextWindow));

        // Faces: their gradient backgrounds, the tiles of the sixteen solid
        // colours and made-up pattern tiles.
        std::vector<std::uint8_t> faces;
        // facePicture() draws over these same backgrounds, so the parts of a face left uncovered
        // can be packed as references. Three backgrounds of 768 bytes and sixteen solid tiles of
        // 32 take the first 2,816 bytes.
        for (int gradient = 0; gradient < kFaceGradientKinds; ++gradient) {
            const auto tiles = planarTiles(faceBackground(gradient));
            faces.insert(faces.end(), tiles.begin(), tiles.end());
        }
        for (int colour = 0; colour < 16; ++colour) {
            PixelPicture solid(8, 8);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) solid.set(x, y, colour);
            }
            const auto tile = planarTiles(solid);
            faces.insert(faces.end(), tile.begin(), tile.end());
        }
        SampleRandom faceRandom = random(Stream::FaceDictionary);
        while (faces.size() < static_cast<std::size_t>(kFaceWindow)) {
            const auto tile = planarTiles(patternTile(faceRandom));
            faces.insert(faces.end(), tile.begin(), tile.end());
        }
        // The window need not be a whole number of tiles, so the last tile may be cut.
        faces.resize(static_cast<std::size_t>(kFaceWindow));
        put(rom(), kFaceDictionaryBase, faces);

        // Unit graphics: stock figures; the first is blank.
        SampleRandom unitRandom = random(Stream::UnitDictionary);
        // Starting with one figure's worth of zeros makes figure 0 the blank one, which
        // unitGraphic() leaves out when it picks a stock figure.
        std::vector<std::uint8_t> units(static_cast<std::size_t>(kUnitBytes), 0);
        while (units.size() < static_cast<std::size_t>(kUnitWindow)) {
            const auto figure = planarTiles(unitFigure(unitRandom));
            units.insert(units.end(), figure.begin(), figure.end());
        }
        put(rom(), kUnitDictionaryBase, units);

        // Palettes: five-colour ramps, then white and black.
        SampleRandom paletteRandom = random(Stream::PaletteDictionary);
        std::vector<std::uint8_t> palettes;
        // A ramp takes 10 bytes, and the condition keeps at least 6 bytes free behind the last
        // one, so that white and black both find room. At most 15 bytes are left for them.
        while (palettes.size() + 10 <= static_cast<std::size_t>(kPaletteWindow) - 6) {
            // Kept as colours too, so that palette() can build from ramps the dictionary really
            // holds.
            ramps_.push_back(randomRamp(paletteRandom));
            for (std::uint16_t colour : ramps_.back()) putColour(palettes, colour);
        }
        while (palettes.size() < static_cast<std::size_t>(kPaletteWindow)) {
            putColour(palettes, kWhite);
            putColour(palettes, kBlack);
        }
        palettes.resize(static_cast<std::size_t>(kPaletteWindow));
        put(rom(), kPaletteDictionaryBase, palettes);

        // Events: made-up commands of an opcode and up to three arguments.
        SampleRandom eventRandom = random(Stream::EventDictionary);
        std::vector<std::uint8_t> events;
        while (events.size() < static_cast<std::size_t>(kEventWindow)) appendCommand(eventRandom, events);
        events.resize(static_cast<std::size_t>(kEventWindow));
        // makeEvents() copies runs of commands from this copy.
        eventDictionary_ = events;
        put(rom(), kEventDictionaryBase, events);
    }

    static ColourRamp randomRamp(SampleRandom& random) {
        return colourRamp(random.between(4, 31), random.between(4, 31), random.between(4, 31));
    }

    // Adds one to four bytes: an opcode from 0 to 0x7F and up to three arguments of any value. As
    // at least one byte is added, the loops that fill up to a size come to an end.
    static void appendCommand(SampleRandom& random, std::vector<std::uint8_t>& bytes) {
        bytes.push_back(static_cast<std::uint8_t>(random.below(0x80)));
        const int arguments = random.below(4);
        for (int k = 0; k < arguments; ++k) bytes.push_back(random.byte());
    }

    // 16 sub-palettes: colour 0 black, then three ramps of five.
    void makeUnitPalette() {
        SampleRandom paletteRandom = random(Stream::UnitPalette);
        std::vector<std::uint8_t> bytes;
        for (int sub = 0; sub < 16; ++sub) {
            putColour(bytes, kBlack);
            for (int ramp = 0; ramp < 3; ++ramp) {
                for (std::uint16_t colour : randomRamp(paletteRandom)) putColour(bytes, colour);
            }
        }
        put(rom(), kUnitPaletteOffset, bytes);
    }

    void makeUncompressedGraphics() {
        SampleRandom tileRandom = random(Stream::Uncompressed);
        // Steps by one planar tile of 32 bytes, so the area has to be a whole number of tiles
        // long.
        for (std::int32_t at = kUncompressedGraphicsBegin; at < kUncompressedGraphicsEnd; at += 32) {
            put(rom(), at, planarTiles(patternTile(tileRandom)));
        }
    }

    // Gives each moved block random bytes in the kept zone and points its pointer there. Only the
    // source bytes are noted as kept, not the pointer.
    void makeMovedBlocks() {
        SampleRandom blockRandom = random(Stream::MovedBlocks);
        for (std::size_t b = 0; b < movedBlocks.size(); ++b) {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(movedBlocks[b].length));
            for (auto& byte : bytes) byte = blockRandom.byte();
            const std::int32_t source = keptZone_.take(movedBlocks[b].length);
            put(rom(), source, bytes);
            writeLoromPointer(rom(), movedBlocks[b].pointerAt, offsetToLorom(source));
            content().movedBlockSources[b] = source;
            // The bytes are moved away here, so they must be written to the image before this.
            content().movedBlocks[b] = std::move(bytes);
            keptAreas_.push_back({source, source + movedBlocks[b].length});
        }
    }

    // Names go into the two name regions one after the other, each followed
    // by its zero byte, as a save lays them.
    void makeNames() {
        SampleRandom nameRandom = random(Stream::Names);
        std::vector<RomBlock> records(static_cast<std::size_t>(kNameCount));
        // `region` only moves forward and `used` counts from that region's start, so gaps at the
        // end of the first region are not filled by later, shorter names.
        std::size_t region = 0;
        std::int32_t used = 0;
        for (int i = 0; i < kNameCount; ++i) {
            SampleText name = maker_.name(nameRandom);
            const std::string line = name.display + "\r\n";
            // The encoder puts its result into records[i], from which the codes are read back
            // below.
            Result<int> encoded = encodeNameString(tables_, records, i, asBytes(line), &characters_);
            if (!encoded) generatorFault("name " + std::to_string(i) + ": " + encoded.message());
            const std::vector<std::uint8_t>& codes = records[static_cast<std::size_t>(i)].packed;
            const auto length = static_cast<std::int32_t>(codes.size());
            // The >= reserves the zero byte: with 10 bytes left, a name of 9 codes fits with its
            // terminator, while one of 10 goes to the next region.
            if (nameRegions[region].start + used + length >= nameRegions[region].end) {
                if (++region == nameRegions.size()) generatorFault("the names do not fit");
                used = 0;
            }
            const std::int32_t at = nameRegions[region].start + used;
            put(rom(), at, codes);
            rom()[at + length] = 0;
            writeShortPointer(rom(), kNamePointerTable + 2 * i, kNamePointerBase, at);
            used += length + 1;
            content().names.push_back(std::move(name));
        }
    }

    // Each message is packed from its text form, as an import would see it, but recorded as the
    // maker's own codes. A load is thus compared with something the encoder did not produce.
    void makeMessages() {
        SampleRandom messageRandom = random(Stream::Messages);
        std::vector<RomBlock> records(static_cast<std::size_t>(kTextCount));
        for (int n = 0; n < kTextCount; ++n) {
            // Takes the finished names, so makeNames() must have run.
            SampleText message = maker_.message(messageRandom, content().names);
            // The header line spells the number as four hex digits in two pairs: message 0x1A2
            // becomes "##No.01 A2". The two slashes close the entry.
            const std::string entry = formatText("##No.%X%X %X%X\n", n >> 12, n >> 8 & 15, n >> 4 & 15, n & 15) +
                                      message.display + "//";
            Result<int> encoded = encodeMessageText(rom(), tables_, records, n, asBytes(entry), &cache_, &characters_);
            if (!encoded) generatorFault("message " + std::to_string(n) + ": " + encoded.message());
            const std::int32_t at = placePacked(rom(), relaidZone_, records[static_cast<std::size_t>(n)]);
            writeLoromPointer(rom(), kTextPointerTable + 3 * n, offsetToLorom(at));
            content().messages.push_back(std::move(message.codes));
        }
    }

    // Face numbers: mostly the face's own, a few beyond the face count, and a
    // few faces that show another's picture through its number. Faces share
    // only within the group a save lays out and within the group it keeps.
    std::vector<std::uint8_t> faceNumbers() {
        SampleRandom numberRandom = random(Stream::FaceNumbers);
        std::vector<std::uint8_t> numbers(static_cast<std::size_t>(kFaceCount));
        for (int j = 0; j < kFaceCount; ++j) numbers[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(j);
        // Face 150 gets number 200, so numbers from 150 to 199 are left without a face here.
        for (int j = 150; j < kFaceCount; ++j) numbers[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(50 + j);
        for (int share = 0; share < 8; ++share) {
            const int j = numberRandom.between(1, kFirstKeptFace - 1);
            // Copies from an earlier face only. Face 0 is therefore never changed and keeps number
            // 0, which makeFaces() relies on.
            numbers[static_cast<std::size_t>(j)] = numbers[static_cast<std::size_t>(numberRandom.below(j))];
        }
        for (int share = 0; share < 3; ++share) {
            const int j = numberRandom.between(kFirstKeptFace + 1, kFaceCount - 1);
            // The source lies between the first kept face and j - 1, so a kept face cannot end up
            // with a picture that belongs to the relaid group.
            const int from = numberRandom.between(kFirstKeptFace, j - 1);
            numbers[static_cast<std::size_t>(j)] = numbers[static_cast<std::size_t>(from)];
        }
        return numbers;
    }

    // Draws and packs one picture per distinct face number, at the first face that uses it; later
    // faces with that number reuse it. The pointer table is indexed by face number, not by face.
    void makeFaces() {
        SampleRandom faceRandom = random(Stream::Faces);
        content().faceNumbers = faceNumbers();
        for (int j = 0; j < kFaceCount; ++j) {
            rom()[kFaceNumberBytes + kFaceNumberStride * j] = content().faceNumbers[static_cast<std::size_t>(j)];
        }
        // An empty entry means that no face has used the number yet. The offset and the unpacked
        // picture are kept for later faces and for the fallback below.
        std::array<std::optional<std::int32_t>, 256> placed{};  // per face number
        std::array<std::vector<std::uint8_t>, 256> pictures;
        for (int j = 0; j < kFaceCount; ++j) {
            const std::uint8_t number = content().faceNumbers[static_cast<std::size_t>(j)];
            if (!placed[number]) {
                RomBlock block;
                // The picture shows the face number, not the face's index: face 150 is drawn with
                // 200.
                block.unpacked = planarTiles(facePicture(randomFaceDesign(faceRandom, number)));
                check(packRunRef(rom(), block, kFaceDictionaryBase, kFaceBytes, &cache_), "face");
                const std::int32_t at = placePacked(rom(), keptZone_, block);
                writeLoromPointer(rom(), kFacePointerTable + 3 * number, offsetToLorom(at));
                placed[number] = at;
                pictures[number] = block.unpacked;
                // All pictures lie in the kept zone, but only those first used by a kept face are
                // promised unchanged, together with their three-byte pointers.
                if (j >= kFirstKeptFace) {
                    keptAreas_.push_back({at, at + block.packedSize()});
                    keptAreas_.push_back({kFacePointerTable + 3 * number, kFacePointerTable + 3 * number + 3});
                }
            }
            // One entry per face even when the picture is shared, so the list can be indexed by
            // face.
            content().faces.push_back(pictures[number]);
        }
        // Numbers no face uses still lead to a face.
        for (int number = 0; number < 256; ++number) {
            if (!placed[static_cast<std::size_t>(number)]) {
                // placed[0] is set because face 0 keeps number 0 and comes first in the loop
                // above.
                writeLoromPointer(rom(), kFacePointerTable + 3 * number, offsetToLorom(*placed[0]));
            }
        }
    }

    // A face's own palette: its background ramp, its shape's ramp, three
    // shades for outline and details, white digits and a black box.
    std::vector<std::uint8_t> palette(SampleRandom& random) const {
        const auto rampAt = [&](int index) { return ramps_[static_cast<std::size_t>(index)]; };
        const int count = static_cast<int>(ramps_.size());
        const int background = random.below(count);
        // Adding 1 to count - 1 modulo count lands on a different ramp, so the shape stands out
        // from its background. With 10 ramps, background 8 and step 3 give shape 1.
        const int shape = (background + random.between(1, count - 1)) % count;
        const int details = random.below(count);
        std::vector<std::uint8_t> bytes;
        for (std::uint16_t colour : rampAt(background)) putColour(bytes, colour);
        for (std::uint16_t colour : rampAt(shape)) putColour(bytes, colour);
        for (int k = 0; k < 3; ++k) putColour(bytes, rampAt(details)[static_cast<std::size_t>(k)]);
        putColour(bytes, kWhite);
        putColour(bytes, kBlack);
        if (random.chance(30)) {  // a colour of its own, not in the dictionary
            const int colour = random.below(13);  // not the digits' white or the box's black
            // Changes only the low byte, and only its five red bits. The value is at least 1, so
            // the colour does change.
            bytes[static_cast<std::size_t>(2 * colour)] ^= static_cast<std::uint8_t>(random.between(1, 31));
        }
        return bytes;
    }

    void makePalettes() {
        SampleRandom paletteRandom = random(Stream::Palettes);
        // Face i's first palette shares the number of the first face with the
        // same face number; the other seven draw from a pool of shared ones.
        for (int j = 0; j < kPaletteCount; ++j) {
            // Eight palettes belong to each face: palette 43 is number 3 of face 5, and palette 40
            // is that face's first.
            const int face = j / 8;
            int number = 0;
            if (j % 8 == 0) {
                const std::uint8_t faceNumber = content().faceNumbers[static_cast<std::size_t>(face)];
                const auto first = std::find(content().faceNumbers.begin(), content().faceNumbers.end(), faceNumber);
                // If face 20 has the face number of face 7, palette 160 gets number 7. These
                // numbers stay below kFaceCount, while the pool starts there, so the two kinds do
                // not mix.
                number = static_cast<int>(first - content().faceNumbers.begin());
            } else {
                number = kFaceCount + paletteRandom.below(kPaletteNumbers - kFaceCount);
            }
            content().paletteNumbers.push_back(static_cast<std::uint8_t>(number));
        }
        std::vector<RomBlock> shared(static_cast<std::size_t>(kPaletteNumbers));
        // All 256 are made, used or not, so every entry of the shared table leads to a palette.
        for (int number = 0; number < kPaletteNumbers; ++number) {
            RomBlock& block = shared[static_cast<std::size_t>(number)];
            block.unpacked = palette(paletteRandom);
            check(packRunRef(rom(), block, kPaletteDictionaryBase, kPaletteBytes, &cache_), "palette");
            const std::int32_t at = placePacked(rom(), sharedPaletteZone_, block);
            writeShortPointer(rom(), kSharedPaletteTable + 2 * number, kSharedPaletteBase, at);
        }
        for (int j = 0; j < kPaletteCount; ++j) {
            const std::uint8_t number = content().paletteNumbers[static_cast<std::size_t>(j)];
            rom()[kPaletteNumberBytes + j] = number;
            // Recorded one per palette and the same in both layouts, because the layout changes
            // only where the packed bytes lie.
            content().palettes.push_back(shared[number].unpacked);
        }
        // Comes on top of the shared tables written above. Palettes with the same number each get
        // a copy of their own here, laid end to end.
        if (layout_ == PaletteLayout::Direct) {
            // As a save leaves it: the marker and one packed copy per palette.
            put(rom(), kDirectPaletteMarkerOffset, kDirectPaletteMarker);
            std::int32_t at = kPaletteArea.start;
            for (int j = 0; j < kPaletteCount; ++j) {
                const RomBlock& block = shared[content().paletteNumbers[static_cast<std::size_t>(j)]];
                // Checked before writing; the end is exclusive, so a block may finish exactly on
                // it.
                if (at + block.packedSize() > kPaletteArea.end) generatorFault("the palettes do not fit");
                put(rom(), at, block.packed);
                writeShortPointer(rom(), kDirectPaletteTable + 2 * j, kDirectPaletteBase, at);
                at += block.packedSize();
            }
        }
    }

    using UnitGraphic = std::array<std::uint8_t, kUnitBytes>;

    // Reads the figure back from the image, so the unit dictionary must already be written.
    UnitGraphic stockFigure(int figure) const {
        UnitGraphic bytes{};
        std::copy_n(rom().data() + kUnitDictionaryBase + kUnitBytes * figure, kUnitBytes, bytes.begin());
        return bytes;
    }

    // Unit graphics: mostly stock figures as they stand or slightly changed,
    // some recoloured, halves of two figures, blanks, and some noise.
    UnitGraphic unitGraphic(SampleRandom& random) const {
        const int figures = kUnitWindow / kUnitBytes;
        const int kind = random.below(100);
        // Drawn before the kind is looked at, so blanks and noise use up this draw as well. Index
        // 0, the blank figure, is left out.
        UnitGraphic bytes = stockFigure(random.between(1, figures - 1));
        if (kind < 45) return bytes;
        if (kind < 65) {
            const int changes = random.between(1, 4);
            // The same byte may be hit twice and the XOR value may be 0, so a graphic of this kind
            // can still equal its stock figure.
            for (int k = 0; k < changes; ++k) bytes[static_cast<std::size_t>(random.below(kUnitBytes))] ^= random.byte();
        } else if (kind < 78) {
            const int plane = random.below(4);  // flips one bit plane: another colour
            for (int tile = 0; tile < 4; ++tile) {
                for (int row = 0; row < 8; ++row) {
                    // Follows the planar tile layout: tile 1, plane 3, row 2 is byte 32 + 16 + 4 +
                    // 1 = 53. Flipping plane 3 turns colour 0 into 8 and back, so transparent
                    // pixels change too.
                    bytes[static_cast<std::size_t>(32 * tile + 16 * (plane / 2) + 2 * row + plane % 2)] ^= 0xFF;
                }
            }
        } else if (kind < 90) {
            const UnitGraphic other = stockFigure(random.between(1, figures - 1));
            // Tiles run row by row, so bytes 0 to 63 are the two upper tiles and bytes 64 to 127
            // the two lower ones.
            std::copy(other.begin() + kUnitBytes / 2, other.end(), bytes.begin() + kUnitBytes / 2);  // the lower tiles
        } else if (kind < 95) {
            bytes.fill(0);
        } else {
            for (auto& byte : bytes) byte = random.byte();
        }
        return bytes;
    }

    // Continues in the zone where the messages ended. The unpacked graphic is recorded only after
    // packing, since it is moved out of the block.
    void makeUnits() {
        SampleRandom unitRandom = random(Stream::Units);
        for (int k = 0; k < kUnitCount; ++k) {
            RomBlock block;
            const UnitGraphic graphic = unitGraphic(unitRandom);
            block.unpacked.assign(graphic.begin(), graphic.end());
            check(packFlagGroup(rom(), block, kUnitDictionaryBase, kUnitBytes, kUnitLengthBits, false, &cache_),
                  "unit graphic");
            const std::int32_t at = placePacked(rom(), relaidZone_, block);
            writeLoromPointer(rom(), kUnitPointerTable + 3 * k, offsetToLorom(at));
            content().units.push_back(std::move(block.unpacked));
        }
    }

    // Events: some empty, most short, a few long; partly the dictionary's
    // commands again, partly commands of their own.
    void makeEvents() {
        SampleRandom eventRandom = random(Stream::Events);
        const std::int32_t first = eventZone_.position();
        for (int k = 0; k < kEventCount; ++k) {
            const int kind = eventRandom.below(100);
            // Out of 100 events about 8 are empty, 50 short, 35 of middle length and 7 long.
            const int size = kind < 8    ? 0
                             : kind < 58 ? eventRandom.between(8, 200)
                             : kind < 93 ? eventRandom.between(200, 800)
                                         : eventRandom.between(800, 2000);
            std::vector<std::uint8_t> bytes;
            while (static_cast<int>(bytes.size()) < size) {
                if (eventRandom.chance(60)) {
                    const int length = eventRandom.between(3, 24);
                    // The copied run ends at least two bytes before the end of the window, so it
                    // stays inside eventDictionary_.
                    const int from = eventRandom.below(kEventWindow - 1 - length);
                    bytes.insert(bytes.end(), eventDictionary_.begin() + from, eventDictionary_.begin() + from + length);
                } else {
                    appendCommand(eventRandom, bytes);
                }
            }
            // The last run or command may overshoot the chosen size and is cut, so an event can
            // end in the middle of a command.
            bytes.resize(static_cast<std::size_t>(size));
            RomBlock block;
            block.unpacked = bytes;
            check(packFlagGroup(rom(), block, kEventDictionaryBase, size, kEventLengthBits, true, &cache_), "event");
            const std::int32_t at = placePacked(rom(), eventZone_, block);
            writeLoromPointer(rom(), kEventPointerTable + 3 * k, offsetToLorom(at));
            content().events.push_back(std::move(bytes));
        }
        // One area covers all events, including tails skipped at bank ends. This holds only while
        // the event zone is a single range; with two, the gap between them would count as kept.
        keptAreas_.push_back({first, eventZone_.position()});
    }

    // Joins the fixed places with those the steps collected in keptAreas_, so it must run after
    // all of them. The face number range also covers the bytes between one number and the next.
    void noteKeptAreas() {
        std::vector<RomArea> areas = {
            {kFaceNumberBytes, kFaceNumberBytes + kFaceNumberStride * kFaceCount},
            {kUnitPaletteOffset, kUnitPaletteOffset + kUnitPaletteBytes},
            {kTextDictionaryBase, kTextDictionaryBase + kTextWindow},
            {kUncompressedGraphicsBegin, kUncompressedGraphicsEnd},
            {kEventDictionaryBase, kEventDictionaryBase + kEventWindow},
            {kFaceDictionaryBase, kFaceDictionaryBase + kFaceWindow},
            {kUnitDictionaryBase, kUnitDictionaryBase + kUnitWindow},
            {kEventPointerTable, kEventPointerTable + 3 * kEventCount},
            {kPaletteNumberBytes, kPaletteNumberBytes + kPaletteCount},
            {kPaletteDictionaryBase, kPaletteDictionaryBase + kPaletteWindow},
        };
        areas.insert(areas.end(), keptAreas_.begin(), keptAreas_.end());
        content().keptAreas = std::move(areas);
    }

    std::uint64_t seed_;
    PaletteLayout layout_;
    // Must stay ahead of characters_ and maker_, which are initialised from it in order of
    // declaration.
    CharTables tables_ = tablesFor();
    CharCodeIndex characters_{tables_};
    SampleTextMaker maker_;
    SampleImage image_;
    MatchIndexCache cache_;
    std::vector<ColourRamp> ramps_;
    std::vector<std::uint8_t> eventDictionary_;
    std::vector<RomArea> keptAreas_;
    // Each zone remembers its position for the whole build, so steps that share one continue where
    // the previous step stopped.
    Zone relaidZone_{kRelaidItemZone};
    Zone keptZone_{kKeptItemZone};
    Zone eventZone_{kEventZone};
    Zone sharedPaletteZone_{kSharedPaletteZone};
};

}  // namespace

// Uses a fresh builder for each call, so nothing carries over from one image to the next.
SampleImage generateSampleImage(std::uint64_t seed, PaletteLayout layout) {
    return SampleBuilder(seed, layout).build();
}

// Gives the same image as generateSampleImage() and drops the record of its content.
RomImage buildSampleImage(std::uint64_t seed, PaletteLayout layout) {
    return std::move(generateSampleImage(seed, layout).rom);
}

}  // namespace zelm
