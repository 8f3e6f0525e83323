#include "foundation/files/engineopen.h"

#include "numberedpdf.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <docora.h>
#include <eventwait.h>
#include <fifoswap.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <memory>
#include <mutex>

TEST(EngineOpenAhead, TheFirstTakeOfThePathGetsTheOpen) {
    QTemporaryDir dir;
    const QString three = makePdf(dir, "三页.pdf", 3);
    const QString two = makePdf(dir, "two.pdf", 2);
    openEngineDocumentAhead(three);
    openEngineDocumentAhead(three); // asked again while it runs: still one open

    EXPECT_EQ(takeEngineDocumentOpenedAhead(two).context, nullptr);
    const EngineOpen opened = takeEngineDocumentOpenedAhead(three);
    ASSERT_NE(opened.context, nullptr);
    EXPECT_EQ(docora_9(opened.document), 3);
    EXPECT_EQ(takeEngineDocumentOpenedAhead(three).context, nullptr) << "handed over once";
    closeEngineOpen(opened);
}

TEST(EngineOpenAhead, AFailedOpenIsHandedOverWithItsError) {
    QTemporaryDir dir;
    const QString damaged = dir.filePath("damaged.pdf");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R");
    file.close();
    const EngineOpen direct = openEngineDocument(damaged);
    openEngineDocumentAhead(damaged);
    const EngineOpen ahead = takeEngineDocumentOpenedAhead(damaged);
    ASSERT_NE(ahead.context, nullptr);
    EXPECT_EQ(ahead.document, nullptr);
    EXPECT_EQ(docora_1(ahead.context), docora_1(direct.context));
    EXPECT_NE(docora_1(ahead.context), 0);
    closeEngineOpen(ahead);
    closeEngineOpen(direct);
}

TEST(EngineOpenAhead, DroppedOpensAreGone) {
    QTemporaryDir dir;
    const QString a = makePdf(dir, "a.pdf", 1);
    const QString b = makePdf(dir, "b.pdf", 1);
    const QString c = makePdf(dir, "c.pdf", 1);
    openEngineDocumentAhead(a);
    openEngineDocumentAhead(b);
    openEngineDocumentAhead(c);
    dropEngineDocumentsOpenedAhead(a);
    EXPECT_EQ(takeEngineDocumentOpenedAhead(a).context, nullptr);
    dropEngineDocumentsOpenedAhead();
    EXPECT_EQ(takeEngineDocumentOpenedAhead(b).context, nullptr);
    EXPECT_EQ(takeEngineDocumentOpenedAhead(c).context, nullptr);
    // Dropped ones close themselves on their threads; the program's end waits for them.
    EXPECT_TRUE(settleEngineOpensAhead(testsupport::kEventDeadlineMs));
    // Dropped, a path can be opened ahead again.
    openEngineDocumentAhead(a);
    const EngineOpen again = takeEngineDocumentOpenedAhead(a);
    EXPECT_EQ(docora_9(again.document), 1);
    closeEngineOpen(again);
}

// Only a regular file is opened ahead: a FIFO that nothing writes to, a folder or a missing
// path starts no open (the caller's own open reports it), so nothing on the GUI thread can wait
// for one.
TEST(EngineOpenAhead, OnlyARegularFileIsOpenedAhead) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.pdf");
    const QString fifo = dir.filePath("pipe.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath("folder.pdf");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {fifo, folder, missing}) {
        openEngineDocumentAhead(path);
        EXPECT_EQ(takeEngineDocumentOpenedAhead(path).context, nullptr) << path.toStdString();
        openEngineDocumentAhead(path);
        dropEngineDocumentsOpenedAhead(path);
    }
}

// The engine reads the file the ahead open checked: one swapped for a FIFO after the check holds
// neither the open's thread nor the GUI thread that takes its result.
TEST(EngineOpenAhead, AFileSwappedForAFifoAfterTheCheckIsNotWhatTheEngineReads) {
    QTemporaryDir dir;
    const QString path = makePdf(dir, "swapped.pdf", 3);
    const bool settled =
        testsupport::settleWithFifoSwapped(path, [&] { openEngineDocumentAhead(path); });
    EXPECT_EQ(testsupport::fifoSwaps(), 1);
    ASSERT_TRUE(settled) << "the engine opened the FIFO";
    const EngineOpen opened = takeEngineDocumentOpenedAhead(path);
    EXPECT_EQ(docora_9(opened.document), 3);
    closeEngineOpen(opened);
}

namespace {
std::mutex g_holdMutex;
std::condition_variable g_holdChanged;
bool g_holding = false;

// Holds an open ahead on its thread while g_holding is set.
void holdOpen(const QString&) {
    std::unique_lock<std::mutex> lock(g_holdMutex);
    g_holdChanged.wait(lock, [] { return !g_holding; });
}
} // namespace

// Who waits for an open ahead is called on the event loop once the open has ended, not while it
// runs; at once when it has ended or none runs for the path; never once its context is gone.
TEST(EngineOpenAhead, WhoWaitsForAnOpenAheadIsCalledOnceItHasEnded) {
    QTemporaryDir dir;
    const QString path = makePdf(dir, "held.pdf", 2);
    g_holding = true;
    setEngineOpenAheadHook(&holdOpen);
    openEngineDocumentAhead(path);
    int called = 0;
    int gone = 0;
    QObject context;
    auto leaving = std::make_unique<QObject>();
    whenEngineDocumentOpenedAhead(path, leaving.get(), [&] { ++gone; });
    whenEngineDocumentOpenedAhead(path, &context, [&] { ++called; });
    leaving.reset();
    EXPECT_EQ(called, 0) << "called while the open runs";
    {
        std::lock_guard<std::mutex> lock(g_holdMutex);
        g_holding = false;
    }
    g_holdChanged.notify_all();
    ASSERT_TRUE(testsupport::waitFor([&] { return called == 1; }));
    setEngineOpenAheadHook(nullptr);
    whenEngineDocumentOpenedAhead(path, &context, [&] { ++called; });
    whenEngineDocumentOpenedAhead(dir.filePath("none.pdf"), &context, [&] { ++called; });
    EXPECT_EQ(called, 3);
    EXPECT_EQ(gone, 0);
    const EngineOpen opened = takeEngineDocumentOpenedAhead(path);
    EXPECT_EQ(docora_9(opened.document), 2);
    closeEngineOpen(opened);
}
