// Input that once made runs misbehave: a page count the document only claims, and runs started
// together into one folder, whose temporary files once shared a name.
#include "runnelrun.h"

#include "pdfedit.h"
#include "pdffixture.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

using namespace runneltest;

namespace {

// The page tree of a 7-page paper claiming a hundred million and 2^31 - 1 pages: each mode
// finishes within the limits and sees the 7 pages.
TEST(RunnelBadInput, ClaimedPageCountBeyondThePageTree) {
    Folder dir;
    const std::string paper = dir.path("paper.pdf").toStdString();
    testsupport::PdfFixture::savePaper(paper, 7);
    for (long long claim : {100000000LL, 2147483647LL}) {
        SCOPED_TRACE(claim);
        const QString lying = dir.path(QStringLiteral("claims-%1.pdf").arg(claim));
        testsupport::copyWithPageCount(paper, lying.toStdString(), claim);
        for (const QString mode : {"1", "2", "3"}) {
            SCOPED_TRACE(mode.toStdString());
            const QString result = dir.path(QStringLiteral("result-%1-%2.xml").arg(claim).arg(mode));
            const RunResult r = runLimited(lying, result, mode, size_t(1) << 30, 50);
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            CMarkup doc = load(result);
            if (mode == "1") {
                EXPECT_EQ(attribute(doc, "Extract/CommonDatas/pages", "pageCount"), "7");
                EXPECT_EQ(childTags(doc, "Extract/FullTextParagraphs").size(), 7u);
            } else {
                EXPECT_FALSE(childTags(doc, "Extract").empty());
            }
        }
    }
}

// Runs started at once into one folder, with files of the temporary file's plain name already
// there for the seconds they may start in: every run reads its own text lines, the files
// already there stay as they were, and no temporary file is left.
TEST(RunnelBadInput, ConcurrentRunsIntoOneFolderKeepTheirOwnTemporaryFiles) {
    Folder dir;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList planted;
    for (qint64 second = now - 1; second <= now + 40; ++second) {
        const QString name = QString::number(second * 1000) + QStringLiteral("_temp.xml");
        QFile file(dir.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Pages><Page pageNum=\"99\"/></Pages>");
        planted << name;
    }
    constexpr int kRuns = 6;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int pages = 1; pages <= kRuns; ++pages) {
        englishPages(dir.path(QStringLiteral("doc%1.pdf").arg(pages)), pages);
    }
    for (int pages = 1; pages <= kRuns; ++pages) {
        runs.push_back(startRun(dir.path(QStringLiteral("doc%1.pdf").arg(pages)),
                                dir.path(QStringLiteral("result%1.xml").arg(pages)),
                                QStringLiteral("1")));
    }
    for (int pages = 1; pages <= kRuns; ++pages) {
        SCOPED_TRACE(pages);
        QProcess& run = *runs[size_t(pages - 1)];
        ASSERT_TRUE(run.waitForFinished(60000));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        CMarkup doc = load(dir.path(QStringLiteral("result%1.xml").arg(pages)));
        EXPECT_EQ(attribute(doc, "Extract/CommonDatas/pages", "pageCount"),
                  std::to_string(pages));
        EXPECT_EQ(childTags(doc, "Extract/FullTextParagraphs").size(), size_t(pages));
    }
    for (const QString& name : planted)
        EXPECT_EQ(readFile(dir.path(name)).toStdString(), "<Pages><Page pageNum=\"99\"/></Pages>")
            << name.toStdString();
    QStringList left = dir.entries().filter(QStringLiteral("_temp"));
    for (const QString& name : planted)
        left.removeOne(name);
    EXPECT_EQ(left, QStringList());
}

} // namespace
