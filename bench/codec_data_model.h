#pragma once
// A made-up but realistic model of the data the codecs pack: message texts
// (words of a skewed vocabulary with control codes), unit graphics and faces
// (4-bit planar tiles of few colours, many of them blank or close to a
// dictionary tile) and face palettes (15 colours from a small set). Each
// dictionary is filled from the same model, so items partly repeat its bytes.
// Used by the codec benchmarks and by the codec tests that check every item.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "codec/dictionaries.h"
#include "codec/match_finder.h"
#include "base/rom_block.h"
#include "base/rom_image.h"

namespace zelm::model {

using Bytes = std::vector<std::uint8_t>;

struct CodecDataSet {
    std::unique_ptr<RomImage> rom = std::make_unique<RomImage>();
    std::vector<Bytes> messages;  // kTextCount items, lengthBits 3, size header
    std::vector<Bytes> units;     // kUnitCount items of 128 bytes, lengthBits 4
    std::vector<Bytes> faces;     // kFaceCount items of 768 bytes, run-and-reference
    std::vector<Bytes> palettes;  // kPaletteCount items of 30 bytes, run-and-reference
};

class DataModel {
public:
    explicit DataModel(std::uint64_t seed) : random_(seed) { buildVocabulary(); }

    std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(random_() % bound); }
    // Skewed towards 0: small indexes are picked far more often.
    std::uint32_t skewed(std::uint32_t bound) {
        const double u = static_cast<double>(random_()) / static_cast<double>(std::mt19937_64::max());
        return std::min(bound - 1, static_cast<std::uint32_t>(u * u * u * bound));
    }

    // Text: words of 1 to 6 codes, control codes with one argument, line ends.
    Bytes message() {
        Bytes out;
        const std::size_t target = 20 + skewed(360) + below(40);
        while (out.size() < target) {
            const std::uint32_t pick = below(100);
            if (pick < 6) {
                out.push_back(static_cast<std::uint8_t>(0xF0 + below(8)));  // control code
                out.push_back(static_cast<std::uint8_t>(below(64)));
            } else if (pick < 12) {
                out.push_back(0x0A);  // line end
            } else {
                const Bytes& word = vocabulary_[skewed(static_cast<std::uint32_t>(vocabulary_.size()))];
                out.insert(out.end(), word.begin(), word.end());
            }
        }
        return out;
    }

    // The text dictionary: the common words and phrases, back to back.
    Bytes textDictionary(std::size_t length) {
        Bytes out;
        while (out.size() < length) {
            const std::uint32_t phrase = 1 + below(4);
            for (std::uint32_t i = 0; i < phrase; ++i) {
                const Bytes& word = vocabulary_[skewed(300)];
                out.insert(out.end(), word.begin(), word.end());
            }
        }
        out.resize(length);
        return out;
    }

    // One 4-bit planar tile of 32 bytes: blank, or a blob of two or three colours.
    Bytes tile() {
        Bytes out(32, 0);
        if (below(4) == 0) return out;
        std::array<std::uint8_t, 64> pixels{};
        const std::uint8_t colours[3] = {static_cast<std::uint8_t>(1 + below(15)),
                                         static_cast<std::uint8_t>(1 + below(15)),
                                         static_cast<std::uint8_t>(1 + below(15))};
        const int top = static_cast<int>(below(5));
        const int bottom = 8 - static_cast<int>(below(3));
        for (int y = top; y < bottom; ++y) {
            const bool repeatRow = y > top && below(3) != 0;
            for (int x = 0; x < 8; ++x) {
                std::uint8_t& pixel = pixels[static_cast<std::size_t>(y * 8 + x)];
                if (repeatRow) {
                    pixel = pixels[static_cast<std::size_t>((y - 1) * 8 + x)];
                } else if (x >= 1 + static_cast<int>(below(2)) && x <= 6 - static_cast<int>(below(2))) {
                    pixel = colours[skewed(3)];
                }
            }
        }
        // Planes 0 and 1 interleaved by row in the first 16 bytes, planes 2 and 3 in the next 16.
        for (int y = 0; y < 8; ++y) {
            for (int plane = 0; plane < 4; ++plane) {
                std::uint8_t bits = 0;
                for (int x = 0; x < 8; ++x) {
                    if ((pixels[static_cast<std::size_t>(y * 8 + x)] >> plane) & 1) bits |= static_cast<std::uint8_t>(0x80 >> x);
                }
                out[static_cast<std::size_t>((plane / 2) * 16 + y * 2 + plane % 2)] = bits;
            }
        }
        return out;
    }

    Bytes tiles(std::size_t length) {
        Bytes out;
        while (out.size() < length) {
            const Bytes next = tile();
            out.insert(out.end(), next.begin(), next.end());
        }
        out.resize(length);
        return out;
    }

    // An item of tiles, each blank, new, or a dictionary tile with a few bytes changed.
    Bytes tileItem(std::size_t length, const Bytes& dictionary) {
        Bytes out;
        while (out.size() < length) {
            Bytes next;
            if (below(2) == 0) {
                const std::size_t at = 32 * below(static_cast<std::uint32_t>(dictionary.size() / 32));
                next.assign(dictionary.begin() + static_cast<long>(at), dictionary.begin() + static_cast<long>(at + 32));
                for (std::uint32_t changes = below(4); changes > 0; --changes) next[below(32)] ^= static_cast<std::uint8_t>(1u << below(8));
            } else {
                next = tile();
            }
            out.insert(out.end(), next.begin(), next.end());
        }
        out.resize(length);
        return out;
    }

    // Colours as 15-bit words, low byte first, from a small common set.
    Bytes colours(std::size_t count) {
        Bytes out;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint16_t colour = colourSet_[skewed(static_cast<std::uint32_t>(colourSet_.size()))];
            out.push_back(static_cast<std::uint8_t>(colour & 0xFF));
            out.push_back(static_cast<std::uint8_t>(colour >> 8));
        }
        return out;
    }

    // A palette: 15 colours, runs of them copied from the dictionary.
    Bytes palette(const Bytes& dictionary) {
        Bytes out;
        while (out.size() < 30) {
            if (below(2) == 0) {
                const std::size_t run = 2 * (1 + below(4));
                const std::size_t at = 2 * below(static_cast<std::uint32_t>((dictionary.size() - run) / 2));
                out.insert(out.end(), dictionary.begin() + static_cast<long>(at),
                           dictionary.begin() + static_cast<long>(at + run));
            } else {
                const Bytes one = colours(1);
                out.insert(out.end(), one.begin(), one.end());
            }
        }
        out.resize(30);
        return out;
    }

private:
    void buildVocabulary() {
        for (int i = 0; i < 900; ++i) {
            Bytes word(1 + skewed(6) + below(2));
            for (std::uint8_t& code : word) code = static_cast<std::uint8_t>(0x10 + skewed(200));
            vocabulary_.push_back(word);
        }
        for (int i = 0; i < 96; ++i) {
            colourSet_.push_back(static_cast<std::uint16_t>(below(0x8000)));
        }
    }

    std::mt19937_64 random_;
    std::vector<Bytes> vocabulary_;
    std::vector<std::uint16_t> colourSet_;
};

inline void placeBytes(RomImage& rom, std::int32_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), rom.data() + offset);
}

inline CodecDataSet makeCodecDataSet(std::uint64_t seed = 1) {
    DataModel model(seed);
    CodecDataSet set;
    RomImage& rom = *set.rom;
    // The rest of the image: something other than zeros around the windows.
    for (std::int32_t at = 0; at < RomImage::size(); at += 4096) {
        placeBytes(rom, at, model.tiles(4096));
    }
    const Bytes text = model.textDictionary(8192);
    const Bytes unitTiles = model.tiles(4096);
    const Bytes faceTiles = model.tiles(4096);
    const Bytes paletteColours = model.colours(583);
    placeBytes(rom, kTextDictionaryBase, text);
    placeBytes(rom, kUnitDictionaryBase, unitTiles);
    placeBytes(rom, kFaceDictionaryBase, faceTiles);
    placeBytes(rom, kPaletteDictionaryBase, paletteColours);

    for (std::int32_t i = 0; i < kTextCount; ++i) set.messages.push_back(model.message());
    for (std::int32_t i = 0; i < kUnitCount; ++i) set.units.push_back(model.tileItem(128, unitTiles));
    for (std::int32_t i = 0; i < kFaceCount; ++i) set.faces.push_back(model.tileItem(768, faceTiles));
    for (std::int32_t i = 0; i < kPaletteCount; ++i) set.palettes.push_back(model.palette(paletteColours));
    return set;
}

}  // namespace zelm::model
