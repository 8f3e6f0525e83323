// The OCR helper's picture folder holds pictures of the user's pages: the user's alone.
#include "search/ocr/ocrimagefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Reads the mode with lstat, so a link is judged itself and not by its target. A path that can't
// be read gives 07777, which equals neither 0700 nor 0600, so a missing folder or file fails the
// comparison.
unsigned modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}
} // namespace

TEST(OcrImageFile, FolderIsOwnerOnlyAndALinkInItsPlaceIsRefused) {
    enum class Before { Nothing, WideFolder, Link };
    const struct {
        const char* name;
        Before before;
        bool created;
    } cases[] = {{"missing", Before::Nothing, true},
                 {"left readable by all", Before::WideFolder, true},
                 {"a link to another folder", Before::Link, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("data/ocrFile");
        const QString elsewhere = dir.filePath("elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("data")));
        if (c.before == Before::WideFolder) {
            ASSERT_TRUE(QDir().mkpath(folder));
            // The mode that mkpath leaves depends on the umask; chmod sets 0777 exactly, so the
            // later 0700 can only come from the call under test.
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        } else if (c.before == Before::Link) {
            ASSERT_TRUE(QFile::link(elsewhere, folder));
        }
        const QString file = createOcrImageFile(folder, "20250101-", ".jpg");
        EXPECT_EQ(!file.isEmpty(), c.created);
        // For the link case this shows that the refusal came before anything was created in the
        // link's target.
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        if (!c.created)
            continue;
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(file), 0600u);
        EXPECT_EQ(QFileInfo(file).absolutePath(), folder);
    }
}
