#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// Every test binary runs with a QApplication, offscreen unless told otherwise:
// gtest_discover_tests runs the binaries without ctest's environment.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
