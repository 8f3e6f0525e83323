// The logger's file: the private folder and links at the log path.
#include "api/logger.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives each test a fresh folder and points TMPDIR at it, so that the private folder, the link
// targets and the log path made here all lie inside it. SetUp keeps the old TMPDIR and TearDown
// puts it back before deleting the folder with all its contents.
class LoggerFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = (std::filesystem::temp_directory_path() / "tessel-loggerfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
        const char* old = std::getenv("TMPDIR");
        // Copied into a string, because the setenv below may invalidate the pointer from getenv.
        // m_hadTmp tells an unset variable from one set to empty.
        m_oldTmp = old != nullptr ? old : "";
        m_hadTmp = old != nullptr;
        setenv("TMPDIR", m_dir.c_str(), 1);
    }
    void TearDown() override {
        LogInit("", 1, false);
        if (m_hadTmp)
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::filesystem::remove_all(m_dir);
    }
    std::string m_dir;
    std::string m_oldTmp;
    bool m_hadTmp = false;
};

TEST_F(LoggerFile, PrivateFolderIsMadeOnceAndKeptPrivate) {
    const std::string expected = m_dir + "/tessel-" + std::to_string(getuid());
    EXPECT_EQ(TesselPrivateTempDir(), expected);
    EXPECT_EQ(TesselPrivateTempDir(), expected); // an existing folder of ours is fine
    struct stat st;
    ASSERT_EQ(stat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder others can enter is refused, and so is a link where the folder should be.
    chmod(expected.c_str(), 0755);
    EXPECT_EQ(TesselPrivateTempDir(), "");
    // The name must be free before a link can take it.
    std::filesystem::remove(expected);
    std::filesystem::create_directory(m_dir + "/elsewhere");
    // The link's target has mode 0700 itself, so only the link can be the reason for the refusal.
    chmod((m_dir + "/elsewhere").c_str(), 0700);
    std::filesystem::create_directory_symlink(m_dir + "/elsewhere", expected);
    EXPECT_EQ(TesselPrivateTempDir(), "");
}

TEST_F(LoggerFile, ALinkAtTheLogPathIsNotFollowed) {
    const std::string target = m_dir + "/target.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // logging starts.
    std::ofstream(target) << "untouched";
    const std::string log = m_dir + "/zpdf.log";
    std::filesystem::create_symlink(target, log);
    LogInit(log.c_str(), 5, false);
    LogError("[E] [%s]#%d - through the link?", "test", __LINE__);
    std::ifstream in(target);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "untouched");
}

} // namespace
