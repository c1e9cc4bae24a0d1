// Runs the GoogleTest cases of one test program inside a Qt application object, for tests
// that need an event loop or widgets.
#include <gtest/gtest.h>

#ifdef KESTRIX_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
