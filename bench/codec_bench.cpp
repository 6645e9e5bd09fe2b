// The codecs over a model of the game's data: both finders over each window,
// packing every item of a category with either finder, and decoding them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/match_finder.h"
#include "codec/match_index.h"
#include "codec/run_ref.h"
#include "codec_data_model.h"

namespace zelm {
namespace {

using model::Bytes;
using model::CodecDataSet;

// Measures the codecs from three sides, with one row of kCategories fixing the form and limits for
// each kind of item. At static initialisation registerAll crosses those rows with findAll, packAll
// and unpackAll, running the first two once with the plain search and once with the index. Each
// benchmark draws its items from the single data set held by dataSet, which is built on first use
// and then shared read-only. Packing works on private RomBlock copies, and decoding also needs its
// own image, because packed streams have to be written into it before the timed loop.
enum class Form { RunRef, FlagGroup3, FlagGroup4 };

// One row of the benchmark table. Packing and decoding use the form, base and header flag;
// offsetRange and longestReference serve only findAll, which calls the finders directly and so
// must supply the limits itself.
struct Category {
    const char* name;
    Form form;
    std::int32_t dictionaryBase;
    std::int32_t offsetRange;
    std::int32_t longestReference;
    // Passed on only by the flag-group forms when packing. It also makes unpackAll ask for size 0
    // instead of the item's known length.
    bool withHeader;
    // A pointer to member rather than to a vector, so the table can exist before the data set is
    // built.
    const std::vector<Bytes> CodecDataSet::*items;
};

// The limits match the bits of a reference. With three bytes as the shortest match, lengths 3 to
// 10 are 8 values (3 bits) and 8192 offsets take 13 bits, 16 together; lengths 3 to 18 are 16
// values (4 bits) and 4096 offsets take 12, again 16.
const Category kCategories[] = {
    {"messages", Form::FlagGroup3, kTextDictionaryBase, 8192, 10, true, &CodecDataSet::messages},
    {"units", Form::FlagGroup4, kUnitDictionaryBase, 4096, 18, false, &CodecDataSet::units},
    {"faces", Form::RunRef, kFaceDictionaryBase, 4096, 10, false, &CodecDataSet::faces},
    {"palettes", Form::RunRef, kPaletteDictionaryBase, 4096, 10, false, &CodecDataSet::palettes},
};

const CodecDataSet& dataSet() {
    // Built during the first call, which happens in a benchmark's setup and not in its timed loop.
    // The fixed seed gives each run the same items, so timings stay comparable.
    static const CodecDataSet set = model::makeCodecDataSet(1);
    return set;
}

// A null cache selects the plain search, a non-null one the index. The whole item is packed, since
// the size comes from block.unpacked.
CodecError pack(const Category& category, const RomImage& rom, RomBlock& block, MatchIndexCache* cache) {
    const std::int32_t size = block.unpackedSize();
    switch (category.form) {
        case Form::RunRef:
            return packRunRef(rom, block, category.dictionaryBase, size, cache);
        case Form::FlagGroup3:
            return packFlagGroup(rom, block, category.dictionaryBase, size, 3, category.withHeader, cache);
        case Form::FlagGroup4:
            return packFlagGroup(rom, block, category.dictionaryBase, size, 4, category.withHeader, cache);
    }
    // Every enumerator returns inside the switch, so this is reached only by a value outside the
    // enum.
    return CodecError::None;
}

std::vector<RomBlock> blocksOf(const Category& category) {
    std::vector<RomBlock> blocks;
    for (const Bytes& item : dataSet().*category.items) {
        RomBlock block;
        // Copied, so that packing and decoding can rewrite the block while the shared items stay
        // as they were.
        block.unpacked = item;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

void packAll(benchmark::State& state, const Category& category, bool withIndex) {
    const RomImage& rom = *dataSet().rom;
    std::vector<RomBlock> blocks = blocksOf(category);
    MatchIndexCache cache;  // lives across imports, as in the editor's state
    std::int64_t packedBytes = 0;
    for (auto _ : state) {
        // Reset on each pass, so the ratio below describes one pass over the items and not the sum
        // of all iterations.
        packedBytes = 0;
        for (RomBlock& block : blocks) {
            if (pack(category, rom, block, withIndex ? &cache : nullptr) != CodecError::None) {
                // The library requires the loop to be left after SkipWithError, hence the return.
                state.SkipWithError("an item did not pack");
                return;
            }
            packedBytes += block.packedSize();
        }
        benchmark::DoNotOptimize(blocks.data());
    }
    std::int64_t unpackedBytes = 0;
    for (const RomBlock& block : blocks) unpackedBytes += block.unpackedSize();
    state.counters["items"] = static_cast<double>(blocks.size());
    // Packed over unpacked, so lower is better: 128-byte units packed to 64 bytes each would give
    // 0.5.
    state.counters["ratio"] = static_cast<double>(packedBytes) / static_cast<double>(unpackedBytes);
    state.SetBytesProcessed(state.iterations() * unpackedBytes);
}

void unpackAll(benchmark::State& state, const Category& category) {
    // The packed streams go into a copy of the image, one after another, away from the dictionaries.
    RomImage rom = *dataSet().rom;
    std::vector<RomBlock> blocks = blocksOf(category);
    MatchIndexCache cache;
    // Packing and decoding read their dictionary from this same copy, so a stream written over
    // dictionary bytes would change what earlier references decode to.
    std::int32_t at = category.form == Form::FlagGroup3 ? 0x110000 : 0x260000;
    for (RomBlock& block : blocks) {
        // The range check has to come before placeBytes, which copies without checking bounds.
        if (pack(category, rom, block, &cache) != CodecError::None || !RomImage::contains(at, block.packedSize())) {
            state.SkipWithError("the streams do not fit");
            return;
        }
        block.romOffset = at;
        model::placeBytes(rom, at, block.packed);
        // Streams lie back to back: one of 40 bytes at 0x110000 puts the next at 0x110028.
        at += block.packedSize();
    }
    std::int64_t unpackedBytes = 0;
    for (auto _ : state) {
        unpackedBytes = 0;
        for (RomBlock& block : blocks) {
            // Without a header the caller must supply the length. It is read before the decode
            // refills block.unpacked, so each pass asks for the size the previous one left.
            const std::int32_t size = category.withHeader ? 0 : block.unpackedSize();
            CodecError error = CodecError::None;
            switch (category.form) {
                case Form::RunRef:
                    error = unpackRunRef(rom, block, category.dictionaryBase, size);
                    break;
                case Form::FlagGroup3:
                    error = unpackFlagGroup(rom, block, category.dictionaryBase, size, 3);
                    break;
                case Form::FlagGroup4:
                    error = unpackFlagGroup(rom, block, category.dictionaryBase, size, 4);
                    break;
            }
            if (error != CodecError::None) {
                state.SkipWithError("an item did not unpack");
                return;
            }
            unpackedBytes += block.unpackedSize();
        }
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetBytesProcessed(state.iterations() * unpackedBytes);
}

// One search at every position of the category's first items, as an encoder would search.
void findAll(benchmark::State& state, const Category& category, bool withIndex) {
    const RomImage& rom = *dataSet().rom;
    const std::vector<Bytes>& items = dataSet().*category.items;
    const std::int32_t window = dictionaryWindowLength(category.dictionaryBase, category.offsetRange);
    std::vector<std::pair<const std::uint8_t*, std::int32_t>> searches;
    // The cap is tested between items, so the last item is always taken whole. A 128-byte unit
    // gives 126 searches, so with enough units the list stops after 159 of them, at 20,034.
    for (std::size_t i = 0; i < items.size() && searches.size() < 20000; ++i) {
        const std::int32_t size = static_cast<std::int32_t>(items[i].size());
        for (std::int32_t at = 0; at + 3 <= size; ++at) {
            // The pointers lead into the static data set and stay valid throughout. Near an item's
            // end the limit shrinks: at position 27 of a 30-byte palette it is min(10, 3) = 3.
            searches.emplace_back(items[i].data() + at, std::min(category.longestReference, size - at));
        }
    }
    // The index is taken once, as an encoder takes it once per item.
    MatchIndexCache cache;
    // The reference points to something obtained from the cache, so the cache must outlive the
    // loop. It is fetched for the plain search too, but outside the timing.
    const MatchIndex& index = cache.indexFor(rom, category.dictionaryBase, window);
    std::int64_t found = 0;
    for (auto _ : state) {
        for (const auto& [source, maxLength] : searches) {
            std::int32_t offset = 0;
            // One below the shortest useful match of three bytes. Both finders start from the same
            // values, reset for each search.
            std::int32_t length = 2;
            if (withIndex) {
                index.find(source, maxLength, offset, length);
            } else {
                findDictionaryMatch(rom, source, category.dictionaryBase, maxLength, window, offset, length);
            }
            // Summing the lengths gives the searches a used result, so they can't be optimised
            // away.
            found += length;
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(searches.size()));
}

// Names run from operation to finder to category, as in find/index/units, so a filter can pick out
// one group.
void registerAll() {
    for (const Category& category : kCategories) {
        const std::string name = category.name;
        benchmark::RegisterBenchmark(("find/reference/" + name).c_str(), findAll, category, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("find/index/" + name).c_str(), findAll, category, true)
            ->Unit(benchmark::kMillisecond);
    }
    for (const Category& category : kCategories) {
        const std::string name = category.name;
        benchmark::RegisterBenchmark(("pack/reference/" + name).c_str(), packAll, category, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("pack/index/" + name).c_str(), packAll, category, true)
            ->Unit(benchmark::kMillisecond);
    }
    for (const Category& category : kCategories) {
        benchmark::RegisterBenchmark(("unpack/" + std::string(category.name)).c_str(), unpackAll, category)
            ->Unit(benchmark::kMillisecond);
    }
}

// The comma expression exists to run registerAll before main, where the benchmarks must be known
// before the library runs them.
const bool registered = (registerAll(), true);

}  // namespace
}  // namespace zelm
