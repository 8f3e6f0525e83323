// Rows written while another process holds the library (public.db) are kept and written, in
// their order, once it lets go: the recent entry of a document opened meanwhile and the reading
// position stored when it closes.
#include "documentwindowfixture.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "foundation/widgets/stylemdiarea.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabBar>

namespace {

class LibraryBusyWrites : public DocumentWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testsupport::startServices(services);
        if (QStandardPaths::findExecutable("python3").isEmpty())
            GTEST_SKIP() << "python3 is needed to hold the library from a second process";
    }
};

TEST_F(LibraryBusyWrites, ARecentEntryAndItsPositionWrittenWhileAnotherProcessHoldsTheLibraryAreKept) {
    const QString pdf = makePdf("held.pdf", 6);
    const QString library = PublicDatabase::defaultFolder() + "/public.db";
    QDir().mkpath(PublicDatabase::defaultFolder());
    {
        // A library with its tables, and no entry for the document.
        startWindow();
        QSqlQuery(window->publicDatabase()->sqliteHelp()->database()).exec("delete from recent_files");
        window.reset();
    }

    // Held by another process until its standard input closes.
    QProcess holder;
    holder.start("python3", {"-I", "-c",
                             "import sqlite3, sys\n"
                             "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                             "c.execute('BEGIN EXCLUSIVE')\n"
                             "print('held', flush=True)\n"
                             "sys.stdin.read()\n"
                             "c.execute('ROLLBACK')\n",
                             library});
    ASSERT_TRUE(testsupport::waitFor([&] {
        return holder.canReadLine() || holder.state() == QProcess::NotRunning;
    }));
    ASSERT_EQ(holder.readLine().trimmed(), "held") << holder.readAllStandardError().toStdString();

    ScopedDialogAnswers answers; // the "library busy" notice, dismissed
    for (int i = 0; i < 4; ++i)
        answers.push(int(QDialog::Rejected));
    startWindow();
    ASSERT_TRUE(window->publicDatabase()->isBusy());

    QSignalSpy recent(window->publicDatabase(), &PublicDatabase::recentFilesChanged);
    PageRender* view = open(pdf);
    ASSERT_NE(view, nullptr);
    // The recent entry is written a moment after the opening.
    ASSERT_TRUE(testsupport::waitForSignals(recent));
    view->gotoPage(4, -1, -1, 0, false);
    ASSERT_TRUE(testsupport::waitFor([&] { return view->currentPage() == 4; }));
    QTabBar* tabs = window->titleBar()->tabBar();
    QWidget* close = tabs->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return window->mdiArea()->subWindowList().isEmpty(); }));
    EXPECT_TRUE(window->publicDatabase()->isBusy());

    QSignalSpy available(window->publicDatabase(), &PublicDatabase::available);
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(testsupport::kEventDeadlineMs));
    ASSERT_TRUE(testsupport::waitForSignals(available));
    const QJsonObject stored = QJsonDocument::fromJson(
        window->publicDatabase()->getLastReadPos(pdf).toUtf8()).object();
    EXPECT_EQ(stored.value("page").toInt(), 4);
}

} // namespace
