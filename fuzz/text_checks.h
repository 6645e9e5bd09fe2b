#pragma once
// The fixture the text targets share: the built-in character tables, the
// demo image whose text dictionary messages pack against, and its loaded
// catalogue for names and messages to start from.

#include "fuzz_support.h"
#include "catalogue/catalogue_loader.h"
#include "base/rom_block.h"
#include "sample/sample_image.h"

namespace zelm::fuzz {

struct TextFixture {
    RomImage rom;
    CharTables tables;
    BlockCatalogue catalogue;
    std::vector<RomBlock> names;

    static TextFixture& get() {
        static TextFixture fixture = [] {
            TextFixture f;
            initCharTables(f.tables);
            f.rom = buildSampleImage(1, PaletteLayout::Shared);
            auto loaded = loadCatalogue(f.rom, f.tables);
            if (!loaded) fail("the demo image does not load");
            f.catalogue = std::move(*loaded);
            f.names = f.catalogue.nameBlocks;
            return f;
        }();
        return fixture;
    }
};

// Three records with contents of their own, to see that only the one asked
// for changes, and only on success.
inline std::vector<RomBlock> sentinelRecords() {
    std::vector<RomBlock> records(3);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].packed = {static_cast<std::uint8_t>(0x30 + i)};
        records[i].unpacked = {static_cast<std::uint8_t>(0x40 + i), 0};
        records[i].romOffset = static_cast<std::int32_t>(0x1000 * i);
        records[i].serial = static_cast<std::int32_t>(i);
        records[i].index = static_cast<std::int32_t>(i);
    }
    return records;
}

inline std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace zelm::fuzz
