// Every item of a modelled data set packs to the same bytes through the index
// as through the reference search, and decodes back to itself.

#include <gtest/gtest.h>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/match_index.h"
#include "codec/run_ref.h"
#include "codec_data_model.h"

namespace zelm::test {
namespace {

// One row of the test table: which encoder to run, against which dictionary, and which list of the
// shared data set to feed it. items is a pointer to member, so a row names its list without
// building the data set.
struct Category {
    const char* name;
    int lengthBits;  // 0: run-and-reference
    std::int32_t dictionaryBase;
    bool withHeader;
    const std::vector<model::Bytes> model::CodecDataSet::*items;
};

// Lets googletest show a parameter by its category name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Category& category) { return out << category.name; }

// Built on first use and then shared by the four parameter runs, so no run may change it; the
// const return sees to that.
const model::CodecDataSet& dataSet() {
    static const model::CodecDataSet set = model::makeCodecDataSet(3);
    return set;
}

CodecError pack(const Category& category, const RomImage& rom, RomBlock& block, MatchIndexCache* cache) {
    if (category.lengthBits == 0) return packRunRef(rom, block, category.dictionaryBase, block.unpackedSize(), cache);
    return packFlagGroup(rom, block, category.dictionaryBase, block.unpackedSize(), category.lengthBits,
                         category.withHeader, cache);
}

class DataSetTest : public ::testing::TestWithParam<Category> {};

TEST_P(DataSetTest, IndexAndReferencePackEveryItemAlike) {
    const Category& category = GetParam();
    // A private copy, because each round writes its packed stream into the image.
    RomImage rom = *dataSet().rom;
    MatchIndexCache cache;
    constexpr std::int32_t kStream = 0x3F0000;
    std::int64_t packedBytes = 0;
    std::int64_t unpackedBytes = 0;
    for (const model::Bytes& item : dataSet().*category.items) {
        RomBlock viaReference;
        viaReference.unpacked = item;
        // Copied before either record is packed, so both start from the same input.
        RomBlock viaIndex = viaReference;
        ASSERT_EQ(pack(category, rom, viaReference, nullptr), CodecError::None);
        ASSERT_EQ(pack(category, rom, viaIndex, &cache), CodecError::None);
        ASSERT_EQ(viaIndex.packed, viaReference.packed);
        packedBytes += viaIndex.packedSize();
        unpackedBytes += viaIndex.unpackedSize();

        std::copy(viaIndex.packed.begin(), viaIndex.packed.end(), rom.data() + kStream);
        RomBlock decoded;
        decoded.romOffset = kStream;
        // Size 0 tells the decoder to take the size from the stream's own header; without a header
        // it must be passed in.
        const std::int32_t size = category.withHeader ? 0 : viaIndex.unpackedSize();
        const CodecError error = category.lengthBits == 0
                                     ? unpackRunRef(rom, decoded, category.dictionaryBase, size)
                                     : unpackFlagGroup(rom, decoded, category.dictionaryBase, size, category.lengthBits);
        ASSERT_EQ(error, CodecError::None);
        ASSERT_EQ(decoded.unpacked, item);
        // Decoding also stores the stream bytes it consumed, so equality here shows that it
        // stopped exactly where the packed form ends.
        ASSERT_EQ(decoded.packed, viaIndex.packed);
    }
    // The items repeat dictionary bytes, so the references carry weight.
    EXPECT_LT(packedBytes, unpackedBytes);
    // Base, window and bytes stay the same for all items, so one index serves them. A stream
    // written over the window would change its bytes and force another build.
    EXPECT_EQ(cache.buildCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Categories, DataSetTest,
    ::testing::Values(Category{"messages", 3, kTextDictionaryBase, true, &model::CodecDataSet::messages},
                      Category{"units", 4, kUnitDictionaryBase, false, &model::CodecDataSet::units},
                      Category{"faces", 0, kFaceDictionaryBase, false, &model::CodecDataSet::faces},
                      Category{"palettes", 0, kPaletteDictionaryBase, false, &model::CodecDataSet::palettes}),
    [](const ::testing::TestParamInfo<Category>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zelm::test
