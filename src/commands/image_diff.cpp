#include "commands/image_diff.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <span>
#include <sstream>

#include "base/cp932.h"
#include "base/game_layout.h"
#include "base/save_layout.h"
#include "catalogue/catalogue_loader.h"
#include "catalogue/item_kinds.h"
#include "catalogue/rom_file.h"
#include "commands/catalogue_listing.h"
#include "text/message_file.h"
#include "text/name_list.h"
#include "text/text_codec.h"
#include "platform/file_path.h"

namespace zelm {
namespace {

// The kind of difference of a kind of item.
DiffKind diffKindOf(LoadedCategory category) {
    switch (category) {
        case LoadedCategory::Names: return DiffKind::Names;
        case LoadedCategory::Messages: return DiffKind::Texts;
        case LoadedCategory::Faces: return DiffKind::Faces;
        case LoadedCategory::Palettes: return DiffKind::Palettes;
        case LoadedCategory::UnitGraphics: return DiffKind::Units;
    }
    return DiffKind::Bytes;
}

struct KindWords {
    DiffKind kind;
    const char* word;      // on the command line and before each entry
    const char* counted;   // in the total
    int numberDigits = 0;
};

// Every kind of item as the table of kinds gives it, then the byte ranges.
const std::vector<KindWords>& kindWords() {
    static const std::vector<KindWords> words = [] {
        std::vector<KindWords> all;
        for (const ItemKind& kind : itemKinds()) {
            all.push_back({diffKindOf(kind.category), kind.word, kind.counted, kind.numberDigits});
        }
        all.push_back({DiffKind::Bytes, "bytes", "byte ranges"});
        return all;
    }();
    return words;
}

const KindWords& wordsOf(DiffKind kind) {
    const auto& words = kindWords();
    return *std::find_if(words.begin(), words.end(), [kind](const KindWords& entry) { return entry.kind == kind; });
}

// A message's display text as the message file writes it, in UTF-8; a text
// that cannot be shown stands as an empty one, which still differs from any other.
std::string messageText(const EditorState& state, int number) {
    auto text = decodeMessageText(state.charTables, state.catalogue.textBlocks(), number,
                                  state.catalogue.nameBlocks);
    return text ? utf8FromCp932(*text) : std::string();
}

// Items are matched by index, as far as the shorter list goes. Their texts stay empty, since the
// report gives just the number for these kinds.
void compareUnpacked(DiffKind kind, std::span<const RomBlock> before, std::span<const RomBlock> after,
                     std::vector<ItemDifference>& items) {
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i].unpacked != after[i].unpacked) items.push_back({kind, static_cast<int>(i), {}, {}});
    }
}

// Marks the bytes that `state`'s catalogue reads through: pointer tables,
// number tables and every item's stream.
void markCatalogueBytes(const EditorState& state, std::vector<bool>& inCatalogue) {
    // Clamps the stretch to the image, so one that runs past either end marks just the part
    // inside; the 64-bit sum keeps start + length from overflowing.
    auto mark = [&inCatalogue](std::int64_t start, std::int64_t length) {
        const std::int64_t end = std::min<std::int64_t>(start + length, static_cast<std::int64_t>(inCatalogue.size()));
        for (std::int64_t at = std::max<std::int64_t>(start, 0); at < end; ++at) {
            inCatalogue[static_cast<std::size_t>(at)] = true;
        }
    };
    mark(kNamePointerTable, 2 * kNameCount);
    mark(kFacePointerTable, 3 * kFaceNumberCount);
    mark(kUnitPointerTable, 3 * kUnitCount);
    mark(kTextPointerTable, 3 * kTextCount);
    for (int j = 0; j < kFaceCount; ++j) mark(kFaceNumberBytes + kFaceNumberStride * j, 1);
    // The layout is taken from this state's own image; if the two images differ in it, the tables
    // of both end up marked.
    if (paletteLayoutOf(state.rom) == PaletteLayout::Direct) {
        mark(kDirectPaletteTable, 2 * kPaletteCount);
    } else {
        mark(kPaletteNumberBytes, kPaletteCount);
        mark(kSharedPaletteTable, 2 * 256);
    }
    const BlockCatalogue& catalogue = state.catalogue;
    for (const RomBlock& name : catalogue.nameBlocks) mark(name.romOffset, name.packedSize() + 1);  // and its zero
    for (const RomBlock& palette : catalogue.paletteBlocks) mark(palette.romOffset, palette.packedSize());
    for (const RomBlock& item : catalogue.catalogueRun2) mark(item.romOffset, item.packedSize());
}

// Changed bytes at most this far apart are reported as one range.
constexpr std::int32_t kRangeJoinGap = 8;

// The cast matches %X, which takes an unsigned value; 419 becomes 0x0001A3.
std::string hexOffset(std::int32_t offset) { return formatText(std::string("0x%06X"), static_cast<unsigned>(offset)); }

std::string hexBytes(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (const std::uint8_t byte : bytes) {
        if (!out.empty()) out += ' ';
        out += formatText(std::string("%02X"), static_cast<unsigned>(byte));
    }
    return out;
}

// Two messages that read the same but differ in their codes (a character
// that stands at two codes of the tables): the stretch of codes between
// their common start and their common end.
void noteDifferingCodes(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                        ItemDifference& item) {
    std::size_t from = 0;
    while (from < before.size() && from < after.size() && before[from] == after[from]) ++from;
    std::size_t tail = 0;
    while (tail < before.size() - from && tail < after.size() - from &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    item.codesFrom = static_cast<int>(from);
    item.codesBefore = hexBytes(std::span(before).subspan(from, before.size() - from - tail));
    item.codesAfter = hexBytes(std::span(after).subspan(from, after.size() - from - tail));
}

// The number of a face, palette or unit graphic as its files and the game's
// codes write it, in hexadecimal, with the decimal beside it: "82 (130)".
std::string itemNumber(DiffKind kind, int number) {
    const int digits = wordsOf(kind).numberDigits;
    return formatText(std::string("%0*X (%d)"), digits, static_cast<unsigned>(number), number);
}

// "- " and "+ " lines of a display text, one for each of its lines.
void writeTextLines(std::ostringstream& out, const char* mark, const std::string& text) {
    // getline splits at the line feed alone, so the carriage return of a CRLF ending is dropped by
    // hand. An empty text gives no line at all.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out << "  " << mark << ' ' << line << '\n';
    }
}

}  // namespace

const std::vector<DiffKind>& allDiffKinds() {
    static const std::vector<DiffKind> kinds = [] {
        std::vector<DiffKind> all;
        for (const KindWords& words : kindWords()) all.push_back(words.kind);
        return all;
    }();
    return kinds;
}

std::string diffKindWord(DiffKind kind) { return wordsOf(kind).word; }

bool diffKindFromWord(const std::string& word, DiffKind& kind) {
    for (const KindWords& words : kindWords()) {
        if (word == words.word) {
            kind = words.kind;
            return true;
        }
    }
    return false;
}

// Without `bytesCount` the byte ranges are still reported but do not count, so runDiff can print
// ranges and return 0.
bool ImageDifference::differsIn(const std::set<DiffKind>& kinds, bool bytesCount) const {
    if (bytesCount && kinds.count(DiffKind::Bytes) && !byteRanges.empty()) return true;
    return std::any_of(items.begin(), items.end(), [&kinds](const ItemDifference& item) { return kinds.count(item.kind); });
}

ImageDifference compareImages(const EditorState& before, const EditorState& after) {
    ImageDifference difference;
    const BlockCatalogue& a = before.catalogue;
    const BlockCatalogue& b = after.catalogue;
    // A name is compared by its display text, as the name list writes it.
    std::vector<ListedEntry> namesBefore = listNames(before);
    std::vector<ListedEntry> namesAfter = listNames(after);
    for (std::size_t n = 0; n < namesBefore.size() && n < namesAfter.size(); ++n) {
        std::string& was = namesBefore[n].text;
        std::string& is = namesAfter[n].text;
        if (was != is) difference.items.push_back({DiffKind::Names, static_cast<int>(n), std::move(was), std::move(is)});
    }
    // A message is compared by its codes: one that shows a renamed name is unchanged.
    for (int n = 0; n < kTextCount; ++n) {
        const auto at = static_cast<std::size_t>(n);
        const auto& codesBefore = a.textBlocks()[at].unpacked;
        const auto& codesAfter = b.textBlocks()[at].unpacked;
        if (codesBefore == codesAfter) continue;
        ItemDifference item{DiffKind::Texts, n, messageText(before, n), messageText(after, n)};
        if (item.before == item.after) noteDifferingCodes(codesBefore, codesAfter, item);
        difference.items.push_back(std::move(item));
    }
    // The pictures and colours: by their unpacked bytes.
    for (const ItemKind& kind : itemKinds()) {
        if (kind.category == LoadedCategory::Names || kind.category == LoadedCategory::Messages) continue;
        compareUnpacked(diffKindOf(kind.category), recordsOf(a, kind.category), recordsOf(b, kind.category),
                        difference.items);
    }

    std::vector<bool> inCatalogue(kRomSize, false);
    markCatalogueBytes(before, inCatalogue);
    markCatalogueBytes(after, inCatalogue);
    auto differs = [&](std::int32_t at) {
        return !inCatalogue[static_cast<std::size_t>(at)] && before.rom[at] != after.rom[at];
    };
    for (std::int32_t at = 0; at < kRomSize; ++at) {
        if (!differs(at)) continue;
        ByteRange range{at, at + 1, 0};
        // A few equal bytes inside a changed stretch do not split it.
        for (std::int32_t next = at; next < kRomSize && next < range.end + kRangeJoinGap; ++next) {
            if (!differs(next)) continue;
            range.end = next + 1;
            ++range.differing;
        }
        at = range.end;
        difference.byteRanges.push_back(range);
    }
    return difference;
}

std::string formatImageDifference(const ImageDifference& difference, const std::set<DiffKind>& kinds) {
    std::ostringstream out;
    std::vector<std::string> counts;
    for (DiffKind kind : allDiffKinds()) {
        if (!kinds.count(kind)) continue;
        const char* word = wordsOf(kind).word;
        int count = 0;
        if (kind == DiffKind::Bytes) {
            long long bytes = 0;
            for (const ByteRange& range : difference.byteRanges) {
                out << word << ' ' << hexOffset(range.start) << '-' << hexOffset(range.end - 1) << " ("
                    << range.differing << " of " << range.end - range.start << " bytes differ)\n";
                bytes += range.differing;
                ++count;
            }
            counts.push_back(std::to_string(count) + " " + wordsOf(kind).counted + " (" + std::to_string(bytes) +
                             " bytes differ)");
            continue;
        }
        for (const ItemDifference& item : difference.items) {
            if (item.kind != kind) continue;
            ++count;
            if (kind == DiffKind::Names) {
                out << word << ' ' << nameNumberLabel(item.number) << ": " << item.before << " -> " << item.after
                    << '\n';
            } else if (kind == DiffKind::Texts) {
                out << word << ' ' << messageNumberLabel(item.number) << '\n';
                writeTextLines(out, "-", item.before);
                writeTextLines(out, "+", item.after);
                if (item.before == item.after) {
                    // The same text at other codes: the codes tell them apart.
                    const std::string at = formatText(std::string("%d (0x%X)"), item.codesFrom,
                                                      static_cast<unsigned>(item.codesFrom));
                    out << "  - codes from byte " << at << ": " << item.codesBefore << '\n';
                    out << "  + codes from byte " << at << ": " << item.codesAfter << '\n';
                }
            } else {
                out << word << ' ' << itemNumber(kind, item.number) << '\n';
            }
        }
        counts.push_back(std::to_string(count) + " " + wordsOf(kind).counted);
    }
    std::string report = out.str();
    if (report.empty()) return report;
    std::string total = "differ: ";
    for (std::size_t i = 0; i < counts.size(); ++i) total += (i ? ", " : "") + counts[i];
    return report + total + "\n";
}

Result<ImageDifference> compareImageFiles(FileAccess& files, const std::filesystem::path& before,
                                          const std::filesystem::path& after) {
    // Two whole states: too large for the stack together.
    auto first = std::make_unique<EditorState>();
    auto second = std::make_unique<EditorState>();
    for (auto [state, image] : {std::pair{first.get(), &before}, std::pair{second.get(), &after}}) {
        if (Status opened = openRom(*state, files, *image); !opened) {
            // Which of the two images was refused, whatever the refusal names.
            Failure refusal = opened.failure();
            if (!refusal.place) refusal.place = FaultPlace{utf8FromPath(*image), 0, 0};
            return refusal;
        }
    }
    return compareImages(*first, *second);
}

}  // namespace zelm
