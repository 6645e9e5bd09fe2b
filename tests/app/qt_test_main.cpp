// The tests of the desktop dialog need one QApplication for the whole run.

#include <QApplication>

#include <gtest/gtest.h>

#include "support/test_support.h"

int main(int argc, char** argv) {
    // CTest sets this; listing the tests at build time does not.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    zelm::test::runTestsInJapanese();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
