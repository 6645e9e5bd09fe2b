#pragma once
// The files of the independent PNG writer (png_writer.py), which CTest runs
// into the folder ZELM_PNG_FIXTURES before the tests that read them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zelm::test {

inline std::vector<std::uint8_t> pngFixture(const std::string& name) {
    const char* folder = std::getenv("ZELM_PNG_FIXTURES");
    if (!folder) {
        ADD_FAILURE() << "ZELM_PNG_FIXTURES is not set: run the tests through CTest";
        return {};
    }
    std::ifstream in(std::filesystem::path(folder) / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zelm::test
