// main() for test programs that need a QApplication (widgets, event loops, timers).
#include <QApplication>
#include <gtest/gtest.h>

namespace {

// A program run as one of several shards (GTEST_TOTAL_SHARDS / GTEST_SHARD_INDEX, see
// palimo_add_test's SHARDS) has chosen its tests once it starts them; tests that run this
// same program again as a child for one test must not hand the child their share.
class ForgetShardOnStart : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Vosk");
    QCoreApplication::setApplicationName("palimo");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetShardOnStart);
    return RUN_ALL_TESTS();
}
