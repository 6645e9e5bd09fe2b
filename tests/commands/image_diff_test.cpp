/*
 * Checks how two images are compared and how the result is reported. Some tests edit states in
 * memory, pass them to compareImages and format the result; others write image files to a
 * temporary folder and run the diff command through test::runZelm, reading its status, output and
 * errors. Status 0 means that nothing that counts differs, 1 a difference or an image that cannot
 * be loaded, 2 a usage error.
 */
#include "commands/image_diff.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "batch/batch_run.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

std::string writeDemoImage(const test::TempDir& dir) {
    const auto path = dir / "demo.smc";
    const RomImage& rom = test::demoImage();
    test::writeFileBytes(path, std::string_view(reinterpret_cast<const char*>(rom.data()), rom.size()));
    return path.string();
}

// allDiffKinds() is called twice, so both calls have to give iterators into the same sequence.
const std::set<DiffKind> kEveryKind(allDiffKinds().begin(), allDiffKinds().end());

TEST(ImageDiff, AnImageAgainstItselfPrintsNothingAndExitsZero) {
    test::TempDir dir;
    const std::string image = writeDemoImage(dir);
    const test::BatchRun diff = test::runZelm({"diff", image, image});
    EXPECT_EQ(diff.status, 0) << diff.errors;
    EXPECT_EQ(diff.out, "");
    EXPECT_EQ(diff.errors, "");
}

TEST(ImageDiff, ARefusedImageIsNamed) {
    test::TempDir dir;
    const std::string image = writeDemoImage(dir);
    const std::string damaged = (dir / "damaged.smc").string();
    // The size is that of a full image, so the refusal comes from the contents.
    test::writeFileBytes(dir / "damaged.smc", std::string(4194304, '\xFF'));
    const test::BatchRun diff = test::runZelm({"diff", image, damaged});
    EXPECT_EQ(diff.status, 1);
    EXPECT_TRUE(diff.errors.starts_with(damaged + ": ")) << diff.errors;
}

TEST(ImageDiff, ListsExactlyTheItemsThatChangedAndTheBytesOutsideTheCatalogue) {
    const EditorState before = test::loadedDemoState();
    EditorState after = before;
    BlockCatalogue& catalogue = after.catalogue;
    catalogue.nameBlocks[0x1A3].unpacked = {'A', 'b', 0};
    // XOR with a nonzero value changes the byte whatever it held.
    catalogue.faceBlocks()[130].unpacked[5] ^= 0x11;
    catalogue.paletteBlocks[17].unpacked[2] ^= 0x01;
    catalogue.unitBlocks()[5632].unpacked[0] ^= 0x80;
    // Message 2 takes the codes of message 3.
    catalogue.textBlocks()[2].unpacked = catalogue.textBlocks()[3].unpacked;
    // Two changed bytes a few apart make one stretch; one far away another.
    const std::int32_t outside = 0x20CD80 - 0x40;  // below the event pointers, read by no item
    // These edits touch the image bytes alone, those above the unpacked blocks alone. Items are
    // found in the blocks and ranges in the bytes, so neither edit shows up as the other kind.
    after.rom[outside] ^= 0xFF;
    after.rom[outside + 3] ^= 0xFF;
    after.rom[outside + 100] ^= 0xFF;

    const ImageDifference difference = compareImages(before, after);
    // Decoded text is CP932 and the difference holds UTF-8, hence the conversion. The decoded
    // result is dereferenced at once, so the message must be readable.
    auto message = [&](const EditorState& state, int n) {
        return utf8FromCp932(*decodeMessageText(state.charTables, state.catalogue.textBlocks(), n,
                                                state.catalogue.nameBlocks));
    };
    // The end() - 1 leaves out the closing zero of the unpacked name.
    const std::string oldName =
        utf8FromCp932(std::string(before.catalogue.nameBlocks[0x1A3].unpacked.begin(),
                                  before.catalogue.nameBlocks[0x1A3].unpacked.end() - 1));
    // Kinds come in a fixed order and not in that of the edits: the text item stands second though
    // its block was changed last. Names and texts carry what they read before and after; for
    // graphics and palettes both stay empty.
    const std::vector<ItemDifference> expected = {
        {DiffKind::Names, 0x1A3, oldName, "Ab"},
        {DiffKind::Texts, 2, message(before, 2), message(before, 3)},
        {DiffKind::Faces, 130, {}, {}},
        {DiffKind::Palettes, 17, {}, {}},
        {DiffKind::Units, 5632, {}, {}},
    };
    EXPECT_EQ(difference.items, expected);
    // A range holds its start, the position after its last byte and the number of changed bytes.
    // The two equal bytes between the first two edits lie inside the range but are not counted,
    // which gives 2 of 4.
    const std::vector<ByteRange> ranges = {{outside, outside + 4, 2}, {outside + 100, outside + 101, 1}};
    EXPECT_EQ(difference.byteRanges, ranges);
    EXPECT_TRUE(difference.differsIn({DiffKind::Faces}, false));
    // Byte ranges count as a difference if the second argument is true.
    EXPECT_FALSE(difference.differsIn({DiffKind::Bytes}, false));
    EXPECT_TRUE(difference.differsIn({DiffKind::Bytes}, true));

    // The report shows the last byte of a range, not the position after it: 0x20CD40 + 4 - 1 is
    // 0x20CD43. Kinds not asked for are missing from the summary too.
    const std::string report = formatImageDifference(difference, {DiffKind::Names, DiffKind::Faces, DiffKind::Bytes});
    EXPECT_EQ(report, "names [F1 A3]: " + oldName + " -> Ab\n" +
                          "faces 82 (130)\n"
                          "bytes 0x20CD40-0x20CD43 (2 of 4 bytes differ)\n"
                          "bytes 0x20CDA4-0x20CDA4 (1 of 1 bytes differ)\n"
                          "differ: 1 names, 1 faces, 2 byte ranges (3 bytes differ)\n");
    EXPECT_EQ(formatImageDifference(difference, {DiffKind::Names}).rfind("names [F1 A3]: ", 0), 0U);
    // With no difference even the summary line is left out.
    EXPECT_EQ(formatImageDifference(ImageDifference{}, kEveryKind), "");
}

TEST(ImageDiff, NumbersFacesPalettesAndUnitGraphicsAsTheirFilesDo) {
    ImageDifference difference;
    difference.items = {{DiffKind::Faces, 0x9C, {}, {}}, {DiffKind::Palettes, 0x4E7, {}, {}},
                        {DiffKind::Units, 0x170B, {}, {}}};
    EXPECT_EQ(formatImageDifference(difference, {DiffKind::Faces, DiffKind::Palettes, DiffKind::Units}),
              "faces 9C (156)\n"
              "palettes 4E7 (1255)\n"
              "units 170B (5899)\n"
              "differ: 1 faces, 1 palettes, 1 unit graphics\n");
}

TEST(ImageDiff, AMessageThatReadsTheSameAtOtherCodesShowsTheCodes) {
    EditorState before = test::loadedDemoState();
    // The character of table code 01 10 stands again in the added characters,
    // at 08 00: a message may hold either code and read the same.
    for (int k = 0; k < 2; ++k) before.charTables.slots[8][k] = before.charTables.slots[1][2 * 0x10 + k];
    // Copied after the table change, so both states decode with one table and differ in message
    // 2's codes alone.
    EditorState after = before;
    std::vector<std::uint8_t> codes = before.catalogue.textBlocks()[3].unpacked;
    codes.insert(codes.begin(), {0x01, 0x10});
    before.catalogue.textBlocks()[2].unpacked = codes;
    // Replacing the first two bytes leaves the rest equal, so the report has to stop after those
    // two codes.
    codes[0] = 0x08;
    codes[1] = 0x00;
    after.catalogue.textBlocks()[2].unpacked = codes;

    const ImageDifference difference = compareImages(before, after);
    ASSERT_EQ(difference.items.size(), 1u);
    const ItemDifference& item = difference.items[0];
    EXPECT_EQ(item.before, item.after);
    EXPECT_EQ(item.codesFrom, 0);
    EXPECT_EQ(item.codesBefore, "01 10");
    EXPECT_EQ(item.codesAfter, "08 00");
    const std::string report = formatImageDifference(difference, {DiffKind::Texts});
    EXPECT_NE(report.find("\n  - codes from byte 0 (0x0): 01 10\n  + codes from byte 0 (0x0): 08 00\n"),
              std::string::npos)
        << report;
}

TEST(ImageDiff, ASaveWithTwoEditedNamesDiffersInThoseNamesAlone) {
    test::TempDir dir;
    const std::string image = writeDemoImage(dir);
    const std::string names = (dir / "names.txt").string();
    ASSERT_EQ(test::runZelm({"run", image, "--export", "names", names}).status, 0);
    // Edit two lines as a translator would: the text after the prefix.
    std::string list = test::fileBytes(pathFromUtf8(names));
    std::vector<std::size_t> lineStarts = {0};
    for (std::size_t at = list.find("\r\n"); at != std::string::npos; at = list.find("\r\n", at + 2)) {
        lineStarts.push_back(at + 2);
    }
    for (int line : {300, 7}) {  // the later line first, so that the starts stay true
        // The prefix is eight bytes: the seven of a label such as [F1 2C] and one more. Replacing
        // up to the next CR LF keeps the line end, without which two names would run together.
        const std::size_t start = lineStarts[static_cast<std::size_t>(line)] + 8;
        list.replace(start, list.find("\r\n", start) - start, test::sjis(line == 7 ? "アイウ" : "かきく"));
    }
    test::writeFileBytes(pathFromUtf8(names), list);
    const std::string saved = (dir / "saved.smc").string();
    const test::BatchRun import = test::runZelm({"run", image, "--import", "names", names, "--save", saved});
    ASSERT_EQ(import.status, 0) << import.errors;

    const test::BatchRun diff = test::runZelm({"diff", image, saved, "--kind", "names,texts,faces,palettes,units"});
    EXPECT_EQ(diff.status, 1) << diff.errors;
    std::istringstream lines(diff.out);
    std::vector<std::string> shown;
    for (std::string line; std::getline(lines, line);) shown.push_back(line);
    ASSERT_EQ(shown.size(), 3U) << diff.out;
    EXPECT_EQ(shown[0].rfind("names [F0 07]: ", 0), 0U);
    EXPECT_NE(shown[0].find(" -> アイウ"), std::string::npos);
    EXPECT_EQ(shown[1].rfind("names [F1 2C]: ", 0), 0U);
    EXPECT_NE(shown[1].find(" -> かきく"), std::string::npos);
    EXPECT_EQ(shown[2], "differ: 2 names, 0 messages, 0 faces, 0 palettes, 0 unit graphics");

    // A save re-lays the image: bytes outside the catalogue change (layout,
    // header), which the full report lists without changing the status.
    const test::BatchRun unedited = test::runZelm({"run", image, "--save", saved});
    ASSERT_EQ(unedited.status, 0);
    const test::BatchRun full = test::runZelm({"diff", image, saved});
    EXPECT_EQ(full.status, 0) << full.out;
    EXPECT_NE(full.out.find("differ: 0 names, 0 messages, 0 faces, 0 palettes, 0 unit graphics, "),
              std::string::npos)
        << full.out;
    // Asking for bytes by name makes the same ranges count, so the status turns to 1.
    EXPECT_EQ(test::runZelm({"diff", image, saved, "--kind", "bytes"}).status, 1);
}

TEST(ImageDiff, UsageErrorsAndUnreadableImages) {
    test::TempDir dir;
    const std::string image = writeDemoImage(dir);
    EXPECT_EQ(test::runZelm({"diff", image}).status, 2);
    EXPECT_EQ(test::runZelm({"diff", image, image, "--kind", "glyphs"}).status, 2);
    const test::BatchRun missing = test::runZelm({"diff", image, (dir / "missing.smc").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("missing.smc"), std::string::npos) << missing.errors;
    EXPECT_EQ(missing.out, "");
}

}  // namespace
}  // namespace zelm
