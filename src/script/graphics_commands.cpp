// "Sクラスキャラグラ" and "アイテムグラ": the parts of one tile sheet scattered
// over faces, palettes, unit graphics and uncompressed areas of the image.

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/run_ref.h"
#include "graphics/face_graphics.h"
#include "graphics/palette_file.h"
#include "graphics/repack_failure.h"
#include "graphics/snes_colour.h"
#include "graphics/unit_graphics.h"
#include "catalogue/dictionary_guard.h"
#include "script/script_commands.h"
#include "script/script_messages.h"

namespace zelm {
namespace {

constexpr std::size_t kSheetBytes = 16384;  // 32 rows of 512 bytes: 16 tiles a row, 128 x 256 pixels
constexpr std::size_t kRowBytes = 512;
constexpr std::size_t kChunkBytes = 128;  // a quarter row; one unit graphic
constexpr std::int64_t kLeftOut = 0xFF;   // a number that leaves its target out

using Bytes = std::vector<std::uint8_t>;

// Owns the sheet's bytes and hands out views into them, so the sheet must outlive the spans taken
// from it. The bytes have to reach as far as the highest row or chunk asked for, because subspan
// does not check its range.
class TileSheet {
public:
    explicit TileSheet(Bytes bytes) : bytes_(std::move(bytes)) {}
    // A caller that gives `from` has to give `count` as well: the default of 512 counts from there
    // and would run into the next row.
    std::span<const std::uint8_t> row(std::size_t r, std::size_t from = 0, std::size_t count = kRowBytes) const {
        return std::span(bytes_).subspan(kRowBytes * r + from, count);
    }
    // Chunks are numbered across the rows, four to a row: chunk 67 is the last quarter of row 16,
    // bytes 384 to 511 of that row.
    std::span<const std::uint8_t> chunk(std::size_t c) const {
        return std::span(bytes_).subspan(kChunkBytes * c, kChunkBytes);
    }

private:
    Bytes bytes_;
};

void append(Bytes& out, std::span<const std::uint8_t> part) { out.insert(out.end(), part.begin(), part.end()); }

// The changes of one entry, made in order and undone together when a later
// one fails, so that an entry is carried out whole or not at all.
class EntryChanges {
public:
    explicit EntryChanges(EditorState& state) : state_(state) {}

    // Saves the bytes about to be covered, then writes. The offset is not tested here; the range
    // checks have to accept it beforehand.
    void putRom(std::int32_t offset, std::span<const std::uint8_t> bytes) {
        romUndo_.push_back({offset, Bytes(state_.rom.data() + offset, state_.rom.data() + offset + bytes.size())});
        std::copy(bytes.begin(), bytes.end(), state_.rom.data() + offset);
    }
    Status putFace(int face, Bytes bytes) {
        return put(state_.catalogue.faceBlocks()[face], std::move(bytes), MessageId::WhatFaceGraphic, face, [&](RomBlock& b) {
            return packRunRef(state_.rom, b, kFaceDictionaryBase, b.unpackedSize(), &state_.matchIndex);
        });
    }
    Status putPalette(int palette, Bytes bytes) {
        RomBlock& record = state_.catalogue.paletteBlocks[static_cast<std::size_t>(palette)];
        return put(record, std::move(bytes), MessageId::WhatPalette, palette, [&](RomBlock& b) {
            return packRunRef(state_.rom, b, kPaletteDictionaryBase, b.unpackedSize(), &state_.matchIndex);
        });
    }
    // The unit-graphic pack: flag groups, no size header, the same as the unit graphics import.
    Status putUnit(std::int64_t unit, std::span<const std::uint8_t> bytes) {
        // The narrowing loses nothing because the range checks have already held the record number
        // below kUnitCount.
        const int index = static_cast<int>(unit);
        Bytes unpacked(bytes.begin(), bytes.end());
        return put(state_.catalogue.unitBlocks()[index], std::move(unpacked), MessageId::WhatUnitGraphic, index,
                   [&](RomBlock& b) {
                       return packFlagGroup(state_.rom, b, kUnitDictionaryBase, b.unpackedSize(), kUnitLengthBits,
                                            false, &state_.matchIndex);
                   });
    }
    // Goes backwards because two numbers of one entry may address the same place. If a record was
    // changed twice, the later undo item holds the state in between and the earlier one the
    // original, which must be put back last.
    void undo() {
        for (auto it = recordUndo_.rbegin(); it != recordUndo_.rend(); ++it) *it->first = std::move(it->second);
        for (auto it = romUndo_.rbegin(); it != romUndo_.rend(); ++it) {
            std::copy(it->second.begin(), it->second.end(), state_.rom.data() + it->first);
        }
        recordUndo_.clear();
        romUndo_.clear();
    }

private:
    // Packs a copy first, so that a refused record stays as it was.
    Status put(RomBlock& record, Bytes unpacked, MessageId what, int index,
               const std::function<CodecError(RomBlock&)>& pack) {
        // The packer works on the candidate alone. The record is touched only after packing has
        // succeeded, so a failure here needs no undo item of its own.
        RomBlock candidate = record;
        candidate.unpacked = std::move(unpacked);
        candidate.packed.clear();
        if (const CodecError error = pack(candidate); error != CodecError::None) {
            return Failure{repackFailureMessage(what, index, error)};
        }
        // The old record is moved into the undo list and is left without its contents until the
        // next line fills it, so nothing that can fail should come between the two.
        recordUndo_.push_back({&record, std::move(record)});
        record = std::move(candidate);
        return Status::success();
    }

    EditorState& state_;
    std::vector<std::pair<std::int32_t, Bytes>> romUndo_;
    // Points straight at the catalogue's records, which must therefore stay where they are in
    // memory until the entry is finished.
    std::vector<std::pair<RomBlock*, RomBlock>> recordUndo_;
};

// Runs `apply` on a fresh set of changes; a failure undoes what it had done.
Status carryOut(EditorState& state, const std::function<Status(EntryChanges&)>& apply) {
    const DictionaryGuard guard(state.rom);
    EntryChanges changes(state);
    // A failing `apply` returns at once and leaves its earlier writes standing; `changes` has them
    // on record for the undo below.
    Status status = apply(changes);
    // Image areas that reach into a dictionary re-pack what was packed against it.
    if (status) status = guard.repackChanged(state);
    // A failure of the re-packing ends here too, so an entry whose own targets all succeeded can
    // still be taken back.
    if (!status) changes.undo();
    return status;
}

// ---- Range checks, all made before an entry changes anything ----

// Refusals name the number as written and the line it stands on.
struct RangeCheck {
    const ScriptRun& run;

    Status records(const ListedNumber& n, std::int64_t first, std::int64_t last, std::int64_t count,
                   const Message& what) const {
        if (first < 0 || last >= count) {
            return Failure{numberOutOfRangeMessage(lineAt(run.script, n.firstDigit), n.written, what), n.firstDigit};
        }
        return Status::success();
    }
    Status rom(const ListedNumber& n, std::int64_t offset, std::int64_t length) const {
        if (!RomImage::contains(offset, length)) {
            return Failure{numberOutOfRangeMessage(lineAt(run.script, n.firstDigit), n.written, romAreaTarget()),
                           n.firstDigit};
        }
        return Status::success();
    }
};

// ---- The S-class character's five targets ----

struct UnitPair {
    int record;
    int chunk;
};
// Third number: unit graphic 8 × N3 + R gets chunk C, in this order.
constexpr std::array<UnitPair, 32> kThirdUnits = {{
    {8, 48},   {10, 52},   {9, 56},    {11, 60},   {12, 49},   {14, 53},   {13, 57},   {15, 61},
    {648, 40}, {650, 44},  {649, 41},  {651, 45},  {652, 42},  {654, 46},  {653, 43},  {655, 47},
    {1288, 1}, {1290, 5},  {1289, 2},  {1291, 6},  {1292, 17}, {1294, 21}, {1293, 18}, {1295, 22},
    {1928, 9}, {1930, 13}, {1929, 10}, {1931, 14}, {1932, 25}, {1934, 29}, {1933, 26}, {1935, 30},
}};
// Position k goes to unit graphic 8 × N4 + 2560 + k. With N4 = 2 and k = 1, unit 2577 gets chunk
// 11, the last quarter of sheet row 2.
constexpr std::array<int, 8> kFourthUnitChunks = {3, 11, 7, 15, 19, 27, 23, 31};
// Position k goes to unit graphic 24 × N5 + 2680 + k. The chunks come from the first three
// quarters of rows 16 to 23; of the last quarters, chunks 67 and 71 belong to the fourth number.
constexpr std::array<int, 24> kFifthUnitChunks = {64, 72, 65, 73, 66, 74, 68, 76, 69, 77, 70, 78,
                                                  80, 88, 81, 89, 82, 90, 84, 92, 85, 93, 86, 94};

// The uncompressed areas of the image that the third and fourth numbers address.
struct ImageArea {
    std::int64_t base;
    std::int64_t stride;  // per unit of the number
    std::int64_t length;
    // Valid for numbers that RangeCheck::rom has accepted. For the first area below, number 2
    // gives 1C6600 + 2 × 600 = 1C7200, all in hexadecimal.
    std::int32_t offsetFor(std::int64_t n) const { return static_cast<std::int32_t>(base + stride * n); }
};
// The first two areas interlock: 400 bytes (hexadecimal) from 1C6600 end where the second area
// begins, and its 200 bytes end where the next number's first area begins. Changing a length or
// stride alone would make neighbouring numbers overlap or leave gaps.
constexpr ImageArea kThirdAreas[3] = {{0x1C6600, 0x600, 1024}, {0x1C6A00, 0x600, 512}, {0x1E2080, 0x80, 128}};
constexpr ImageArea kFourthAreas[2] = {{0x1E0000, 0x80, 128}, {0x1E4000, 0x200, 512}};

// The refusals of an entry's numbers: the first of each number, in order.
class Refusals {
public:
    // The checks of one number, made in turn up to the first that refuses it.
    void check(std::initializer_list<std::function<Status()>> checks) {
        for (const auto& one : checks) {
            if (Status s = one(); !s) {
                faults_.push_back(s.failure());
                return;
            }
        }
    }
    std::vector<Failure> faults() && { return std::move(faults_); }

private:
    std::vector<Failure> faults_;
};

std::vector<Failure> checkSClassNumbers(const RangeCheck& check, const std::vector<ListedNumber>& n) {
    Refusals refusals;
    if (const std::int64_t v = n[0].value; v != kLeftOut) {
        refusals.check({[&] { return check.records(n[0], v, v, kFaceCount, faceTarget()); }});
    }
    if (const std::int64_t v = n[1].value; v != kLeftOut) {
        refusals.check({[&] { return check.records(n[1], 8 * v, 8 * v + 7, kPaletteCount, paletteTarget()); }});
    }
    if (const std::int64_t v = n[2].value; v != kLeftOut) {
        refusals.check({[&] { return check.records(n[2], 8 * v + 8, 8 * v + 1935, kUnitCount, unitTarget()); },
                        [&] { return check.rom(n[2], kThirdAreas[0].base + kThirdAreas[0].stride * v, kThirdAreas[0].length); },
                        [&] { return check.rom(n[2], kThirdAreas[1].base + kThirdAreas[1].stride * v, kThirdAreas[1].length); },
                        [&] { return check.rom(n[2], kThirdAreas[2].base + kThirdAreas[2].stride * v, kThirdAreas[2].length); }});
    }
    if (const std::int64_t v = n[3].value; v != kLeftOut) {
        refusals.check({[&] { return check.records(n[3], 8 * v + 2560, 8 * v + 2567, kUnitCount, unitTarget()); },
                        [&] { return check.records(n[3], 2 * v + 2648, 2 * v + 2649, kUnitCount, unitTarget()); },
                        [&] { return check.rom(n[3], kFourthAreas[0].base + kFourthAreas[0].stride * v, kFourthAreas[0].length); },
                        [&] { return check.rom(n[3], kFourthAreas[1].base + kFourthAreas[1].stride * v, kFourthAreas[1].length); }});
    }
    if (const std::int64_t v = n[4].value; v != kLeftOut) {
        refusals.check({[&] { return check.records(n[4], 24 * v + 2680, 24 * v + 2703, kUnitCount, unitTarget()); }});
    }
    return std::move(refusals).faults();
}

// Writes the five targets in the order of their numbers and stops at the first failure, leaving
// the undo to carryOut. It relies on checkSClassNumbers having accepted the numbers, since it uses
// them as indices and offsets without looking again.
Status applySClassTargets(EntryChanges& changes, const TileSheet& sheet, const Bytes& palette,
                        const std::vector<ListedNumber>& numbers) {
    const std::int64_t face = numbers[0].value, palettes = numbers[1].value, third = numbers[2].value,
                       fourth = numbers[3].value, fifth = numbers[4].value;
    if (face != kLeftOut) {
        // The first chunk of each of rows 0 to 5.
        Bytes bytes;
        // Six pieces of 128 bytes make 768 bytes: four tiles across and six down, a face of 32 x
        // 48 pixels.
        for (std::size_t r = 0; r < 6; ++r) append(bytes, sheet.row(r, 0, kChunkBytes));
        if (Status s = changes.putFace(static_cast<int>(face), std::move(bytes)); !s) return s;
    }
    if (palettes != kLeftOut) {
        for (int k = 0; k < kPalettesPerFace; ++k) {
            Bytes bytes(kPaletteBytes, 0);
            // Starts at 1 because the first of the 16 colours in each 48-byte group is not carried
            // over. Palette k = 1, colour c = 1 is read from byte 51 of the file and becomes
            // colour 0 of the record.
            for (int c = 1; c <= kColoursPerPalette; ++c) {
                const std::size_t at = static_cast<std::size_t>(48 * k + 3 * c);
                putSnesColour(bytes, static_cast<std::size_t>(c - 1),
                              snesColourFromRgb(Rgb{palette[at], palette[at + 1], palette[at + 2]}));
            }
            // The range check covers eight records for each number, so kPalettesPerFace must not
            // grow beyond 8 without it.
            if (Status s = changes.putPalette(static_cast<int>(8 * palettes + k), std::move(bytes)); !s) return s;
        }
    }
    if (third != kLeftOut) {
        Bytes area1, area2;
        // Takes two tiles from row 8, then the two below them from row 9, so that the four tiles
        // of a 16 x 16 figure lie together. Eight figures of 128 bytes fill the area's 1024 bytes.
        for (std::size_t j = 0; j < 8; ++j) {
            append(area1, sheet.row(8, 64 * j, 64));
            append(area1, sheet.row(9, 64 * j, 64));
        }
        for (std::size_t j = 0; j < 4; ++j) {
            append(area2, sheet.row(12, 256 + 64 * j, 64));
            append(area2, sheet.row(13, 256 + 64 * j, 64));
        }
        // These writes come before the unit graphics are packed, so packFlagGroup is handed an
        // image that already holds them. Areas written after something was packed are left to the
        // guard in carryOut.
        changes.putRom(kThirdAreas[0].offsetFor(third), area1);
        changes.putRom(kThirdAreas[1].offsetFor(third), area2);
        changes.putRom(kThirdAreas[2].offsetFor(third), sheet.chunk(24));
        for (const UnitPair& pair : kThirdUnits) {
            if (Status s = changes.putUnit(8 * third + pair.record, sheet.chunk(static_cast<std::size_t>(pair.chunk)));
                !s) {
                return s;
            }
        }
    }
    if (fourth != kLeftOut) {
        Bytes area2;
        // Unlike the areas of the third number, the right halves of these two rows are stored one
        // after the other, without pairing upper and lower tiles.
        append(area2, sheet.row(14, 256, 256));
        append(area2, sheet.row(15, 256, 256));
        changes.putRom(kFourthAreas[0].offsetFor(fourth), sheet.chunk(28));
        changes.putRom(kFourthAreas[1].offsetFor(fourth), area2);
        for (std::size_t k = 0; k < kFourthUnitChunks.size(); ++k) {
            const auto chunk = sheet.chunk(static_cast<std::size_t>(kFourthUnitChunks[k]));
            if (Status s = changes.putUnit(8 * fourth + 2560 + static_cast<std::int64_t>(k), chunk); !s) return s;
        }
        // This pair advances by two records per number where the loop above advances by eight:
        // number 3 fills records 2654 and 2655.
        if (Status s = changes.putUnit(2 * fourth + 2648, sheet.chunk(67)); !s) return s;
        if (Status s = changes.putUnit(2 * fourth + 2649, sheet.chunk(71)); !s) return s;
    }
    if (fifth != kLeftOut) {
        for (std::size_t k = 0; k < kFifthUnitChunks.size(); ++k) {
            const auto chunk = sheet.chunk(static_cast<std::size_t>(kFifthUnitChunks[k]));
            if (Status s = changes.putUnit(24 * fifth + 2680 + static_cast<std::int64_t>(k), chunk); !s) return s;
        }
    }
    return Status::success();
}

// ---- The item's three targets ----

// Groups of four unit graphics hold their second and third in swapped order.
constexpr std::array<int, 4> kQuarterSwap = {0, 2, 1, 3};
// The records the three numbers address: the first's single graphic, the
// second's group of four, the third's strips.
constexpr std::int64_t kItemSingleBase = 5632;
constexpr std::int64_t kItemQuarterBase = 4096;
constexpr std::int64_t kItemStripBase = 3744;
// 4B + FF is 14A. The third number is shifted by 4B before use, so its value for leaving out is
// shifted as well, and a plain FF is an ordinary number: w = 180, with 5184 as its first record.
constexpr std::int64_t kItemStripsOff = 0x4B + 0xFF;  // the third number 14A: w = 0xFF leaves the strips out

// The result is negative for numbers below 4B: 0 gives -75, and the first record is then 3744 -
// 600 = 3144. What is checked is the record, not w.
std::int64_t stripWidthIndex(std::int64_t third) { return third - 0x4B; }

// Strip i (0 to 15) of rows 0 to 7, bytes 192 to 447, and the unit graphic it goes to.
std::int64_t stripRecord(std::int64_t w, int i) {
    // Strip 5 is the second of its group of four, so the swap makes s = 2 and its record is 3744 +
    // 8w + 4 + 2. Strip 13 has the same place in the lower half, 32 records further on.
    const int s = kQuarterSwap[static_cast<std::size_t>(i % 4)];
    // The lower strips (8 to 15) go 32 records after the upper ones.
    if (i < 8) return kItemStripBase + 8 * w + 4 * (i / 4) + s;
    return kItemStripBase + 8 * w + 32 + 4 * ((i / 4) % 2) + s;
}
// Must number the strips as stripRecord does, since the two are paired by i. Strip 5 is row 1 from
// byte 320, and strip 13 is row 5 from byte 320.
std::span<const std::uint8_t> strip(const TileSheet& sheet, int i) {
    return sheet.row(static_cast<std::size_t>(i % 4 + 4 * (i / 8)), static_cast<std::size_t>(192 + 128 * ((i / 4) % 2)),
                     kChunkBytes);
}

std::vector<Failure> checkItemNumbers(const RangeCheck& check, const std::vector<ListedNumber>& n) {
    Refusals refusals;
    if (const std::int64_t v = n[0].value; v != kLeftOut) {
        refusals.check({[&] { return check.records(n[0], kItemSingleBase + v, kItemSingleBase + v, kUnitCount, unitTarget()); }});
    }
    if (const std::int64_t v = n[1].value; v != kLeftOut) {
        const std::int64_t group = kItemQuarterBase + 4 * v;
        refusals.check({[&] { return check.records(n[1], group, group + 3, kUnitCount, unitTarget()); }});
    }
    if (n[2].value != kItemStripsOff) {
        const std::int64_t w = stripWidthIndex(n[2].value);
        refusals.check({[&] { return check.records(n[2], stripRecord(w, 0), stripRecord(w, 15), kUnitCount, unitTarget()); }});
    }
    return std::move(refusals).faults();
}

Status applyItemTargets(EntryChanges& changes, const TileSheet& sheet, const std::vector<ListedNumber>& numbers) {
    if (const std::int64_t first = numbers[0].value; first != kLeftOut) {
        // The single graphic is 16 x 16 pixels: two tiles from row 0 and the two below them from
        // row 1. Its 128 bytes therefore do not lie in one piece of the sheet, as those of the
        // other two targets do.
        Bytes bytes;
        append(bytes, sheet.row(0, 0, 64));
        append(bytes, sheet.row(1, 0, 64));
        if (Status s = changes.putUnit(kItemSingleBase + first, bytes); !s) return s;
    }
    if (const std::int64_t second = numbers[1].value; second != kLeftOut) {
        for (std::size_t k = 0; k < 4; ++k) {
            // Row 1 goes to the third record of the group and row 2 to the second. With a second
            // number of 3, row 1 lands in record 4096 + 12 + 2 = 4110.
            const std::int64_t record = kItemQuarterBase + 4 * second + kQuarterSwap[k];
            if (Status s = changes.putUnit(record, sheet.row(k, 64, 128)); !s) return s;
        }
    }
    if (numbers[2].value != kItemStripsOff) {
        const std::int64_t w = stripWidthIndex(numbers[2].value);
        for (int i = 0; i < 16; ++i) {
            if (Status s = changes.putUnit(stripRecord(w, i), strip(sheet, i)); !s) return s;
        }
    }
    return Status::success();
}

// An entry's faults, noted in order; one of them keeps the entry from being
// carried out, and a graphics entry that is not carried out leaves the image
// areas it writes unknown to the commands after it.
struct EntryFaults {
    ScriptRun& run;
    bool any = false;

    void note(Failure fault) {
        any = true;
        run.note(std::move(fault));
    }
    void note(std::vector<Failure> faults) {
        for (Failure& fault : faults) note(std::move(fault));
    }
    std::size_t end(std::size_t resume) {
        if (any) run.imageInDoubt = true;
        return resume;
    }
};

// The tile sheet named after the marker at `p`, or nothing after noting its fault.
std::optional<Bytes> readTileSheet(ScriptRun& run, std::size_t p, EntryFaults& faults) {
    auto name = readFileName(run, p, tileSheetFile());
    if (!name) {
        faults.note(name.failure());
        return std::nullopt;
    }
    auto sheet = readNamedFileOfSize(run, *name, kSheetBytes);
    if (!sheet) {
        faults.note(sheet.failure());
        return std::nullopt;
    }
    return std::move(*sheet);
}

// The entry's numbers, or nothing after noting why they cannot be read.
std::optional<std::vector<ListedNumber>> readNumbers(ScriptRun& run, std::size_t from, int count, std::size_t entry,
                                                     EntryFaults& faults) {
    auto numbers = readNumberList(run, from, count, entry);
    if (!numbers) {
        faults.note(numbers.failure());
        return std::nullopt;
    }
    return std::move(*numbers);
}

// Where the scan goes on after an entry: past its last number as far as it
// was read, else past its last marker.
std::size_t entryEnd(const std::optional<std::vector<ListedNumber>>& numbers, std::size_t lastMarker) {
    return numbers ? numbers->back().firstDigit + 1 : lastMarker + 2;
}

}  // namespace

SectionEnd importSClassGraphics(ScriptRun& run, std::size_t position) {
    const ScriptBytes script = run.script;
    return scanMarkedSection(script, position, '@', [&](std::size_t p) -> std::size_t {
        // Both files and the numbers are read and checked before anything is
        // written, each on its own, so that one run names every fault.
        EntryFaults faults{run};
        auto sheetBytes = readTileSheet(run, p, faults);
        const auto paletteMarker = findMarkerInSection(script, p + 1, '@');
        if (!paletteMarker) {
            faults.note(Failure{fileNameMissingMessage(lineAt(script, p), paletteFile()), p});
            return faults.end(p + 2);
        }
        std::optional<Bytes> palette;
        if (auto paletteName = readFileName(run, *paletteMarker, paletteFile()); !paletteName) {
            faults.note(paletteName.failure());
        } else if (auto read = readNamedFileOfSize(run, *paletteName, kPaletteFileBytes); !read) {
            faults.note(read.failure());
        } else {
            palette = std::move(*read);
        }
        const auto numbers = readNumbers(run, *paletteMarker + 2, 5, p, faults);
        if (numbers) faults.note(checkSClassNumbers(RangeCheck{run}, *numbers));
        const std::size_t end = entryEnd(numbers, *paletteMarker);
        if (faults.any) return faults.end(end);

        const TileSheet sheet(std::move(*sheetBytes));
        if (Status s =
                carryOut(run.state, [&](EntryChanges& c) { return applySClassTargets(c, sheet, *palette, *numbers); });
            !s) {
            faults.note(placedAt(s.failure(), p));
        }
        return faults.end(end);
    });
}

SectionEnd importItemGraphics(ScriptRun& run, std::size_t position) {
    return scanMarkedSection(run.script, position, '@', [&](std::size_t p) -> std::size_t {
        EntryFaults faults{run};
        auto sheetBytes = readTileSheet(run, p, faults);
        const auto numbers = readNumbers(run, p + 2, 3, p, faults);
        if (numbers) faults.note(checkItemNumbers(RangeCheck{run}, *numbers));
        const std::size_t end = entryEnd(numbers, p);
        if (faults.any) return faults.end(end);

        const TileSheet sheet(std::move(*sheetBytes));
        if (Status s = carryOut(run.state, [&](EntryChanges& c) { return applyItemTargets(c, sheet, *numbers); }); !s) {
            faults.note(placedAt(s.failure(), p));
        }
        return faults.end(end);
    });
}

}  // namespace zelm
