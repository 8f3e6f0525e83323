// A run that cannot save its result whole says so by its exit status and leaves no result, so
// palimo never keeps a stub as the document's analysis.
#include "runnelrun.h"

#include <fullfolder.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace runneltest;

namespace {

QStringList filesBelow(const QString& folder) {
    QStringList files;
    const auto filter = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(filter))
        files << (entry.isDir() ? filesBelow(entry.filePath()) : QStringList{entry.fileName()});
    return files;
}

TEST(RunnelResults, AFullOrReadOnlyResultFolderGivesNoResultAndAFailedRun) {
    Folder dir;
    englishPages(dir.path("paper.pdf"), 2);
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        const QString folder = dir.path(readOnly ? "readonly" : "full");
        testsupport::FullFolder results(folder.toStdString());
        if (!results.mounted())
            GTEST_SKIP() << results.why();
        if (readOnly)
            ASSERT_TRUE(results.makeReadOnly());
        else
            results.fill();
        for (const QString mode : {"1", "2", "3"}) {
            SCOPED_TRACE(mode.toStdString());
            const QString result = folder + "/r" + mode + ".xml";
            EXPECT_EQ(run(dir.path("paper.pdf"), result, mode).status, 255);
            EXPECT_FALSE(QFile::exists(result));
        }
        EXPECT_EQ(filesBelow(folder), readOnly ? QStringList() : QStringList{".filler"});
        if (!readOnly) { // the same runs with room to write
            results.release();
            for (const QString mode : {"1", "2", "3"}) {
                EXPECT_EQ(run(dir.path("paper.pdf"), folder + "/r" + mode + ".xml", mode).status,
                          0);
                EXPECT_TRUE(QFile::exists(folder + "/r" + mode + ".xml"));
            }
        }
    }
}

// A result name as long as a file name can be (255 bytes) is saved in every mode: nothing the
// run stages beside it needs a longer name, and nothing staged is left.
TEST(RunnelResults, AResultNameOfTheLongestLengthIsSaved) {
    Folder dir;
    englishPages(dir.path("paper.pdf"), 2);
    for (const QString mode : {"1", "2", "3"}) {
        SCOPED_TRACE(mode.toStdString());
        const QString name = QString(251, QLatin1Char('0' + mode.toInt())) + ".xml";
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        const RunResult r = run(dir.path("paper.pdf"), dir.path(name), mode);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(load(dir.path(name)).FindElem());
    }
    // Only the document, the results and folders (mode 2's pictures) are left.
    QStringList left;
    for (const QString& entry : dir.entries())
        if (entry != "paper.pdf" && !QFileInfo(dir.path(entry)).isDir() &&
            !(entry.size() == 255 && entry.endsWith(".xml")))
            left << entry;
    EXPECT_EQ(left.join(' ').toStdString(), "");
}

// Every result takes the user's umask as other files the user makes do: 0666 less it.
TEST(RunnelResults, AResultTakesTheUsersUmask) {
    Folder dir;
    englishPages(dir.path("paper.pdf"), 1);
    for (const mode_t mask : {mode_t(077), mode_t(022)}) {
        SCOPED_TRACE(mask);
        const mode_t previous = ::umask(mask);
        for (const QString mode : {"1", "2", "3"}) {
            SCOPED_TRACE(mode.toStdString());
            const QString result = dir.path(QStringLiteral("r%1-%2.xml").arg(mask).arg(mode));
            EXPECT_EQ(run(dir.path("paper.pdf"), result, mode).status, 0);
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(result).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
        }
        ::umask(previous);
    }
}

} // namespace
