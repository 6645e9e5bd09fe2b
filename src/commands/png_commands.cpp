#include "commands/png_commands.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "base/messages.h"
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
Status pngFormAvailable(const ChosenFile& chosen) {
    if (pngSupported()) return Status::success();
    return Failure{Message(MessageId::PngNotBuilt, fileNameText(chosen.name))};
}

bool fileExists(Platform& platform, const std::filesystem::path& path) { return platform.openForReading(path).ok(); }

// The face pictures are NAME00.png to NAME9C.png; the batch names NAME.png,
// an open dialog one of the pictures themselves. Either way the set is named
// by the title whose first picture exists.
ChosenFile facePictureSet(Platform& platform, const ChosenFile& chosen) {
    if (fileExists(platform, companionFile(chosen, facePngSuffix(0)))) return chosen;
    const std::string& title = chosen.title;
    if (title.size() > 2 && std::isxdigit(static_cast<unsigned char>(title[title.size() - 1])) &&
        std::isxdigit(static_cast<unsigned char>(title[title.size() - 2]))) {
        ChosenFile set = chosen;
        set.title = title.substr(0, title.size() - 2);
        if (fileExists(platform, companionFile(set, facePngSuffix(0)))) return set;
    }
    return chosen;
}

Result<PngPicture> readPicture(Platform& platform, const std::filesystem::path& path, int width, int height) {
    const std::string name = utf8FromPath(path.filename());
    const auto bytes = readWholeFile(platform, path);
    if (!bytes) return Failure{fileErrorMessage(bytes.error(), name)};
    return readPng(*bytes, name, width, height);
}

// `block` with `bytes` unpacked and packed anew, or the codec's refusal.
Result<RomBlock> repackedRunRef(EditorState& state, const RomBlock& block, std::vector<std::uint8_t> bytes,
                                std::int32_t dictionaryBase, MessageId what, int item) {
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
    if (bytes.size() < colours.size()) bytes.resize(colours.size(), 0);
    for (int k = 0; k < kColoursPerPalette; ++k) {
        const std::uint16_t colour = snesColourAt(colours, k);
        if ((snesColourAt(bytes, k) & 0x7FFF) != colour) putSnesColour(bytes, k, colour);
    }
    return bytes;
}

}  // namespace

bool isPngChoice(const ChosenFile& chosen) {
    std::string extension = utf8FromPath(chosen.fullPath.extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

Status exportFacePngs(EditorState& state, Platform& platform, const ChosenFile& chosen) {
    if (Status available = pngFormAvailable(chosen); !available) return available;
    const auto faces = state.catalogue.faceBlocks();
    std::vector<std::vector<std::uint8_t>> pictures;
    pictures.reserve(kFaceCount);
    for (int i = 0; i < kFaceCount; ++i) {
        pictures.push_back(indexedPngFile(facePngImage(state.rom, faces, state.catalogue.paletteBlocks, i)));
    }
    std::vector<WholeFile> files;
    for (int i = 0; i < kFaceCount; ++i) {
        files.push_back({companionFile(chosen, facePngSuffix(i)), pictures[static_cast<std::size_t>(i)]});
    }
    return writeWholeFiles(platform, files);
}

Status importFacePngs(EditorState& state, Platform& platform, const ChosenFile& chosen) {
    if (Status available = pngFormAvailable(chosen); !available) return available;
    const ChosenFile set = facePictureSet(platform, chosen);
    auto& palettes = state.catalogue.paletteBlocks;
    std::vector<FaceFromPicture> read;
    read.reserve(kFaceCount);
    for (int i = 0; i < kFaceCount; ++i) {
        const auto path = companionFile(set, facePngSuffix(i));
        auto picture = readPicture(platform, path, kFaceWidth, kFaceHeight);
        if (!picture) return picture.status();
        auto face = faceFromPicture(state.rom, state.catalogue.faceBlocks(), palettes, *picture, i,
                                    utf8FromPath(path.filename()));
        if (!face) return face.status();
        read.push_back(std::move(*face));
    }

    // Every changed record is packed before any is replaced, so a refusal of
    // the codec leaves the catalogue as it was. Unchanged records keep their
    // packed bytes.
    const auto faces = state.catalogue.faceBlocks();
    std::vector<std::pair<RomBlock*, RomBlock>> replacements;
    for (int i = 0; i < kFaceCount; ++i) {
        FaceFromPicture& from = read[static_cast<std::size_t>(i)];
        RomBlock& face = faces[static_cast<std::size_t>(i)];
        if (from.tiles != face.unpacked) {
            auto packed = repackedRunRef(state, face, std::move(from.tiles), kFaceDictionaryBase, MessageId::WhatFaceGraphic, i);
            if (!packed) return packed.status();
            replacements.emplace_back(&face, std::move(*packed));
        }
        if (!from.palettes) continue;
        for (int r = 0; r < kPalettesPerFace; ++r) {
            const int j = kPalettesPerFace * i + r;
            RomBlock& palette = palettes[static_cast<std::size_t>(j)];
            std::vector<std::uint8_t> bytes = paletteWithColours(palette, (*from.palettes)[static_cast<std::size_t>(r)]);
            if (bytes == palette.unpacked) continue;
            auto packed = repackedRunRef(state, palette, std::move(bytes), kPaletteDictionaryBase, MessageId::WhatPalette, j);
            if (!packed) return packed.status();
            replacements.emplace_back(&palette, std::move(*packed));
        }
    }
    for (auto& [record, replacement] : replacements) *record = std::move(replacement);
    return Status::success();
}

Status exportUnitSheet(EditorState& state, Platform& platform, const ChosenFile& chosen) {
    if (Status available = pngFormAvailable(chosen); !available) return available;
    const auto file = indexedPngFile(unitSheetImage(state.rom, state.catalogue.unitBlocks()));
    return writeWholeFile(platform, chosen.fullPath, file);
}

Status importUnitSheet(EditorState& state, Platform& platform, const ChosenFile& chosen) {
    if (Status available = pngFormAvailable(chosen); !available) return available;
    auto picture = readPicture(platform, chosen.fullPath, kUnitSheetWidth, kUnitSheetHeight);
    if (!picture) return picture.status();
    auto graphics = unitGraphicsFromSheet(state.rom, state.catalogue.unitBlocks(), *picture, chosen.name);
    if (!graphics) return graphics.status();

    const auto units = state.catalogue.unitBlocks();
    std::vector<std::pair<std::size_t, RomBlock>> replacements;
    for (std::size_t k = 0; k < units.size() && k < graphics->size(); ++k) {
        std::vector<std::uint8_t>& tiles = (*graphics)[k];
        if (tiles == units[k].unpacked) continue;
        RomBlock candidate = units[k];
        candidate.unpacked = std::move(tiles);
        candidate.packed.clear();
        const CodecError error = packFlagGroup(state.rom, candidate, kUnitDictionaryBase, kUnitBytes, kUnitLengthBits,
                                               false, &state.matchIndex);
        if (error != CodecError::None) {
            return Failure{repackFailureMessage(MessageId::WhatUnitGraphic, static_cast<int>(k), error)};
        }
        replacements.emplace_back(k, std::move(candidate));
    }
    for (auto& [k, replacement] : replacements) units[k] = std::move(replacement);
    return Status::success();
}

Status exportFaceSheetPng(EditorState& state, Platform& platform, const ChosenFile& chosen) {
    if (Status available = pngFormAvailable(chosen); !available) return available;
    const auto sheet = faceSheetPixels(state.catalogue.faceBlocks(), state.catalogue.paletteBlocks);
    return writeWholeFile(platform, chosen.fullPath, rgbPngFile(kFaceBitmapWidth, kFaceBitmapHeight, sheet));
}

}  // namespace zelm
