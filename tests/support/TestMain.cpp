/*
 * Runs the GoogleTest cases inside one Qt application object, widget-capable if the macro is
 * defined.
 */
#include <gtest/gtest.h>

#ifdef TINCTORIA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform when constructed; a non-empty
    // value is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
