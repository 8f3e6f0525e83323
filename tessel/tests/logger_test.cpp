// The levelled logger: levels, file naming and the message size limit.
#include "api/logger.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The logger keeps its settings for the whole process, so each test works in a directory of its
// own and TearDown puts the settings back. Without that, a later test would inherit the path,
// level or size limit.
class Logger : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = (std::filesystem::temp_directory_path() / "tessel-logger-XXXXXX").string();
        // mkdtemp writes the unique name over the X characters, so it needs the string's own
        // buffer, and m_path can only be built afterwards.
        ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
        m_path = m_dir + "/zpdf.log";
    }
    void TearDown() override {
        LogInit("", 1, false); // back to the state at load
        // The limit is set apart from LogInit and therefore needs its own reset.
        LogSetSizeLimit(kLogDefaultSizeLimit);
        std::filesystem::remove_all(m_dir);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool Exists(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
    std::string m_dir;
    std::string m_path;
};

// Level 2 writes errors and hides debug and information lines; level 3 writes all three kinds. A
// second LogInit takes effect at once on the same path.
TEST_F(Logger, LevelsDecideWhichLinesAreWritten) {
    LogError("[E] [%s]#%d - nothing configured", "T", 1); // level 1, empty path
    LogInit(m_path.c_str(), 2, false);
    LogError("[E] [%s]#%d - ret:%d", "ZPDF2TextLine", 12, -1);
    LogDebug("[D] [%s]#%d - hidden", "T", 2);
    LogInfo("[I] [%s]#%d - hidden", "T", 3);
    const std::string log = Read(m_path);
    // "YYYY-MM-DD HH:MM:SS " then the message and CR LF.
    ASSERT_EQ(log.size(), 20 + std::string("[E] [ZPDF2TextLine]#12 - ret:-1\r\n").size()) << log;
    EXPECT_EQ(log.substr(20), "[E] [ZPDF2TextLine]#12 - ret:-1\r\n");
    EXPECT_EQ(log[4], '-');
    EXPECT_EQ(log[19], ' ');

    LogInit(m_path.c_str(), 3, false);
    LogDebug("[D] [%s]#%d - shown", "T", 2);
    LogInfo("[I] [%s]#%d - shown", "T", 3);
    EXPECT_NE(Read(m_path).find("[D] [T]#2 - shown\r\n"), std::string::npos);
    EXPECT_NE(Read(m_path).find("[I] [T]#3 - shown\r\n"), std::string::npos);
    LogInit(m_path.c_str(), 0, true); // what extraction sets: nothing at all
    LogError("[E] x");
    EXPECT_FALSE(Exists(m_path + "-"));
}

// With the daily flag the date is appended to the full path, after its own extension, and the
// plain path is not created. The date is in local time.
TEST_F(Logger, DailyFilesCarryTheDate) {
    LogInit(m_path.c_str(), 3, true);
    const std::time_t now = std::time(nullptr);
    LogDebug("[D] daily");
    std::tm tm{};
    localtime_r(&now, &tm);
    char suffix[32];
    std::strftime(suffix, sizeof suffix, "-%Y-%m-%d.log", &tm);
    EXPECT_NE(Read(m_path + suffix).find("[D] daily\r\n"), std::string::npos);
    EXPECT_FALSE(Exists(m_path));
}

TEST_F(Logger, MessagesOf204800BytesAreDropped) {
    LogInit(m_path.c_str(), 5, false);
    const std::string fits(204799, 'x');
    const std::string tooLong(204800, 'y');
    LogInfo("%s", fits.c_str());
    LogInfo("%s", tooLong.c_str());
    const std::string log = Read(m_path);
    // Stamp, text and line end make 20 + 204799 + 2 bytes. The message one byte longer is dropped
    // whole, not shortened.
    EXPECT_EQ(log.size(), 20u + fits.size() + 2u);
    EXPECT_EQ(log.find('y'), std::string::npos);
}

TEST_F(Logger, AFullFileIsSetAsideSoTheLogStaysBounded) {
    LogSetSizeLimit(1000);
    // A file left over-full by an earlier run is set aside at the first line as well.
    std::ofstream(m_path, std::ios::binary) << std::string(5000, 'o');
    LogInit(m_path.c_str(), 3, false);
    // A line takes 94 or 95 bytes, so ten fit into 1000 and an eleventh would not. A full file
    // thus holds 940 or 950 bytes, which is why the older one must exceed 900.
    for (int i = 0; i < 100; ++i)
        LogDebug("[D] [%s]#%d - %s", "T", i, std::string(60, 'x').c_str());
    const std::string current = Read(m_path);
    const std::string older = Read(m_path + ".1");
    EXPECT_LE(current.size(), 1000u);
    EXPECT_LE(older.size(), 1000u);
    EXPECT_GT(older.size(), 900u);
    // The logged lines contain no letter o, so finding one would mean the leftover survived. Later
    // files set aside under the same name replace it.
    EXPECT_EQ(older.find('o'), std::string::npos); // the leftover is gone
    // Lines stay whole on both sides of the cut, and the newest is in the current file.
    for (const std::string* file : {&current, &older}) {
        // Each line has one start mark and ends in x with CR LF, so a line cut in two would make
        // the counts differ.
        size_t lines = 0, ends = 0;
        for (size_t at = 0; (at = file->find("[D] [T]#", at)) != std::string::npos; ++at)
            ++lines;
        for (size_t at = 0; (at = file->find("x\r\n", at)) != std::string::npos; ++at)
            ++ends;
        EXPECT_GT(lines, 0u);
        EXPECT_EQ(lines, ends);
        EXPECT_EQ(file->substr(file->size() - 2), "\r\n");
    }
    EXPECT_NE(current.find("[D] [T]#99 - "), std::string::npos);
}

} // namespace
