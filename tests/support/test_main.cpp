// The main of the test executables.

#include <gtest/gtest.h>

#include "support/test_support.h"

int main(int argc, char** argv) {
    zelm::test::runTestsInJapanese();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
