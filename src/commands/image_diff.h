#pragma once
// `zelm diff A B`: what two images hold differently, item by item. Names are
// compared by their display texts, messages by their codes, faces, palettes and unit
// graphics by their unpacked bytes, and the rest of the image byte by byte,
// leaving out every byte that the catalogue reads through (its pointer tables
// and the items' streams, in either image): a save re-lays those.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalogue/editor_state.h"
#include "platform/file_access.h"

namespace zelm {

enum class DiffKind { Names, Texts, Faces, Palettes, Units, Bytes };

// Every kind, in the order a difference report lists them.
const std::vector<DiffKind>& allDiffKinds();
// The word of the command line for `kind` ("names", "texts", ...), and back.
std::string diffKindWord(DiffKind kind);
bool diffKindFromWord(const std::string& word, DiffKind& kind);

struct ItemDifference {
    DiffKind kind = DiffKind::Names;
    int number = 0;
    // Names and messages: both display texts (UTF-8); empty for the others.
    std::string before;
    std::string after;
    // A message whose two texts read the same: where its codes start to
    // differ, and both codes from there to where they agree again, as
    // hexadecimal bytes ("08 41"). Empty otherwise.
    int codesFrom = 0;
    std::string codesBefore{};
    std::string codesAfter{};

    bool operator==(const ItemDifference&) const = default;
};

// A stretch of changed bytes: its first and last byte differ, and so do
// `differing` of its bytes; a few equal bytes between changed ones do not
// split a stretch.
struct ByteRange {
    std::int32_t start = 0;
    std::int32_t end = 0;  // exclusive
    std::int32_t differing = 0;

    bool operator==(const ByteRange&) const = default;
};

struct ImageDifference {
    std::vector<ItemDifference> items;  // by kind, then number
    std::vector<ByteRange> byteRanges;  // outside the catalogue, ascending

    // Whether an item of `kinds`, or with `bytesCount` a byte range, differs.
    bool differsIn(const std::set<DiffKind>& kinds, bool bytesCount) const;
};

// Both states hold a loaded catalogue.
ImageDifference compareImages(const EditorState& before, const EditorState& after);

// The report of the differences of `kinds` (UTF-8): an entry per item and
// range, then a one-line total; empty when nothing of `kinds` differs.
std::string formatImageDifference(const ImageDifference& difference, const std::set<DiffKind>& kinds);

// Loads both image files and compares them; the failure of the first that
// cannot be loaded.
Result<ImageDifference> compareImageFiles(FileAccess& files, const std::filesystem::path& before,
                                          const std::filesystem::path& after);

}  // namespace zelm
