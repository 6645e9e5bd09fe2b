// The PNG form of the face and unit graphics commands, on the demo image:
// exact round trips, edits as an image editor makes them, the refusals (each
// of which leaves everything as it was) and files of an independent writer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "front/dispatch.h"
#include <zlib.h>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/run_ref.h"
#include "catalogue/rom_writer.h"
#include "commands/operations.h"
#include "graphics/face_bitmap.h"
#include "graphics/face_graphics.h"
#include "graphics/png_graphics.h"
#include "graphics/snes_colour.h"
#include "graphics/tile.h"
#include "graphics/unit_graphics.h"
#include "support/scripted_platform.h"
#include "support/demo_image.h"
#include "png_fixtures.h"
#include "support/test_support.h"
#include "base/cp932.h"

namespace zelm {
namespace {

// The path is a key into the scripted platform's in-memory files. Exports, edits and imports have
// to use this same folder to meet.
const std::filesystem::path kFolder = "/zelm-memory/png";

std::vector<std::uint8_t> fixture(const std::string& name) { return test::pngFixture(name); }

// Two upper-case hexadecimal digits are added to the stem, so face 26 is faces1A.png and face 156
// is faces9C.png.
std::string faceFileName(int face) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("faces") + digits[face / 16] + digits[face % 16] + ".png";
}

// The colour number of pixel (x, y) of a face record.
int facePixel(const RomBlock& face, int x, int y) {
    // The record stores tiles, so they are first laid out as one picture in row order, where pixel
    // (x, y) is at y * width + x.
    return picturePixels(face.unpacked, kFaceTilesWide, kFaceTilesHigh)[static_cast<std::size_t>(y * kFaceWidth + x)];
}

// The tests run the real commands on a demo state and a memory-only platform. The usual order is
// export, change a stored file, import, then compare the state with a copy. The copy must be taken
// before the import, since the commands change `state` in place.
class PngGraphics : public ::testing::Test {
protected:
    EditorState state = test::loadedDemoState();
    ScriptedPlatform platform;

    // This has to happen before the first command, as the later steps look for the files inside
    // the platform.
    PngGraphics() { platform.setMemoryOnly(true); }

    // The .png extension of the answers selects the PNG form. Tests that edit a file call this
    // first, because the helpers below read what it wrote.
    void exportAll() {
        platform.answer(kFolder / "faces.png");
        reportStatus(platform, commandFor(Operation::ExportFaceGraphics)(state, platform));
        platform.answer(kFolder / "units.png");
        reportStatus(platform, commandFor(Operation::ExportUnitGraphics)(state, platform));
        ASSERT_TRUE(platform.messages().empty()) << platform.messages().front();
    }
    // Returns the stored bytes themselves, so assigning to the result or editing it changes what
    // the next import reads. The file must already exist on the platform.
    std::vector<std::uint8_t>& file(const std::string& name) {
        auto* bytes = platform.file(kFolder / name);
        EXPECT_NE(bytes, nullptr) << name;
        return const_cast<std::vector<std::uint8_t>&>(*bytes);
    }
    // The expected size is passed to the reader, and the default is that of a face, so the unit
    // sheet has to be asked for with its own width and height. `std::get` throws if the file turns
    // out to be truecolour.
    IndexedImage indexed(const std::string& name, int width = kFaceWidth, int height = kFaceHeight) {
        auto read = readPng(file(name), name, width, height);
        EXPECT_TRUE(read.ok()) << name;
        return std::get<IndexedImage>(*read);
    }
    // The chosen name may be the set's own name or that of one of its pictures, so tests can enter
    // a set either way.
    void importFaces(const std::string& chosen = "faces.png") {
        platform.answer(kFolder / chosen);
        reportStatus(platform, commandFor(Operation::ImportFaceGraphics)(state, platform));
    }
    void importUnits() {
        platform.answer(kFolder / "units.png");
        reportStatus(platform, commandFor(Operation::ImportUnitGraphics)(state, platform));
    }
    void expectNoMessage() {
        EXPECT_TRUE(platform.messages().empty()) << platform.messages().front();
    }
    // These three return references into the live catalogue. A test can prepare a record through
    // them, and after an import they show the new content.
    RomBlock& face(int i) { return state.catalogue.faceBlocks()[static_cast<std::size_t>(i)]; }
    RomBlock& palette(int j) { return state.catalogue.paletteBlocks[static_cast<std::size_t>(j)]; }
    RomBlock& unit(int k) { return state.catalogue.unitBlocks()[static_cast<std::size_t>(k)]; }
};

TEST_F(PngGraphics, EveryFaceFileIsIndexedWithItsPaletteFile) {
    exportAll();
    EXPECT_EQ(platform.file(kFolder / "faces.png"), nullptr);  // the name only names the set
    EXPECT_EQ(platform.file(kFolder / "faces.dat"), nullptr);
    for (int i = 0; i < kFaceCount; ++i) {
        const IndexedImage image = indexed(faceFileName(i));
        const PaletteFileImage paletteFile = facePaletteFileImage(state.rom, state.catalogue.paletteBlocks, i);
        ASSERT_EQ(image.palette.size(), 256u);
        for (int k = 0; k < 256; ++k) ASSERT_EQ(image.palette[static_cast<std::size_t>(k)], paletteFileEntry(paletteFile, k));
        // The list ends after the one entry that is not opaque. In PNG, entries past the end of
        // this list count as opaque, so only entry 0 is transparent.
        EXPECT_EQ(image.alpha, std::vector<std::uint8_t>{0});
        for (int y = 0; y < kFaceHeight; ++y) {
            for (int x = 0; x < kFaceWidth; ++x) {
                // Pixels hold plain colour numbers from 0 to 15, so the picture is drawn with the
                // first 16 palette entries, the face's first sub-palette.
                ASSERT_EQ(image.pixels[static_cast<std::size_t>(y * kFaceWidth + x)], facePixel(face(i), x, y));
            }
        }
    }
}

TEST_F(PngGraphics, ExportThenImportChangesNoByte) {
    // The copy is taken before the export, so a change made by either direction would show.
    const EditorState before = state;
    exportAll();
    importFaces();
    importUnits();
    expectNoMessage();
    EXPECT_TRUE(state.catalogue == before.catalogue);
    EXPECT_TRUE(state.rom == before.rom);
}

TEST_F(PngGraphics, AColourWithBit15ComesBackAsItWas) {
    // A colour has three channels of five bits, and bit 15 has no place in an RGB entry. The
    // import can only return it by keeping the stored value of a colour that was not edited.
    // Palette 17 is sub-palette 1 of face 2.
    putSnesColour(palette(17).unpacked, 4, static_cast<std::uint16_t>(snesColourAt(palette(17).unpacked, 4) | 0x8000));
    const EditorState before = state;
    exportAll();
    importFaces();
    expectNoMessage();
    EXPECT_TRUE(state.catalogue.paletteBlocks == before.catalogue.paletteBlocks);
}

TEST_F(PngGraphics, FacesOfOneFaceNumberMustStayAlikeForASave) {
    int first = -1, second = -1;
    // Looks for the first pair of records with equal `index`. The break leaves the inner loop, and
    // the test of `first` then ends the outer one.
    for (int p = 0; p < kFaceCount && first < 0; ++p) {
        for (int q = p + 1; q < kFaceCount; ++q) {
            if (face(p).index == face(q).index) {
                first = p;
                second = q;
                break;
            }
        }
    }
    ASSERT_GE(first, 0) << "the demo has faces that share a face number";
    exportAll();
    auto image = indexed(faceFileName(second));
    // The new value differs from the old one in either case, so the two records of the pair no
    // longer match.
    image.pixels[0] = static_cast<std::uint8_t>(image.pixels[0] == 1 ? 2 : 1);
    file(faceFileName(second)) = indexedPngFile(image);
    importFaces();
    expectNoMessage();
    // The import accepts the edit without a message. The conflict is found only when the saved
    // image is laid out, because both records stand for one face number there.
    const Status saved = layOutSavedImage(state);
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.message().find("同じ顔番号"), std::string::npos) << saved.message();
}

TEST_F(PngGraphics, TheFaceSetIsFoundFromOneOfItsPictures) {
    exportAll();
    auto image = indexed(faceFileName(0x1A));
    image.pixels[0] = 3;
    file(faceFileName(0x1A)) = indexedPngFile(image);
    // The command receives faces1A.png instead of faces.png and must work out the rest of the set
    // from it.
    importFaces(faceFileName(0x1A));
    expectNoMessage();
    EXPECT_EQ(facePixel(face(0x1A), 0, 0), 3);
}

TEST_F(PngGraphics, APixelEditedInAnIndexedFileChangesThatPixelOnly) {
    exportAll();
    const EditorState before = state;
    auto image = indexed(faceFileName(3));
    const int old = image.pixels[7 * kFaceWidth + 5];
    // Picks 9 or 10, whichever is not there already, so the edit is a real change and stays within
    // 1 to 15.
    const int edited = old == 9 ? 10 : 9;
    image.pixels[7 * kFaceWidth + 5] = static_cast<std::uint8_t>(edited);
    file(faceFileName(3)) = indexedPngFile(image);
    importFaces();
    expectNoMessage();
    for (int y = 0; y < kFaceHeight; ++y) {
        for (int x = 0; x < kFaceWidth; ++x) {
            const RomBlock& was = before.catalogue.faceBlocks()[3];
            // Only pixel (5, 7) may differ. Comparing all the others in the same loop catches a
            // tile written to the wrong place as well as a lost edit.
            ASSERT_EQ(facePixel(face(3), x, y), x == 5 && y == 7 ? edited : facePixel(was, x, y)) << x << "," << y;
        }
    }
    // The record is packed anew.
    RomBlock check = face(3);
    // A copy is packed again from the imported pixels. Equality with the record shows that its
    // packed form belongs to the new content and not to the old.
    ASSERT_EQ(packRunRef(state.rom, check, kFaceDictionaryBase, kFaceBytes), CodecError::None);
    EXPECT_EQ(check.packed, face(3).packed);
    EXPECT_NE(face(3).packed, before.catalogue.faceBlocks()[3].packed);
    for (int i = 0; i < kFaceCount; ++i) {
        if (i != 3) {
            // Whole records are compared, not just their pixels, so a change to any compared part
            // of an unedited face fails.
            ASSERT_EQ(face(i), before.catalogue.faceBlocks()[static_cast<std::size_t>(i)]) << i;
        }
    }
    EXPECT_TRUE(state.catalogue.paletteBlocks == before.catalogue.paletteBlocks);
}

TEST_F(PngGraphics, APaletteEditChangesThatColourOnly) {
    exportAll();
    const EditorState before = state;
    auto image = indexed(faceFileName(7));
    // Entry 35 is number 3 of sub-palette 2. Number 0 has no stored colour, so this is colour 2 of
    // palette 8 * 7 + 2 = 58.
    image.palette[16 * 2 + 3] = Rgb{0xF8, 0x08, 0x00};  // colour 3 of sub-palette 2
    file(faceFileName(7)) = indexedPngFile(image);
    importFaces();
    expectNoMessage();
    // Red 0xF8 becomes 31 and green 0x08 becomes 1, which gives 31 + 1 * 32 = 0x003F.
    EXPECT_EQ(snesColourAt(palette(8 * 7 + 2).unpacked, 2), 0x003F);
    for (int j = 0; j < kPaletteCount; ++j) {
        const RomBlock& was = before.catalogue.paletteBlocks[static_cast<std::size_t>(j)];
        if (j == 8 * 7 + 2) {
            for (int k = 0; k < 15; ++k) {
                if (k != 2) {
            // Within the edited palette the neighbours are expected with bit 15 clear. Palettes
            // without an edit have to come back identical in every bit.
            EXPECT_EQ(snesColourAt(palette(j).unpacked, k), snesColourAt(was.unpacked, k) & 0x7FFF);
        }
            }
        } else {
            ASSERT_EQ(palette(j), was) << j;
        }
    }
    EXPECT_TRUE(state.rom == before.rom);
}

// Face `i` drawn in its first palette as an RGB file, every pixel opaque.
std::vector<Rgb> faceInColour(const EditorState& state, int i) {
    // The helper gives the colours a viewer would see, which lets two faces be compared by
    // appearance when their colour numbers may differ.
    const auto pixels = picturePixels(state.catalogue.faceBlocks()[static_cast<std::size_t>(i)].unpacked, kFaceTilesWide,
                                      kFaceTilesHigh);
    std::vector<Rgb> colours;
    for (auto n : pixels) {
        // Number 0 is drawn black whatever the palette holds, and number n uses stored colour n -
        // 1.
        const std::uint16_t colour = n == 0 ? std::uint16_t{0} : snesColourAt(state.catalogue.paletteBlocks[static_cast<std::size_t>(8 * i)].unpacked, n - 1u);
        colours.push_back(rgbFromSnesColour(colour));
    }
    return colours;
}

TEST_F(PngGraphics, APixelEditedInATruecolourFileTakesThatColoursNumber) {
    exportAll();
    const EditorState before = state;
    const int i = 11;
    const RomBlock& firstPalette = palette(8 * i);
    // A colour number whose colour no lower number shares.
    int wanted = 15;
    // The loop runs downwards and overwrites its result, so `wanted` ends as the lowest number
    // that qualifies. Number 1 has no lower one to clash with and wins unless the pixel already
    // has it.
    for (int n = 15; n >= 1; --n) {
        bool unique = true;
        // Bit 15 is masked because two colours that differ only there look the same in an RGB
        // file.
        for (int m = 1; m < n; ++m) unique &= (snesColourAt(firstPalette.unpacked, m - 1u) & 0x7FFF) != (snesColourAt(firstPalette.unpacked, n - 1u) & 0x7FFF);
        if (unique && n != facePixel(face(i), 20, 30)) wanted = n;
    }
    std::vector<Rgb> pixels = faceInColour(state, i);
    pixels[30 * kFaceWidth + 20] = rgbFromSnesColour(snesColourAt(firstPalette.unpacked, wanted - 1u));
    // The value 5 touches only the low three bits of red. The colour therefore still converts to
    // the same five-bit value, though its bytes differ from the palette's.
    pixels[30 * kFaceWidth + 20].red |= 5;  // low bits the 5-bit conversion drops
    file(faceFileName(i)) = rgbPngFile(kFaceWidth, kFaceHeight, pixels);
    importFaces();
    expectNoMessage();
    EXPECT_EQ(facePixel(face(i), 20, 30), wanted);
    // Elsewhere each pixel takes the lowest number of its colour, which draws the same.
    const auto redrawn = faceInColour(state, i);
    const auto original = faceInColour(before, i);
    for (std::size_t at = 0; at < redrawn.size(); ++at) {
        // Colours are compared here instead of numbers. A truecolour file does not say which of
        // two equal colours a pixel came from, so the picture is what has to stay the same.
        if (at != 30 * kFaceWidth + 20) {
            ASSERT_EQ(redrawn[at], original[at]) << at;
        }
    }
    EXPECT_TRUE(state.catalogue.paletteBlocks == before.catalogue.paletteBlocks);
}

TEST_F(PngGraphics, TruecolourAndGreyFilesOfAnIndependentWriterRead) {
    // Face 5's first palette holds the colours the writer used, colour n for
    // number n; the other faces come from the export.
    for (int n = 1; n <= 15; ++n) {
        // Red equals n, so the fifteen colours are all different. For n = 5 the channels are 5, 26
        // and 35 % 32 = 3.
        putSnesColour(palette(40).unpacked, n - 1u,
                      static_cast<std::uint16_t>(n | (31 - n) << 5 | ((7 * n) % 32) << 10));
    }
    palette(40).packed.clear();
    // The colours were written straight into the unpacked bytes, so the record is packed here to
    // make both of its forms agree before the export.
    ASSERT_EQ(packRunRef(state.rom, palette(40), kPaletteDictionaryBase, kPaletteBytes), CodecError::None);
    exportAll();
    for (const char* name : {"rgba8.png", "rgb8_key.png"}) {
        SCOPED_TRACE(name);
        file(faceFileName(5)) = fixture(name);
        importFaces();
        expectNoMessage();
        for (int y = 0; y < kFaceHeight; ++y) {
            // The fixture pictures follow a formula that needs no stored copy: pixel (3, 4) is (9
            // + 20) % 16 = 13.
            for (int x = 0; x < kFaceWidth; ++x) ASSERT_EQ(facePixel(face(5), x, y), (3 * x + 5 * y) % 16) << x << "," << y;
        }
    }
    // An indexed file of another depth and a short palette is read by
    // colour: the writer's entries 0 to 3, (8k, 248 - 8k, 40k), are colour
    // numbers 12 to 15 here, and the palettes stay.
    for (int k = 0; k < 4; ++k) putSnesColour(palette(40).unpacked, 11u + k, static_cast<std::uint16_t>(k | (31 - k) << 5 | (5 * k) << 10));
    palette(40).packed.clear();
    ASSERT_EQ(packRunRef(state.rom, palette(40), kPaletteDictionaryBase, kPaletteBytes), CodecError::None);
    // Taken after the palette has been changed for this step, so it shows whether the import of
    // the short palette alters any palette.
    const std::vector<RomBlock> palettesBefore = state.catalogue.paletteBlocks;
    file(faceFileName(5)) = fixture("indexed2.png");
    importFaces();
    expectNoMessage();
    for (int y = 0; y < kFaceHeight; ++y) {
        // The file has four entries, and entry k must come in as number 12 + k. Pixel (1, 0) has
        // entry 3 and so becomes 15.
        for (int x = 0; x < kFaceWidth; ++x) ASSERT_EQ(facePixel(face(5), x, y), 12 + (3 * x + 5 * y) % 16 % 4) << x << "," << y;
    }
    EXPECT_TRUE(state.catalogue.paletteBlocks == palettesBefore);
}

// One way to spoil a picture and the text its refusal must contain. `spoil` changes the stored
// file in place, and being a plain function pointer it takes only lambdas that capture nothing.
struct FaceRefusal {
    const char* label;
    void (*spoil)(std::vector<std::uint8_t>& file);  // of faces09.png
    const char* says;                                 // UTF-8
};

// The spoiling lambdas have no access to the test fixture, so they decode through this. It expects
// an intact indexed file of face size; the name "f" would appear only in an error.
IndexedImage readIndexed(const std::vector<std::uint8_t>& file) {
    return std::get<IndexedImage>(*readPng(file, "f", kFaceWidth, kFaceHeight));
}

// GoogleTest finds this by argument type and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const FaceRefusal& c, std::ostream* out) { *out << c.label; }

// Adding the parameter interface to the existing fixture keeps its export and import helpers
// available to the parameterised test.
class FaceRefusals : public PngGraphics, public ::testing::WithParamInterface<FaceRefusal> {};

TEST_P(FaceRefusals, NameTheFileAndChangeNothing) {
    exportAll();
    // An edit of an earlier face must not land either.
    auto first = indexed(faceFileName(0));
    // Face 0 comes before the spoiled face 9. If the import stored faces while still reading later
    // ones, this picture would be left in the catalogue.
    first.pixels.assign(first.pixels.size(), 1);
    file(faceFileName(0)) = indexedPngFile(first);
    GetParam().spoil(file(faceFileName(9)));
    const EditorState before = state;
    importFaces();
    // Exactly one message is expected, so the refusal must not be repeated for the other pictures.
    ASSERT_EQ(platform.messages().size(), 1u);
    const std::string message = platform.messages()[0];
    EXPECT_NE(message.find("faces09.png"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
    EXPECT_TRUE(state.catalogue == before.catalogue);
    EXPECT_TRUE(state.rom == before.rom);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaceRefusals,
    ::testing::Values(
        FaceRefusal{"WrongSize",
                    [](std::vector<std::uint8_t>& f) {
                        IndexedImage image = readIndexed(f);
                        // Only the width changes, from 32 to 16, while the height of 48 stays, and
                        // the message must give the size that was found.
                        image.width = 16;
                        f = indexedPngFile(image);
                    },
                    "16×48"},
        FaceRefusal{"EntryAbove15InNoColourOfTheFace",
                    [](std::vector<std::uint8_t>& f) {
                        IndexedImage image = readIndexed(f);
                        // An entry of another sub-palette whose colour the first lacks.
                        const auto inFirst = [&](Rgb rgb) {
                            for (int n = 1; n < 16; ++n) {
                                // Colours are compared after conversion to five bits a channel. An
                                // entry that differs only in its low bits would be the same colour
                                // to the import and not cause the refusal.
                                if (snesColourFromRgb(image.palette[static_cast<std::size_t>(n)]) == snesColourFromRgb(rgb)) return true;
                            }
                            return false;
                        };
                        // The search starts at number 1 of the second sub-palette, which is the
                        // first entry past the face's own sixteen that is not a number 0.
                        int entry = 17;
                        while (inFirst(image.palette[static_cast<std::size_t>(entry)])) ++entry;
                        image.pixels[4 * kFaceWidth + 3] = static_cast<std::uint8_t>(entry);
                        f = indexedPngFile(image);
                    },
                    "(3, 4)"},
        FaceRefusal{"EntryTheImportDoesNotTakeChanged",
                    [](std::vector<std::uint8_t>& f) {
                        IndexedImage image = readIndexed(f);
                        // Entry 200 lies in the upper half, beyond the 128 entries that hold the
                        // face's eight sub-palettes. The import cannot store such a change, so it
                        // has to refuse it and not drop it silently.
                        image.palette[200] = Rgb{9, 9, 9};
                        f = indexedPngFile(image);
                    },
                    "パレットの200番は(9, 9, 9)"},
        FaceRefusal{"ColourNotInPalette",
                    [](std::vector<std::uint8_t>& f) {
                        IndexedImage image = readIndexed(f);
                        std::vector<Rgb> pixels;
                        // Replacing entry numbers by their colours keeps the picture and loses the
                        // palette, so the import must look up a colour number for the odd pixel by
                        // its colour.
                        for (auto n : image.pixels) pixels.push_back(image.palette[n]);
                        pixels[2 * kFaceWidth + 1] = Rgb{1, 250, 3};
                        f = rgbPngFile(kFaceWidth, kFaceHeight, pixels);
                    },
                    "(1, 2)"},
        FaceRefusal{"PartlyTransparent", [](std::vector<std::uint8_t>& f) { f = fixture("rgba8_partly.png"); }, "(2, 1)：半透明"},
        FaceRefusal{"Interlaced", [](std::vector<std::uint8_t>& f) { f = fixture("interlaced.png"); }, "インターレース"},
        FaceRefusal{"Damaged", [](std::vector<std::uint8_t>& f) { f = fixture("bad_crc.png"); }, "読めません"},
        FaceRefusal{"CutShort", [](std::vector<std::uint8_t>& f) { f.resize(f.size() / 2); }, "読めません"}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(PngGraphics, AMissingFaceFileIsReportedAndNothingChanges) {
    exportAll();
    const EditorState before = state;
    // A set "other" that lacks its last picture.
    for (int i = 0; i + 1 < kFaceCount; ++i) {
        // Dropping the first five characters turns faces00.png into 00.png, which gives
        // other00.png. The loop stops one short, so the picture for face 156 is the one that is
        // absent.
        platform.putFile(kFolder / ("other" + faceFileName(i).substr(5)), file(faceFileName(i)));
    }
    importFaces("other.png");
    ASSERT_EQ(platform.messages().size(), 1u);
    EXPECT_EQ(platform.messages()[0], ("other9C.pngが読み込めません"));
    EXPECT_TRUE(state.catalogue == before.catalogue);
}

TEST_F(PngGraphics, TheUnitSheetShowsEachGraphicAsTwoByTwoTiles) {
    exportAll();
    const IndexedImage sheet = indexed("units.png", kUnitSheetWidth, kUnitSheetHeight);
    EXPECT_EQ(kUnitSheetWidth, 512);
    EXPECT_EQ(kUnitSheetHeight, 2960);
    const PaletteFileImage unitPalette = unitPaletteFileImage(state.rom);
    for (int k = 0; k < 256; ++k) ASSERT_EQ(sheet.palette[static_cast<std::size_t>(k)], paletteFileEntry(unitPalette, k));
    // The choices cover both sides of the row wrap between 31 and 32 and the two ends of the
    // sheet. Graphic 4097 is 128 * 32 + 1, so it starts at (16, 2048), and the last one, 5899,
    // starts at (176, 2944).
    for (int k : {0, 1, 31, 32, 4097, kUnitCount - 1}) {
        // Tile t of graphic k has its top left at (16 (k mod 32) + 8 (t mod 2), 16 (k / 32) + 8 (t / 2)).
        for (int t = 0; t < 4; ++t) {
            // A graphic is four tiles of 32 bytes, stored top left, top right, bottom left, bottom
            // right.
            const auto tile = std::span(unit(k).unpacked).subspan(static_cast<std::size_t>(32 * t)).first<32>();
            const TilePixels pixels = decodeTile(tile);
            const int left = 16 * (k % 32) + 8 * (t % 2);
            const int top = 16 * (k / 32) + 8 * (t / 2);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    ASSERT_EQ(sheet.pixels[static_cast<std::size_t>((top + y) * kUnitSheetWidth + left + x)],
                              pixels[static_cast<std::size_t>(y * 8 + x)]);
                }
            }
        }
    }
}

TEST_F(PngGraphics, AUnitPixelEditChangesThatGraphicAndKeepsTheRegion) {
    exportAll();
    const EditorState before = state;
    IndexedImage sheet = indexed("units.png", kUnitSheetWidth, kUnitSheetHeight);
    // Graphic 100 is in row 3, column 4: its pixel (9, 2) is in tile 1.
    auto& pixel = sheet.pixels[static_cast<std::size_t>((16 * 3 + 2) * kUnitSheetWidth + 16 * 4 + 9)];
    // The reference writes into the sheet itself, and the choice of 7 or 8 makes sure that the
    // value changes.
    pixel = static_cast<std::uint8_t>(pixel == 7 ? 8 : 7);
    const int edited = pixel;
    file("units.png") = indexedPngFile(sheet);
    importUnits();
    expectNoMessage();
    // Tile 1 follows the first 32 bytes. Its left edge is at x = 8, so pixel (9, 2) of the graphic
    // is (1, 2) within the tile.
    const auto tile = std::span(unit(100).unpacked).subspan(32).first<32>();
    EXPECT_EQ(tileColourNumber(tile, 1, 2), edited);
    RomBlock check = unit(100);
    // Unit graphics use another codec and dictionary than faces, so the check must pack with the
    // same arguments as the import for the bytes to match.
    ASSERT_EQ(packFlagGroup(state.rom, check, kUnitDictionaryBase, kUnitBytes, kUnitLengthBits, false), CodecError::None);
    EXPECT_EQ(check.packed, unit(100).packed);
    for (int k = 0; k < kUnitCount; ++k) {
        if (k != 100) {
            ASSERT_EQ(unit(k), before.catalogue.unitBlocks()[static_cast<std::size_t>(k)]) << k;
        }
    }
    // The image bytes outside the catalogue's records must stay as they were, since graphic 100 is
    // held as a record.
    EXPECT_TRUE(state.rom == before.rom);
}

TEST_F(PngGraphics, UnitSheetRefusalsChangeNothing) {
    exportAll();
    const EditorState before = state;
    const std::vector<std::uint8_t> good = file("units.png");
    IndexedImage sheet = indexed("units.png", kUnitSheetWidth, kUnitSheetHeight);
    // A unit pixel may be 0 to 15, and entry 16 is the first value beyond that. Row 2959 is the
    // last of the sheet, so a check that stops early would miss it.
    sheet.pixels[static_cast<std::size_t>(2959 * kUnitSheetWidth + 11)] = 16;  // graphic 5899
    IndexedImage small = sheet;
    // Only the stated height is reduced, which is enough for the size check to refuse the picture.
    small.height = 16;
    struct Case {
        std::vector<std::uint8_t> file;
        const char* says;
    };
    IndexedImage unusedCell = indexed("units.png", kUnitSheetWidth, kUnitSheetHeight);
    // The sheet has 185 rows of 32 cells, or 5920, for 5900 graphics. Cell 5901 is row 184, column
    // 13, and its pixel (4, 6) is (212, 2950) on the sheet. It has no record to go to, so a
    // drawing there must be refused.
    unusedCell.pixels[static_cast<std::size_t>(2950 * kUnitSheetWidth + 16 * 13 + 4)] = 3;  // cell 5901 (4, 6)
    const std::vector<Case> cases = {{indexedPngFile(sheet), "(11, 2959)"},
                                     {indexedPngFile(unusedCell), "(212, 2950)：最後のユニットグラフィックの後の空きマス5901"},
                                     {indexedPngFile(small), "512×16"},
                                     {fixture("rgb8.png"), "512×2960"},
                                     {std::vector<std::uint8_t>(good.begin(), good.end() - 20), "読めません"}};
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        // The whole file is replaced in each round, so nothing from the previous case remains.
        // Messages are kept between rounds, which is why n + 1 of them are expected.
        file("units.png") = c.file;
        importUnits();
        ASSERT_EQ(platform.messages().size(), n + 1) << c.says;
        const std::string message = platform.messages().back();
        EXPECT_NE(message.find("units.png"), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_TRUE(state.catalogue == before.catalogue);
    }
}

TEST_F(PngGraphics, TheFaceSheetIsTheBitmapsPicture) {
    platform.answer(kFolder / "sheet.png");
    reportStatus(platform, commandFor(Operation::ExportFaceBitmap)(state, platform));
    expectNoMessage();
    auto read = readPng(file("sheet.png"), "sheet.png", kFaceBitmapWidth, kFaceBitmapHeight);
    ASSERT_TRUE(read.ok());
    const auto& image = std::get<ColourImage>(*read);
    const auto bitmap = faceBitmapFile(state.catalogue.faceBlocks(), state.catalogue.paletteBlocks);
    for (int y = 0; y < kFaceBitmapHeight; ++y) {
        for (int x = 0; x < kFaceBitmapWidth; ++x) {
            // A bitmap stores its rows from the bottom up, so picture row y is found at height - 1
            // - y, behind the header.
            const std::size_t at = kFaceBitmapHeaderBytes + static_cast<std::size_t>(kFaceBitmapHeight - 1 - y) * kFaceBitmapRowBytes + 3u * x;
            // Bitmap pixels are stored as blue, green, red, so the bytes are picked in reverse to
            // build an RGB value.
            const Rgb fromBitmap{bitmap[at + 2], bitmap[at + 1], bitmap[at]};
            ASSERT_EQ(image.pixels[static_cast<std::size_t>(y * kFaceBitmapWidth + x)], (Rgba{fromBitmap, 255})) << x << "," << y;
        }
    }
}

// ---- Edits as everyday tools make them -------------------------------------

// `image` as an editor that re-saves it writes it: a palette of the colours
// its pixels use, in another order (last used first), entries of one colour
// and alpha merged, transparency only where a pixel is transparent.
IndexedImage reorderedLikeAnEditor(const IndexedImage& image) {
    // Distinct colours are gathered in order of first use and then reversed. Pixels coloured A B A
    // C give A, B, C, then the palette C, B, A, and the pixels become 2, 1, 2, 0.
    std::vector<Rgba> used;
    std::vector<std::uint8_t> pixels;
    for (const std::uint8_t entry : image.pixels) {
        // An entry beyond the end of the alpha list counts as opaque, as PNG defines it.
        const std::uint8_t alpha = entry < image.alpha.size() ? image.alpha[entry] : std::uint8_t{255};
        const Rgba colour{image.palette[entry], alpha};
        if (std::find(used.begin(), used.end(), colour) == used.end()) used.push_back(colour);
    }
    std::reverse(used.begin(), used.end());
    IndexedImage resaved{image.width, image.height, {}, {}, {}};
    for (const Rgba& colour : used) resaved.palette.push_back(colour.rgb);
    for (const std::uint8_t entry : image.pixels) {
        const std::uint8_t alpha = entry < image.alpha.size() ? image.alpha[entry] : std::uint8_t{255};
        // The search goes by colour and alpha together, so two old entries that look alike end on
        // the same new entry.
        const auto at = std::find(used.begin(), used.end(), Rgba{image.palette[entry], alpha}) - used.begin();
        resaved.pixels.push_back(static_cast<std::uint8_t>(at));
    }
    for (std::size_t k = 0; k < used.size(); ++k) {
        if (used[k].alpha != 255) {
            // Growing the list only when an entry is not opaque lets it end at the last such
            // entry. If that is entry 5, the list has six values and the unset ones before it are
            // 255.
            resaved.alpha.resize(k + 1, 255);
            resaved.alpha[k] = used[k].alpha;
        }
    }
    return resaved;
}

// `image` drawn as a truecolour file with alpha.
ColourImage inTruecolour(const IndexedImage& image) {
    // The entry numbers are lost here and only what each pixel looks like remains, so an import
    // has to find the numbers again.
    ColourImage colour{image.width, image.height, {}};
    for (const std::uint8_t entry : image.pixels) {
        const std::uint8_t alpha = entry < image.alpha.size() ? image.alpha[entry] : std::uint8_t{255};
        colour.pixels.push_back(Rgba{image.palette[entry], alpha});
    }
    return colour;
}

// An 8-bit RGBA file of `image`, as a truecolour writer with alpha makes it.
std::vector<std::uint8_t> rgbaFile(const ColourImage& image) {
    // The file is assembled by hand because the indexed and RGB writers used above carry no alpha
    // for each pixel. A chunk is its length, a four-letter kind, the body and a checksum.
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto chunk = [&](const char* kind, const std::vector<std::uint8_t>& body) {
        const auto put32 = [&](std::uint32_t v) {
            // PNG numbers are written with the highest byte first.
            for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(v >> shift));
        };
        put32(static_cast<std::uint32_t>(body.size()));
        // The checksum covers the kind and the body but not the length, so the start is noted
        // after the length has been written.
        const std::size_t start = file.size();
        file.insert(file.end(), kind, kind + 4);
        file.insert(file.end(), body.begin(), body.end());
        put32(static_cast<std::uint32_t>(::crc32(0, file.data() + start, static_cast<uInt>(file.size() - start))));
    };
    std::vector<std::uint8_t> header;
    for (const int v : {image.width, image.height}) {
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    // In the PNG header these are a depth of 8 bits, colour type 6 for RGB with alpha, and the
    // standard compression, filter and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < image.height; ++y) {
        // Each row starts with a filter byte, and 0 means that the pixels follow unchanged. A face
        // row is therefore 1 + 32 * 4 = 129 bytes.
        rows.push_back(0);
        for (int x = 0; x < image.width; ++x) {
            const Rgba p = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            rows.insert(rows.end(), {p.rgb.red, p.rgb.green, p.rgb.blue, p.alpha});
        }
    }
    // `size` goes in as the room available and comes back as the length used, so the buffer is cut
    // to it before the chunk is written.
    uLongf size = ::compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> packed(size);
    EXPECT_EQ(::compress(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
    packed.resize(size);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return file;
}

// Face 3's number 6 takes the colour of its number 2, and some of its pixels
// use each: one colour held twice by the sub-palette.
constexpr int kEditedFace = 3;
// Leaves the state with a colour that cannot be traced back to a single number. It must run before
// the export, so that the files and the catalogue both hold it.
void holdOneColourTwice(EditorState& state) {
    RomBlock& first = state.catalogue.paletteBlocks[8 * kEditedFace];
    // Numbers are one higher than stored positions, so position 5 is number 6 and position 1 is
    // number 2.
    putSnesColour(first.unpacked, 5, snesColourAt(first.unpacked, 1));
    RomBlock& face = state.catalogue.faceBlocks()[kEditedFace];
    auto pixels = picturePixels(face.unpacked, kFaceTilesWide, kFaceTilesHigh);
    for (int x = 0; x < 8; ++x) {
        // The first eight pixels of row 0 get number 2 and those of row 1 get number 6. They look
        // alike in the picture but are different in the record.
        pixels[static_cast<std::size_t>(x)] = 2;
        pixels[static_cast<std::size_t>(kFaceWidth + x)] = 6;
    }
    face.unpacked = pictureTiles(pixels, kFaceTilesWide, kFaceTilesHigh);
    for (RomBlock* block : {&first, &face}) {
        block->packed.clear();
        // The loop handles a palette and a face, which are packed against different dictionaries,
        // so the base is chosen by which block it is.
        const std::int32_t base = block == &face ? kFaceDictionaryBase : kPaletteDictionaryBase;
        ASSERT_EQ(packRunRef(state.rom, *block, base, block->unpackedSize()), CodecError::None);
    }
}

// One edit and its outcome. `edit` changes the files through the fixture and applies to `expected`
// what the import should produce; leaving `expected` alone states that the import must change
// nothing.
struct HostileEdit {
    const char* label;
    void (*prepare)(EditorState& state);                      // before the export; may be null
    void (*edit)(PngGraphics& test, EditorState& expected);   // the files, and what the import must give
    const char* refusal;  // UTF-8; null: the import gives `expected` exactly
};

void PrintTo(const HostileEdit& c, std::ostream* out) { *out << c.label; }

// The helpers are protected in the base fixture. Making these two public lets the lambdas in the
// table below, which are not members, call them.
class HostileEdits : public PngGraphics, public ::testing::WithParamInterface<HostileEdit> {
public:
    using PngGraphics::file;
    using PngGraphics::indexed;
};

// Face 3's pixels (x, y) in [left, right] x [top, bottom] given colour number `number` in `expected`, repacked.
void drawRectangle(EditorState& expected, int number) {
    RomBlock& face = expected.catalogue.faceBlocks()[kEditedFace];
    auto pixels = picturePixels(face.unpacked, kFaceTilesWide, kFaceTilesHigh);
    // Both limits are included, so the rectangle is 16 by 25, or 400 pixels. The edit that draws
    // it into the file uses the same limits, and the two must be kept equal.
    for (int y = 6; y <= 30; ++y) {
        for (int x = 4; x <= 19; ++x) pixels[static_cast<std::size_t>(y * kFaceWidth + x)] = static_cast<std::uint8_t>(number);
    }
    face.unpacked = pictureTiles(pixels, kFaceTilesWide, kFaceTilesHigh);
    // The packed form is renewed as well, because the final comparison is between whole
    // catalogues.
    face.packed.clear();
    ASSERT_EQ(packRunRef(expected.rom, face, kFaceDictionaryBase, kFaceBytes), CodecError::None);
}

TEST_P(HostileEdits, GiveExactlyTheirPixelsOrAreRefusedChangingNothing) {
    // Preparation comes before the export and before both copies, so its changes belong to the
    // starting state and are not mistaken for a result of the import.
    if (GetParam().prepare) GetParam().prepare(state);
    exportAll();
    EditorState expected = state;
    const EditorState before = state;
    GetParam().edit(*this, expected);
    // Both imports run in every case. The kind that was not edited must then bring back its own
    // files without a message or a change.
    importFaces();
    importUnits();
    if (GetParam().refusal) {
        ASSERT_EQ(platform.messages().size(), 1u);
        const std::string message = platform.messages()[0];
        EXPECT_NE(message.find(GetParam().refusal), std::string::npos) << message;
        // After a refusal, anything the edit wrote to `expected` is discarded and the starting
        // state is demanded.
        expected = before;
    } else {
        expectNoMessage();
    }
    EXPECT_TRUE(state.catalogue == expected.catalogue);
    EXPECT_TRUE(state.rom == expected.rom);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileEdits,
    ::testing::Values(
        HostileEdit{"EveryPictureResavedWithAReorderedPalette", nullptr,
                    [](PngGraphics& fixture, EditorState&) {
                        // The cast holds because these lambdas are called only from the
                        // HostileEdits test, which passes itself.
                        auto& test = static_cast<HostileEdits&>(fixture);
                        for (int i = 0; i < kFaceCount; ++i) {
                            // The pictures look the same but their entry numbers and palettes do
                            // not, so the import must match by colour instead of trusting the
                            // numbers.
                            test.file(faceFileName(i)) = indexedPngFile(reorderedLikeAnEditor(test.indexed(faceFileName(i))));
                        }
                        test.file("units.png") = indexedPngFile(
                            reorderedLikeAnEditor(test.indexed("units.png", kUnitSheetWidth, kUnitSheetHeight)));
                    },
                    nullptr},
        HostileEdit{"ARectangleInTheFacesOwnColourOnAReorderedPalette", nullptr,
                    [](PngGraphics& fixture, EditorState& expected) {
                        auto& test = static_cast<HostileEdits&>(fixture);
                        IndexedImage image = reorderedLikeAnEditor(test.indexed(faceFileName(kEditedFace)));
                        // Colour number 13's colour, which no other number of the demo's face 3 shares.
                        const Rgb colour = test.indexed(faceFileName(kEditedFace)).palette[13];
                        // The colour is added as a new last entry even if the palette already has
                        // it, so the drawn pixels use an entry of their own.
                        image.palette.push_back(colour);
                        for (int y = 6; y <= 30; ++y) {
                            for (int x = 4; x <= 19; ++x) {
                                image.pixels[static_cast<std::size_t>(y * kFaceWidth + x)] =
                                    static_cast<std::uint8_t>(image.palette.size() - 1);
                            }
                        }
                        test.file(faceFileName(kEditedFace)) = indexedPngFile(image);
                        drawRectangle(expected, 13);
                    },
                    nullptr},
        HostileEdit{"TruecolourWhereTheSubPaletteHoldsAColourTwice", holdOneColourTwice,
                    [](PngGraphics& fixture, EditorState&) {
                        auto& test = static_cast<HostileEdits&>(fixture);
                        // Nothing is drawn here. Numbers 2 and 6 look alike in the file, yet the
                        // import must leave each pixel with the number it had.
                        test.file(faceFileName(kEditedFace)) = rgbaFile(inTruecolour(test.indexed(faceFileName(kEditedFace))));
                    },
                    nullptr},
        HostileEdit{"ReorderedWhereTheSubPaletteHoldsAColourTwice", holdOneColourTwice,
                    [](PngGraphics& fixture, EditorState&) {
                        auto& test = static_cast<HostileEdits&>(fixture);
                        // The reordering also merges the two equal colours into one entry, so
                        // pixels of numbers 2 and 6 arrive with the same entry and must still be
                        // told apart.
                        test.file(faceFileName(kEditedFace)) =
                            indexedPngFile(reorderedLikeAnEditor(test.indexed(faceFileName(kEditedFace))));
                    },
                    nullptr},
        HostileEdit{"APixelDrawnAnewInAColourHeldTwice", holdOneColourTwice,
                    [](PngGraphics& fixture, EditorState&) {
                        auto& test = static_cast<HostileEdits&>(fixture);
                        ColourImage image = inTruecolour(test.indexed(faceFileName(kEditedFace)));
                        // Pixel (9, 40) now takes the colour that numbers 2 and 6 share. It is
                        // newly drawn, so its old number does not settle which is meant, and the
                        // import has to refuse it by position.
                        image.pixels[static_cast<std::size_t>(40 * kFaceWidth + 9)] = image.pixels[0];
                        test.file(faceFileName(kEditedFace)) = rgbaFile(image);
                    },
                    "faces03.pngの画素(9, 40)：色"},
        HostileEdit{"AColourTheSubPaletteLacksOnAReorderedPalette", nullptr,
                    [](PngGraphics& fixture, EditorState&) {
                        auto& test = static_cast<HostileEdits&>(fixture);
                        IndexedImage image = reorderedLikeAnEditor(test.indexed(faceFileName(kEditedFace)));
                        image.palette.push_back(Rgb{1, 250, 3});
                        // The new last entry is used by pixel (1, 2) alone, which is the position
                        // the message has to name.
                        image.pixels[static_cast<std::size_t>(2 * kFaceWidth + 1)] = static_cast<std::uint8_t>(image.palette.size() - 1);
                        test.file(faceFileName(kEditedFace)) = indexedPngFile(image);
                    },
                    "faces03.pngの画素(1, 2)：色(1, 250, 3)がパレットになく、画像のパレットの順が書き出したときと違います"},
        HostileEdit{"AWholePaletteReordered", nullptr,
                    [](PngGraphics& fixture, EditorState&) {
                        auto& test = static_cast<HostileEdits&>(fixture);
                        IndexedImage image = test.indexed(faceFileName(kEditedFace));
                        std::reverse(image.palette.begin(), image.palette.end());
                        // Mirroring the numbers along with the palette keeps the colours of the
                        // picture: number 3 becomes entry 252. The palette still has 256 entries,
                        // but they no longer stand where the export put them, and that is what
                        // must be refused.
                        for (auto& entry : image.pixels) entry = static_cast<std::uint8_t>(255 - entry);
                        test.file(faceFileName(kEditedFace)) = indexedPngFile(image);
                    },
                    "faces03.pngのパレットの"},
        HostileEdit{"AUnitSheetInTruecolour", nullptr,
                    [](PngGraphics& fixture, EditorState&) {
                        auto& test = static_cast<HostileEdits&>(fixture);
                        // The unit sheet is flattened to colours too, and no refusal is given, so
                        // the units must come back exactly as they were.
                        test.file("units.png") = rgbaFile(inTruecolour(test.indexed("units.png", kUnitSheetWidth, kUnitSheetHeight)));
                    },
                    nullptr}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(PngGraphics, AnExportNeverWritesOneOfItsFilesOverAnother) {
    struct Case {
        const char* chosen;
        bool faces;
        const char* companion;  // null: the export goes ahead
    };
#ifdef _WIN32
    // On Windows F.DAT and F.dat name the same file, so the clash exists there. Elsewhere they are
    // two files and the export may go ahead.
    constexpr bool kFoldsCase = true;
#else
    constexpr bool kFoldsCase = false;
#endif
    // A chosen name clashes when the export would also write a companion under it, as a table
    // x.dat beside tiles saved as x.dat. The name x00.pal looks like a palette file but is no
    // clash, because the face's digits are added after the whole stem x00.
    const Case cases[] = {
        {"x.dat", true, "x.dat"},
        {"u.pal", false, "u.pal"},
        {"u.dat", false, "u.dat"},
        {"F.DAT", true, kFoldsCase ? "F.dat" : nullptr},
        {"x00.pal", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        platform.answer(kFolder / c.chosen);
        // The status is taken directly and not reported to the platform, so its text can be
        // compared without the messages of earlier cases.
        const Status status = (c.faces ? commandFor(Operation::ExportFaceGraphics)(state, platform) : commandFor(Operation::ExportUnitGraphics)(state, platform)).status();
        if (!c.companion) {
            EXPECT_TRUE(status.ok());
            // The chosen file holds the tile data whatever its extension, so its size is that of
            // the face or unit tile file.
            EXPECT_EQ(platform.file(kFolder / c.chosen)->size(), c.faces ? 163840u : 941056u);
            continue;
        }
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.message(), std::string(c.chosen) + "を選ぶと、書き出す" + c.companion +
                                                        "がそのファイルに上書きされます（別の拡張子、たとえば.figを選んでください）");
        // The clash must be found before the first write. A check made between the files would
        // leave one of them behind.
        EXPECT_EQ(platform.file(kFolder / c.chosen), nullptr) << "nothing is written";
        EXPECT_EQ(platform.file(kFolder / c.companion), nullptr);
    }
}

}  // namespace
}  // namespace zelm
