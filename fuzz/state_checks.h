#pragma once
// What the command targets (change script, IPS, face and unit imports) check
// after a run on the loaded demo state: every record that changed still holds
// what a record of its category must, its stream decodes to its bytes, and,
// when asked, a save either is refused and leaves the image as it was, or
// loads back with every item as it stood. The demo state is built once per
// process; each run works on one state that is put back to it afterwards,
// copying only what the run changed.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <span>

#include <sys/mman.h>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/match_finder.h"
#include "codec/run_ref.h"
#include "fuzz_support.h"
#include "catalogue/catalogue_loader.h"
#include "catalogue/editor_state.h"
#include "catalogue/rom_writer.h"
#include "base/save_layout.h"
#include "sample/sample_image.h"
#include "text/text_codec.h"

namespace zelm::fuzz {

// The loaded demo image, built once, with the encoders' indexes of its
// dictionary windows already built.
inline const EditorState& demoState() {
    static const EditorState state = [] {
        EditorState s;
        s.rom = buildSampleImage(1, PaletteLayout::Shared);
        initCharTables(s.charTables);
        auto loaded = loadCatalogue(s.rom, s.charTables);
        if (!loaded) fail("the demo image does not load");
        s.catalogue = std::move(*loaded);
        s.loadedImage.assign(s.rom.bytes().begin(), s.rom.bytes().end());
        runRefIndex(&s.matchIndex, s.rom, kFaceDictionaryBase);
        runRefIndex(&s.matchIndex, s.rom, kPaletteDictionaryBase);
        flagGroupIndex(&s.matchIndex, s.rom, kUnitDictionaryBase, kUnitLengthBits);
        flagGroupIndex(&s.matchIndex, s.rom, kTextDictionaryBase, kTextLengthBits);
        return s;
    }();
    return state;
}

// The demo state as a batch run that writes no patch holds it: without the
// copy of the loaded image, which only a patch is made from. The command
// targets write no patch, and that copy would be compared after every run.
inline const EditorState& commandState() {
    static const EditorState state = [] {
        EditorState s = demoState();
        s.keepsLoadedImage = false;
        s.loadedImage = {};
        return s;
    }();
    return state;
}

// The records of each category that a run changed, found by one comparison
// with the base state right after the command. A category that lost or
// gained records is put back whole.
struct ChangedRecords {
    std::vector<std::size_t> names, palettes, run2;
    bool resized = false;
};

// The target's own compares and copies of buffers it owns run without the
// sanitizers and their tracing: under AddressSanitizer every library compare
// goes through an interceptor whose cost per call outweighs a record of a few
// dozen bytes, and a traced loop pays for each word. These loops only read
// inside the buffers they are given; what they compare is checked code.
#if defined(__clang__)
#define ZELM_FUZZ_OWN_BUFFERS __attribute__((no_sanitize("address", "undefined", "coverage")))
#else
// gcc builds these only to replay saved inputs, and has no coverage to leave out.
#define ZELM_FUZZ_OWN_BUFFERS __attribute__((no_sanitize("address", "undefined")))
#endif

// Equal bytes, compared a word at a time. It takes plain pointers: called
// from here, even the span's own functions would be calls, not inlined.
ZELM_FUZZ_OWN_BUFFERS inline bool sameMemory(const std::uint8_t* p, const std::uint8_t* q, std::size_t size) {
    std::uint64_t difference = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, q + i, 8);
        difference |= x ^ y;
    }
    for (; i < size; ++i) difference |= static_cast<std::uint64_t>(p[i] ^ q[i]);
    return difference == 0;
}

inline bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return a.size() == b.size() && sameMemory(a.data(), b.data(), a.size());
}

inline constexpr RomArea kWholeImage{0, RomImage::size()};

// A copy of one part of an image. An assignment of the image would copy
// through the sanitizer's memmove, which goes a byte at a time.
inline void copyArea(RomImage& to, const RomImage& from, RomArea area) {
    if (area.size() > 0) {
        std::memcpy(to.data() + area.start, from.data() + area.start, static_cast<std::size_t>(area.size()));
    }
}

// While it lives, the whole pages of an image outside `open` are read-only:
// a command that writes there stops at that write, which AddressSanitizer
// reports with its stack, instead of a compare of the image finding it
// afterwards. Only the parts of `open`'s first and last pages outside it are
// left to compare (an empty `open` leaves nothing).
class GuardedImage {
public:
    GuardedImage(RomImage& image, const RomImage& base, RomArea open) : image_(image), base_(base), open_(open) {
        constexpr std::int32_t kPage = 4096;
        static_assert(RomImage::size() % kPage == 0);
        const bool none = open.size() <= 0;
        firstOpenPage_ = none ? RomImage::size() : open.start / kPage * kPage;
        endOfOpenPages_ = none ? RomImage::size() : (open.end + kPage - 1) / kPage * kPage;
        protect(PROT_READ);
    }
    ~GuardedImage() { protect(PROT_READ | PROT_WRITE); }
    GuardedImage(const GuardedImage&) = delete;
    GuardedImage& operator=(const GuardedImage&) = delete;

    // The image equals the base image outside `open`.
    bool keptOutsideOpen() const {
        if (open_.size() <= 0) return true;
        const auto same = [&](std::int32_t from, std::int32_t to) {
            return sameMemory(image_.data() + from, base_.data() + from, static_cast<std::size_t>(to - from));
        };
        return same(firstOpenPage_, open_.start) && same(open_.end, endOfOpenPages_);
    }

private:
    void protect(int access) const {
        const auto change = [&](std::int32_t from, std::int32_t to) {
            if (to > from && ::mprotect(image_.data() + from, static_cast<std::size_t>(to - from), access) != 0) {
                fail("the image's pages cannot be guarded");
            }
        };
        change(0, firstOpenPage_);
        change(endOfOpenPages_, RomImage::size());
    }

    RomImage& image_;
    const RomImage& base_;
    RomArea open_;
    std::int32_t firstOpenPage_ = 0;
    std::int32_t endOfOpenPages_ = 0;
};

static_assert(sizeof(RomBlock) == 2 * sizeof(std::vector<std::uint8_t>) + 4 * sizeof(std::int32_t),
              "sameRecord compares every field of a record");
inline bool sameRecord(const RomBlock& a, const RomBlock& b) {
    return a.romOffset == b.romOffset && a.serial == b.serial && a.index == b.index && a.placed == b.placed &&
           sameBytes(a.packed, b.packed) && sameBytes(a.unpacked, b.unpacked);
}

// The positions of `now` whose record differs from `was`'s.
inline bool findChanged(const std::vector<RomBlock>& now, const std::vector<RomBlock>& was,
                        std::vector<std::size_t>& changed) {
    if (now.size() != was.size()) return false;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (!sameRecord(now[i], was[i])) changed.push_back(i);
    }
    return true;
}

// Makes `state` equal to `base` again after a run. Without `changes`, every
// record is compared and those that differ are copied back; with them, only
// the records they list are, and every record's `placed` mark, the one part
// of the catalogue a save writes. With `imageChanges`, only that part of the
// image is copied back. The encoders' index cache checks the image itself,
// so it is kept unless the run had to build an index.
inline void resetState(EditorState& state, const EditorState& base, const ChangedRecords* changes,
                       const RomArea* imageChanges = nullptr) {
    copyArea(state.rom, base.rom, imageChanges ? *imageChanges : kWholeImage);
    state.charTables = base.charTables;
    state.glyphSheet = base.glyphSheet;
    state.glyphSheetLoaded = base.glyphSheetLoaded;
    state.keepsLoadedImage = base.keepsLoadedImage;
    state.copierHeaderSkipped = base.copierHeaderSkipped;
    if (!sameBytes(state.loadedImage, base.loadedImage)) state.loadedImage = base.loadedImage;
    const auto reset = [changes](std::vector<RomBlock>& now, const std::vector<RomBlock>& was,
                                 const std::vector<std::size_t>* listed) {
        if (now.size() != was.size() || (changes && changes->resized)) {
            now = was;
            return;
        }
        if (listed == nullptr) {
            for (std::size_t i = 0; i < now.size(); ++i) {
                if (!sameRecord(now[i], was[i])) now[i] = was[i];
            }
            return;
        }
        for (const std::size_t i : *listed) now[i] = was[i];
        for (std::size_t i = 0; i < now.size(); ++i) now[i].placed = was[i].placed;
    };
    BlockCatalogue& now = state.catalogue;
    const BlockCatalogue& was = base.catalogue;
    reset(now.nameBlocks, was.nameBlocks, changes ? &changes->names : nullptr);
    reset(now.paletteBlocks, was.paletteBlocks, changes ? &changes->palettes : nullptr);
    reset(now.catalogueRun2, was.catalogueRun2, changes ? &changes->run2 : nullptr);
    if (state.matchIndex.buildCount() != base.matchIndex.buildCount()) state.matchIndex = base.matchIndex;
}

// The state a run works on: a base state, put back after every run.
class RunState {
public:
    explicit RunState(const EditorState& base) : base_(base), state_(base), beforeSave_(base.rom) {}
    ~RunState() = default;
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // The state for the next run, equal to the base state.
    EditorState& fresh() {
        if (used_) {
            resetState(state_, base_, changesFound_ ? &changes_ : nullptr,
                       imageChanges_ ? &*imageChanges_ : nullptr);
        }
        used_ = true;
        changesFound_ = false;
        imageChanges_.reset();
        return state_;
    }

    // The target has checked that this run's image differs from the base
    // image only inside `area` (an empty one: nowhere); the next fresh()
    // copies back only that. A save afterwards writes anywhere, and undoes it.
    void imageChangedOnlyIn(RomArea area) { imageChanges_ = area; }
    void imageChangedAnywhere() { imageChanges_.reset(); }

    // What the command of this run changed. Found once, right after the
    // command; the checks use it, and the next fresh() copies back only
    // these records, since a save after it writes nothing else of them.
    const ChangedRecords& findChanges() {
        if (changesFound_) return changes_;
        changes_.names.clear();
        changes_.palettes.clear();
        changes_.run2.clear();
        const BlockCatalogue& now = state_.catalogue;
        const BlockCatalogue& was = base_.catalogue;
        changes_.resized = !findChanged(now.nameBlocks, was.nameBlocks, changes_.names) ||
                           !findChanged(now.paletteBlocks, was.paletteBlocks, changes_.palettes) ||
                           !findChanged(now.catalogueRun2, was.catalogueRun2, changes_.run2);
        changesFound_ = true;
        return changes_;
    }

    // The run left the state as the base state was (a failed import, say):
    // no record, the image, the tables or the glyph sheet changed.
    bool changedNothing() {
        const ChangedRecords& changes = findChanges();
        const RomArea image = imageChanges_.value_or(kWholeImage);
        return !changes.resized && changes.names.empty() && changes.palettes.empty() && changes.run2.empty() &&
               sameMemory(state_.rom.data() + image.start, base_.rom.data() + image.start,
                          static_cast<std::size_t>(image.size())) &&
               state_.charTables == base_.charTables &&
               state_.glyphSheet == base_.glyphSheet && state_.glyphSheetLoaded == base_.glyphSheetLoaded;
    }

    // The image as it stands now, before a save: a copy kept beside the
    // base image, into which only the part that this run may have changed
    // is copied (the part an earlier run copied is put back first).
    const RomImage& imageBeforeSave() {
        copyArea(beforeSave_, base_.rom, beforeSaveDiffers_);
        beforeSaveDiffers_ = imageChanges_.value_or(kWholeImage);
        copyArea(beforeSave_, state_.rom, beforeSaveDiffers_);
        return beforeSave_;
    }

    // Whether the save of the base state has been checked; once is enough,
    // since it is the same save whatever the input was.
    bool baseSaveChecked = false;

    const EditorState& base() const { return base_; }
    EditorState& state() { return state_; }

private:
    const EditorState& base_;
    EditorState state_;
    bool used_ = false;
    ChangedRecords changes_;
    bool changesFound_ = false;
    std::optional<RomArea> imageChanges_;
    RomImage beforeSave_;
    RomArea beforeSaveDiffers_{};  // where beforeSave_ differs from the base image
};

struct Window {
    std::int32_t base;
    std::int32_t offsetRange;
};
inline constexpr std::array<Window, 4> kEncodedWindows = {
    {{kFaceDictionaryBase, 4096}, {kPaletteDictionaryBase, 4096}, {kUnitDictionaryBase, 4096}, {kTextDictionaryBase, 8192}}};

// True when the image holds the same dictionary bytes as `before` in every
// window the encoders use, so that old streams still mean what they meant.
inline bool sameDictionaries(const RomImage& before, const RomImage& after) {
    return std::all_of(kEncodedWindows.begin(), kEncodedWindows.end(), [&](const Window& w) {
        const std::int32_t length = dictionaryWindowLength(w.base, w.offsetRange);
        return std::equal(before.data() + w.base, before.data() + w.base + length, after.data() + w.base);
    });
}

enum class Kind { Face, Unit, Text, Palette };

// How the records of a kind are packed: against which dictionary, to what
// size (0: the stream's header tells), and with which codec.
struct KindCodec {
    std::int32_t dictionaryBase;
    std::int32_t size;
    int lengthBits;  // the flag-group codec's; 0 for run-and-reference
};
inline KindCodec codecOf(Kind kind) {
    switch (kind) {
        case Kind::Face: return {kFaceDictionaryBase, kFaceBytes, 0};
        case Kind::Palette: return {kPaletteDictionaryBase, kPaletteBytes, 0};
        case Kind::Unit: return {kUnitDictionaryBase, kUnitBytes, kUnitLengthBits};
        case Kind::Text: return {kTextDictionaryBase, 0, kTextLengthBits};
    }
    fail("a record of no kind");
}

// The stream of `block` laid at a scratch place decodes to its unpacked bytes.
inline bool decodesToItself(RomImage& rom, const RomBlock& block, Kind kind) {
    ImagePatcher patcher(rom);
    constexpr std::int32_t kScratch = 0x300000;
    patcher.write(kScratch, block.packed);
    RomBlock readBack;
    readBack.romOffset = kScratch;
    const KindCodec codec = codecOf(kind);
    const CodecError error =
        codec.lengthBits == 0 ? unpackRunRef(rom, readBack, codec.dictionaryBase, codec.size)
                              : unpackFlagGroup(rom, readBack, codec.dictionaryBase, codec.size, codec.lengthBits);
    return error == CodecError::None && readBack.unpacked == block.unpacked && readBack.packed == block.packed;
}

// The first place in the palette window whose 15 colours all have bit 15
// clear: a palette file drops that bit, so a palette holding those bytes
// comes back from its file unchanged.
inline std::int32_t plainPaletteOffset(const RomImage& rom) {
    const std::int32_t window = runRefWindowLength(kPaletteDictionaryBase);
    for (std::int32_t d = 0; d + kPaletteBytes < window; ++d) {
        const std::uint8_t* colours = rom.data() + kPaletteDictionaryBase + d;
        bool kept = true;
        for (std::int32_t k = 1; k < kPaletteBytes && kept; k += 2) kept = (colours[k] & 0x80) == 0;
        if (kept) return d;
    }
    fail("no palette of the window comes back from a palette file");
}

// `demo` with every record of one kind (faces or unit graphics) holding the
// first bytes of its dictionary window, packed by the program's encoder: a
// few long references each; with the faces, every palette holds bytes of its
// window too. The import targets start from it, since an import packs every
// record of its category again: then only the records an input changed take
// more than a few steps.
inline EditorState withPlainRecords(const EditorState& demo, Kind kind) {
    EditorState s = demo;
    const auto makePlain = [&s](RomBlock& block, Kind as, std::int32_t from) {
        const auto [base, size, lengthBits] = codecOf(as);
        block.unpacked.assign(s.rom.data() + base + from, s.rom.data() + base + from + size);
        const CodecError error = lengthBits == 0
                                     ? packRunRef(s.rom, block, base, size, &s.matchIndex)
                                     : packFlagGroup(s.rom, block, base, size, lengthBits, false, &s.matchIndex);
        if (error != CodecError::None || !decodesToItself(s.rom, block, as)) fail("a plain record does not pack");
    };
    if (kind == Kind::Face) {
        for (RomBlock& block : s.catalogue.faceBlocks()) makePlain(block, Kind::Face, 0);
        const std::int32_t palette = plainPaletteOffset(s.rom);
        for (RomBlock& block : s.catalogue.paletteBlocks) makePlain(block, Kind::Palette, palette);
    } else {
        for (RomBlock& block : s.catalogue.unitBlocks()) makePlain(block, Kind::Unit, 0);
    }
    return s;
}

inline bool nameStoresAsItself(RomImage& rom, const CharTables& tables, const RomBlock& name) {
    ImagePatcher patcher(rom);
    constexpr std::int32_t kScratch = 0x300000;
    std::vector<std::uint8_t> stored = name.packed;
    stored.push_back(0);
    patcher.write(kScratch, stored);
    RomBlock readBack;
    readBack.romOffset = kScratch;
    return decodeNameString(rom, tables, readBack).ok() && readBack.packed == name.packed;
}

// Every record the run changed holds what a record of its category must and
// stores as itself; when the run changed a dictionary window, every record
// packed against it is checked.
inline void checkChangedRecords(RunState& run) {
    const EditorState& before = run.base();
    EditorState& after = run.state();
    const BlockCatalogue& was = before.catalogue;
    const BlockCatalogue& now = after.catalogue;
    const ChangedRecords& changes = run.findChanges();
    require(!changes.resized, "a category lost records");
    for (int slot = 0; slot < kCharTableSlots; ++slot) {
        if (slot != 8) require(after.charTables.slots[slot] == before.charTables.slots[slot], "a fixed slot changed");
    }
    require(std::bit_cast<std::uint8_t>(after.glyphSheetLoaded) <= 1, "the glyph flag is neither set nor clear");
    // Writes into a dictionary's window re-pack every record packed against
    // it; then every record of the image is checked, not only the changed ones.
    const bool windowsKept = sameDictionaries(before.rom, after.rom);

    const auto same = [](const RomBlock& a, const RomBlock& b) {
        return a.serial == b.serial && a.index == b.index && a.romOffset == b.romOffset;
    };
    for (const std::size_t n : changes.names) {
        const RomBlock& name = now.nameBlocks[n];
        require(same(name, was.nameBlocks[n]), "an edit moved a name");
        require(!name.unpacked.empty() && name.unpacked.back() == 0 && name.unpacked.size() <= 4096,
                "an edited name without its end or over the limit");
        require(nameStoresAsItself(after.rom, after.charTables, name), "an edited name does not store as itself");
    }
    const auto checkRecord = [&](const RomBlock& block, const RomBlock& wasBlock, Kind kind, std::size_t bytes,
                                 const char* what) {
        require(same(block, wasBlock), what);
        require(bytes == 0 ? block.unpacked.size() <= 4096 : block.unpacked.size() == bytes, what);
        require(block.packed.size() <= 4096, what);
        require(decodesToItself(after.rom, block, kind), what);
    };
    const auto kindOfRun2 = [](std::size_t position, std::size_t& bytes, const char*& what) {
        if (position < static_cast<std::size_t>(kFirstUnitSerial)) {
            bytes = kFaceBytes;
            what = "an edited face";
            return Kind::Face;
        }
        if (position < static_cast<std::size_t>(kFirstTextSerial)) {
            bytes = kUnitBytes;
            what = "an edited unit graphic";
            return Kind::Unit;
        }
        bytes = 0;
        what = "an edited message";
        return Kind::Text;
    };
    const auto checkRun2 = [&](std::size_t k) {
        std::size_t bytes = 0;
        const char* what = nullptr;
        const Kind kind = kindOfRun2(k, bytes, what);
        checkRecord(now.catalogueRun2[k], was.catalogueRun2[k], kind, bytes, what);
    };
    const auto checkPalette = [&](std::size_t j) {
        checkRecord(now.paletteBlocks[j], was.paletteBlocks[j], Kind::Palette, kPaletteBytes, "an edited palette");
    };
    if (windowsKept) {
        for (const std::size_t k : changes.run2) checkRun2(k);
        for (const std::size_t j : changes.palettes) checkPalette(j);
    } else {
        for (std::size_t k = 0; k < now.catalogueRun2.size(); ++k) checkRun2(k);
        for (std::size_t j = 0; j < now.paletteBlocks.size(); ++j) checkPalette(j);
    }
}

// Every record of `catalogue` is where a load of `rom` looks for it, and the
// image holds there exactly its packed bytes (a name's followed by its zero).
inline void checkStoredWhereFound(const RomImage& rom, const BlockCatalogue& catalogue) {
    RomBlock place;
    for (const LoadedCategory category : kLoadedCategories) {
        const auto records = recordsOf(catalogue, category);
        for (int item = 0; item < recordCount(category); ++item) {
            // The writer leaves faces 127 to 156 where they are.
            if (category == LoadedCategory::Faces && item >= 127) continue;
            const RomBlock& record = records[static_cast<std::size_t>(item)];
            require(locateRecord(rom, category, item, place).ok(), "a saved record's pointer leads outside the image");
            const bool name = category == LoadedCategory::Names;
            require(RomImage::contains(place.romOffset, record.packedSize() + (name ? 1 : 0)),
                    "a saved record runs past the image");
            require(sameMemory(record.packed.data(), rom.data() + place.romOffset, record.packed.size()),
                    "a saved record is not stored where a load finds it");
            if (name) require(rom[place.romOffset + record.packedSize()] == 0, "a saved name without its zero");
        }
    }
}

// A save of `state` is refused with a message and leaves the image as it was
// (`before`, a copy taken beforehand), or it loads back with every item as
// the catalogue held it (faces 127 to 156 excepted: the writer leaves them
// where they are).
//
// checkChangedRecords has shown that every record the run changed (every
// record, when the run changed a dictionary) decodes from its stream to its
// contents; the others decode so in the demo image. A save that keeps the
// dictionaries and stores each stream where a load looks for it therefore
// loads back whole, and that is what is checked, without decoding the image
// again. When the run changed the character tables, which decide what a name
// decodes to, every name is loaded back from the saved image too.
inline void checkSaveAndReload(const EditorState& base, EditorState& state, const RomImage& before) {
    const Status laidOut = layOutSavedImage(state);
    if (!laidOut) {
        require(!laidOut.message().empty(), "a refused save without a message");
        require(sameBytes(state.rom.bytes(), before.bytes()), "a refused save changed the image");
        return;
    }
    if (!sameDictionaries(before, state.rom)) fail("a save changed a dictionary");
    checkStoredWhereFound(state.rom, state.catalogue);
    if (state.charTables == base.charTables) return;
    for (int i = 0; i < kNameCount; ++i) {
        RomBlock name;
        require(loadRecord(state.rom, state.charTables, LoadedCategory::Names, i, name).ok(),
                "a saved name does not load");
        require(name.packed == state.catalogue.nameBlocks[static_cast<std::size_t>(i)].packed,
                "a saved name came back changed");
    }
}

// The same for the state of `run`. A run that changed nothing saves the
// base state, which is checked once per process instead of after each run.
inline void checkSaveAndReload(RunState& run) {
    if (run.changedNothing()) {
        if (run.baseSaveChecked) return;
        run.baseSaveChecked = true;
    }
    const RomImage& before = run.imageBeforeSave();
    run.imageChangedAnywhere();
    checkSaveAndReload(run.base(), run.state(), before);
}

}  // namespace zelm::fuzz
