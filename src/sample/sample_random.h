#pragma once
// The demo image's own random numbers: splitmix64 with integer mappings of its
// own, so that a seed gives the same image with every compiler and library
// (the standard distributions differ between library versions).

#include <cstdint>

namespace zelm {

class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) : state_(seed) {}

    // An independent stream for one kind of content, so that changing how one
    // kind is made leaves the others as they were.
    static SampleRandom stream(std::uint64_t seed, std::uint64_t kind) {
        SampleRandom mixer(seed ^ (kind * 0xD1B54A32D192ED03ULL));
        mixer.next();
        return SampleRandom(mixer.next());
    }

    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // 0 to n - 1 (0 when n is 0). The tiny bias of the modulo does not matter here.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // lo to hi, both included.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True in `percent` out of 100 cases.
    bool chance(int percent) { return below(100) < percent; }
    std::uint8_t byte() { return static_cast<std::uint8_t>(next() >> 56); }

private:
    std::uint64_t state_;
};

}  // namespace zelm
