// main() for test programs that need a QApplication (widgets, event loops, timers).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Vosk");
    QCoreApplication::setApplicationName("palimo");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
