/*
 * Writes face, unit and face bitmap graphics as PNG pictures and reads face and unit pictures back
 * into the catalogue. Each command first asks whether PNG is available. An import then reads its
 * pictures, compares them with the records, packs the ones that differ into a StateChanges and
 * commits them all at the end. A failure on the way returns before the commit, so no record has
 * been replaced by then.
 */
#include "commands/png_commands.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "catalogue/state_changes.h"
#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/run_ref.h"
#include "graphics/face_bitmap.h"
#include "graphics/png_graphics.h"
#include "graphics/repack_failure.h"
#include "platform/file_path.h"

namespace zelm {
namespace {

// Success where this build handles PNG, else the refusal of the PNG form of
// the chosen file: what every PNG command checks before anything else.
Status pngFormAvailable(const std::filesystem::path& path) {
    if (pngSupported()) return Status::success();
    return Failure{Message(MessageId::PngNotBuilt, fileNameText(utf8FromPath(path.filename())))};
}

// Tests by opening, so a file that is there but cannot be opened counts as missing.
bool fileExists(FileAccess& files, const std::filesystem::path& path) { return files.openForReading(path).ok(); }

// The face pictures are NAME00.png to NAME9C.png; the batch names NAME.png,
// an open dialog one of the pictures themselves. Either way the set is named
// by the title whose first picture exists.
std::filesystem::path facePictureSet(FileAccess& files, const std::filesystem::path& path) {
    // The path is tried as a set name first, so a title that itself ends in two hex digits still
    // finds its own pictures.
    if (fileExists(files, companionFile(path, facePngSuffix(0)))) return path;
    const std::string title = utf8FromPath(path.stem());
    // With FACE3A.png chosen and no FACE3A00.png there, the digits "3A" are cut and FACE.png is
    // taken if FACE00.png exists. The title must be longer than two characters so that a name
    // remains after the cut. The casts matter because isxdigit takes no negative values, which
    // bytes of UTF-8 text can be where char is signed.
    if (title.size() > 2 && std::isxdigit(static_cast<unsigned char>(title[title.size() - 1])) &&
        std::isxdigit(static_cast<unsigned char>(title[title.size() - 2]))) {
        const std::filesystem::path set =
            path.parent_path() / pathFromUtf8(title.substr(0, title.size() - 2) + utf8FromPath(path.extension()));
        if (fileExists(files, companionFile(set, facePngSuffix(0)))) return set;
    }
    // No set was found; the caller goes on with the chosen name and meets the failure when it
    // reads the first picture.
    return path;
}

// Width and height are what the caller requires of the picture and go to the PNG reader. The bare
// file name, not the whole path, is used in failures.
Result<PngPicture> readPicture(FileAccess& files, const std::filesystem::path& path, int width, int height) {
    const std::string name = utf8FromPath(path.filename());
    const auto bytes = readWholeFile(files, path);
    if (!bytes) return withFileName(bytes.failure(), fileNameText(name));
    return readPng(*bytes, name, width, height);
}

// `block` with `bytes` unpacked and packed anew, or the codec's refusal.
Result<RomBlock> repackedRunRef(EditorState& state, const RomBlock& block, std::vector<std::uint8_t> bytes,
                                std::int32_t dictionaryBase, MessageId what, int item) {
    // The work is done on a copy, so `block` keeps its contents when the codec refuses. The old
    // packed bytes are cleared because they belong to the former contents.
    RomBlock candidate = block;
    candidate.unpacked = std::move(bytes);
    candidate.packed.clear();
    const CodecError error =
        packRunRef(state.rom, candidate, dictionaryBase, candidate.unpackedSize(), &state.matchIndex);
    if (error != CodecError::None) return Failure{repackFailureMessage(what, item, error)};
    return candidate;
}

// A palette record with the colours read back: a record longer than its 15
// colours keeps what follows them, and a colour that comes back equal keeps
// its bit 15.
std::vector<std::uint8_t> paletteWithColours(const RomBlock& palette, const std::vector<std::uint8_t>& colours) {
    std::vector<std::uint8_t> bytes = palette.unpacked;
    // A record shorter than the colours is filled up with zeros, so every index in the loop below
    // exists.
    if (bytes.size() < colours.size()) bytes.resize(colours.size(), 0);
    for (int k = 0; k < kColoursPerPalette; ++k) {
        const std::uint16_t colour = snesColourAt(colours, k);
        // A stored 0x9234 and a read 0x1234 are equal under the mask, so the record keeps 0x9234
        // with its bit 15. A colour that differs is overwritten with the value read.
        if ((snesColourAt(bytes, k) & 0x7FFF) != colour) putSnesColour(bytes, k, colour);
    }
    return bytes;
}

}  // namespace

bool isPngPath(const std::filesystem::path& path) {
    std::string extension = utf8FromPath(path.extension());
    // The extension includes its dot, so "A.PNG" gives ".png". The lambda takes unsigned char
    // because tolower, like isxdigit, takes no negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

OperationResult exportFacePngs(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (Status available = pngFormAvailable(path); !available) return available.failure();
    const auto faces = state.catalogue.faceBlocks();
    // All pictures are encoded before the first file is written, and the set then goes out in one
    // call. Both loops run over the same indices, so output i pairs the name of face i with its
    // picture.
    std::vector<std::vector<std::uint8_t>> pictures;
    pictures.reserve(kFaceCount);
    for (int i = 0; i < kFaceCount; ++i) {
        pictures.push_back(indexedPngFile(facePngImage(state.rom, faces, state.catalogue.paletteBlocks, i)));
    }
    std::vector<WholeFile> outputs;
    for (int i = 0; i < kFaceCount; ++i) {
        outputs.push_back({companionFile(path, facePngSuffix(i)), pictures[static_cast<std::size_t>(i)]});
    }
    return wroteFiles(writeWholeFiles(files, outputs), outputs);
}

OperationResult importFacePngs(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (Status available = pngFormAvailable(path); !available) return available.failure();
    const std::filesystem::path set = facePictureSet(files, path);
    auto& palettes = state.catalogue.paletteBlocks;
    std::vector<FaceFromPicture> read;
    read.reserve(kFaceCount);
    // This pass only reads and checks. The first picture that is missing or does not fit ends the
    // import, with nothing gathered for a commit yet.
    for (int i = 0; i < kFaceCount; ++i) {
        const auto picturePath = companionFile(set, facePngSuffix(i));
        auto picture = readPicture(files, picturePath, kFaceWidth, kFaceHeight);
        if (!picture) return picture.failure();
        auto face = faceFromPicture(state.rom, state.catalogue.faceBlocks(), palettes, *picture, i,
                                    utf8FromPath(picturePath.filename()));
        if (!face) return face.failure();
        read.push_back(std::move(*face));
    }

    // Every changed record is packed before any is replaced, so a refusal of
    // the codec leaves the catalogue as it was. Unchanged records keep their
    // packed bytes.
    const auto faces = state.catalogue.faceBlocks();
    StateChanges changes;
    for (int i = 0; i < kFaceCount; ++i) {
        FaceFromPicture& from = read[static_cast<std::size_t>(i)];
        RomBlock& face = faces[static_cast<std::size_t>(i)];
        // The comparison has to come before the call, which moves the tiles out of `from`.
        if (from.tiles != face.unpacked) {
            auto packed = repackedRunRef(state, face, std::move(from.tiles), kFaceDictionaryBase, MessageId::WhatFaceGraphic, i);
            if (!packed) return packed.failure();
            changes.replaceRecord(face, std::move(*packed));
        }
        // A picture may bring no palettes; the palette records of that face then stay as they are.
        if (!from.palettes) continue;
        for (int r = 0; r < kPalettesPerFace; ++r) {
            // Palettes lie face after face in one list. If there were two to a face, face 3 would
            // own records 6 and 7.
            const int j = kPalettesPerFace * i + r;
            RomBlock& palette = palettes[static_cast<std::size_t>(j)];
            std::vector<std::uint8_t> bytes = paletteWithColours(palette, (*from.palettes)[static_cast<std::size_t>(r)]);
            // Since equal colours keep their bit 15, a picture with unchanged colours gives the
            // very same bytes and is skipped here.
            if (bytes == palette.unpacked) continue;
            auto packed = repackedRunRef(state, palette, std::move(bytes), kPaletteDictionaryBase, MessageId::WhatPalette, j);
            if (!packed) return packed.failure();
            changes.replaceRecord(palette, std::move(*packed));
        }
    }
    // With no record changed this commits an empty set, which still counts as success.
    return commitOutcome(state, std::move(changes));
}

OperationResult exportUnitSheet(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (Status available = pngFormAvailable(path); !available) return available.failure();
    const auto file = indexedPngFile(unitSheetImage(state.rom, state.catalogue.unitBlocks()));
    return wroteFiles(writeWholeFile(files, path, file), {path});
}

OperationResult importUnitSheet(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (Status available = pngFormAvailable(path); !available) return available.failure();
    auto picture = readPicture(files, path, kUnitSheetWidth, kUnitSheetHeight);
    if (!picture) return picture.failure();
    // The whole sheet is cut into one tile array per unit before any of them is packed, so a
    // refused sheet ends the import here.
    auto graphics = unitGraphicsFromSheet(state.rom, state.catalogue.unitBlocks(), *picture, utf8FromPath(path.filename()));
    if (!graphics) return graphics.failure();

    const auto units = state.catalogue.unitBlocks();
    StateChanges changes;
    // The loop stops at the shorter of the two lists, so neither is indexed past its end.
    for (std::size_t k = 0; k < units.size() && k < graphics->size(); ++k) {
        std::vector<std::uint8_t>& tiles = (*graphics)[k];
        if (tiles == units[k].unpacked) continue;
        // Units are packed by the flag group codec, so repackedRunRef does not serve here; the
        // pattern of copy, clear and pack is the same.
        RomBlock candidate = units[k];
        candidate.unpacked = std::move(tiles);
        candidate.packed.clear();
        const CodecError error = packFlagGroup(state.rom, candidate, kUnitDictionaryBase, kUnitBytes, kUnitLengthBits,
                                               false, &state.matchIndex);
        if (error != CodecError::None) {
            return Failure{repackFailureMessage(MessageId::WhatUnitGraphic, static_cast<int>(k), error)};
        }
        // Only noted here: the record itself is replaced by the commit after the loop, so a later
        // unit that is refused undoes nothing.
        changes.replaceRecord(units[k], std::move(candidate));
    }
    return commitOutcome(state, std::move(changes));
}

OperationResult exportFaceSheetPng(EditorState& state, FileAccess& files, const std::filesystem::path& path) {
    if (Status available = pngFormAvailable(path); !available) return available.failure();
    const auto sheet = faceSheetPixels(state.catalogue.faceBlocks(), state.catalogue.paletteBlocks);
    // This sheet is written as RGB, where the face and unit pictures above are indexed, and no
    // command here reads it back.
    return wroteFiles(writeWholeFile(files, path, rgbPngFile(kFaceBitmapWidth, kFaceBitmapHeight, sheet)), {path});
}

}  // namespace zelm
