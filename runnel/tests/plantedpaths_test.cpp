// runnel in a folder another user can write: what that user planted at the result's name or at
// the trace's gets nothing of the victim's (no write through a link, nothing into their FIFO or
// file), and a FIFO without a reader does not hold the run up. A document that is not there
// fails the run in every mode.
#include "runnelrun.h"

#include <plantedtargets.h>

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace runneltest;
using testsupport::Plant;
using testsupport::Planted;

namespace {

class RunnelPlantedResult : public ::testing::TestWithParam<Plant> {};

TEST_P(RunnelPlantedResult, NothingIsWrittenThroughWhatWasPlantedAtTheResultName) {
    Folder dir;
    englishPages(dir.path("paper.pdf"), 2);
    for (const QString mode : {"1", "3"}) {
        SCOPED_TRACE(mode.toStdString());
        const QString result = dir.path("r" + mode + ".xml");
        Planted planted(GetParam(), result.toStdString(), dir.path("victim" + mode).toStdString());
        if (!planted.ready())
            GTEST_SKIP() << planted.why();
        const RunResult r = run(dir.path("paper.pdf"), result, mode);
        EXPECT_EQ(planted.harm(), "");
        if (GetParam() == Plant::ForeignFifo) {
            EXPECT_EQ(r.status, 255); // no result where one was asked for
            EXPECT_EQ(planted.atPath(), "fifo");
        } else {
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_EQ(planted.atPath(), "file");
            EXPECT_TRUE(load(result).FindElem()) << "the result is not XML";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plants, RunnelPlantedResult, testsupport::everyPlant(),
                         testsupport::plantTestName);

// DOCORA_TRACE naming what another user made, or a FIFO of the user's own that nobody reads:
// the trace is not written there, and the run ends as it would without a trace.
TEST(RunnelTrace, ATraceIsNotWrittenIntoAnotherUsersFileOrFifoNorWaitsForAReader) {
    Folder dir;
    englishPages(dir.path("paper.pdf"), 1);

    // The user's own FIFO, no reader: skipped, not waited for.
    const QString lonely = dir.path("lonely.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(lonely).constData(), 0600), 0);
    RunResult r = run(dir.path("paper.pdf"), dir.path("r.xml"), "1", QString(), lonely);
    EXPECT_EQ(r.status, 0) << "the run hung or failed on a trace FIFO nobody reads";

    if (::geteuid() != 0)
        GTEST_SKIP() << "a file or FIFO of another user needs root to give it away";
    const QString theirs = dir.path("theirs.trace");
    {
        QFile file(theirs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0666), 0);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), testsupport::kOtherUser,
                      testsupport::kOtherUser),
              0);
    r = run(dir.path("paper.pdf"), dir.path("r.xml"), "1", QString(), theirs);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readFile(theirs), "theirs\n");

    // Another user's FIFO with that user reading it.
    const QString fifo = dir.path("theirs.fifo");
    Planted planted(Plant::ForeignFifo, fifo.toStdString(), dir.path("unused").toStdString());
    ASSERT_TRUE(planted.ready()) << planted.why();
    r = run(dir.path("paper.pdf"), dir.path("r.xml"), "1", QString(), fifo);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(planted.harm(), "");
}

// A document that is not there fails every mode alike, and a failed run leaves no result.
TEST(RunnelMissingDocument, EveryModeFailsWithoutAResult) {
    Folder dir;
    for (const QString mode : {"1", "2", "3"}) {
        SCOPED_TRACE(mode.toStdString());
        const QString result = dir.path("r" + mode + ".xml");
        EXPECT_EQ(run(dir.path("not-there.pdf"), result, mode).status, 255);
    }
    EXPECT_EQ(dir.entries(), QStringList());
}

} // namespace
