// Rows written while another process holds the library (public.db) are kept and written, in
// their order, once it lets go: the recent entry of a document opened meanwhile and the reading
// position stored when it closes; whether the lock was there at the start or came later, and
// also when the program ends before the holder lets go.
#include "documentwindowfixture.h"
#include "programrun.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <pdffixture.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

namespace {

// Holds the library at path from another process (BEGIN EXCLUSIVE) until its standard input
// closes; false when it could not take it.
bool holdLibrary(QProcess& holder, const QString& path) {
    holder.start("python3", {"-I", "-c",
                             "import sqlite3, sys\n"
                             "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                             "c.execute('BEGIN EXCLUSIVE')\n"
                             "print('held', flush=True)\n"
                             "sys.stdin.read()\n"
                             "c.execute('ROLLBACK')\n",
                             path});
    testsupport::waitFor(
        [&] { return holder.canReadLine() || holder.state() == QProcess::NotRunning; });
    if (holder.readLine().trimmed() == "held")
        return true;
    ADD_FAILURE() << holder.readAllStandardError().toStdString();
    return false;
}

bool releaseLibrary(QProcess& holder) {
    holder.closeWriteChannel();
    return holder.waitForFinished(testsupport::kEventDeadlineMs);
}

bool havePython() {
    return !QStandardPaths::findExecutable("python3").isEmpty();
}

class LibraryBusyWrites : public DocumentWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testsupport::startServices(services);
        if (!havePython())
            GTEST_SKIP() << "python3 is needed to hold the library from a second process";
    }

    // Opens pdf, turns to page 4 and closes its tab with the tab's own close button.
    void readToPageFourAndClose(const QString& pdf) {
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
        ASSERT_TRUE(
            testsupport::waitFor([&] { return window->mdiArea()->subWindowList().isEmpty(); }));
    }
};

TEST_F(LibraryBusyWrites,
       ARecentEntryAndItsPositionWrittenWhileAnotherProcessHoldsTheLibraryAreKept) {
    const QString pdf = makePdf("held.pdf", 6);
    const QString library = PublicDatabase::defaultFolder() + "/public.db";
    QDir().mkpath(PublicDatabase::defaultFolder());
    {
        // A library with its tables, and no entry for the document.
        startWindow();
        QSqlQuery(window->publicDatabase()->sqliteHelp()->database())
            .exec("delete from recent_files");
        window.reset();
    }

    // Held by another process until its standard input closes.
    QProcess holder;
    ASSERT_TRUE(holdLibrary(holder, library));

    ScopedDialogAnswers answers; // the "library busy" notice, dismissed
    for (int i = 0; i < 4; ++i)
        answers.push(int(QDialog::Rejected));
    startWindow();
    ASSERT_TRUE(window->publicDatabase()->isBusy());

    ASSERT_NO_FATAL_FAILURE(readToPageFourAndClose(pdf));
    EXPECT_TRUE(window->publicDatabase()->isBusy());

    QSignalSpy available(window->publicDatabase(), &PublicDatabase::available);
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(testsupport::kEventDeadlineMs));
    ASSERT_TRUE(testsupport::waitForSignals(available));
    const QJsonObject stored =
        QJsonDocument::fromJson(window->publicDatabase()->getLastReadPos(pdf).toUtf8()).object();
    EXPECT_EQ(stored.value("page").toInt(), 4);
}

} // namespace

namespace {

// The lock comes after the start, while the window works: the statements that find it busy
// keep their writes in order instead of waiting and giving up.
TEST_F(LibraryBusyWrites,
       ALockTakenAfterTheStartKeepsTheRecentEntryAndPositionOfADocumentOpenedMeanwhile) {
    const QString pdf = makePdf("later.pdf", 6);
    startWindow();
    QSqlQuery(window->publicDatabase()->sqliteHelp()->database()).exec("delete from recent_files");
    ASSERT_FALSE(window->publicDatabase()->isBusy());

    QProcess holder;
    ASSERT_TRUE(holdLibrary(holder, window->publicDatabase()->path()));
    readToPageFourAndClose(pdf);
    EXPECT_TRUE(window->publicDatabase()->isBusy());

    QSignalSpy available(window->publicDatabase(), &PublicDatabase::available);
    ASSERT_TRUE(releaseLibrary(holder));
    ASSERT_TRUE(testsupport::waitForSignals(available));
    EXPECT_FALSE(window->publicDatabase()->isBusy());
    EXPECT_FALSE(window->publicDatabase()->getRecentFileIdByPath(pdf).isEmpty());
    const QJsonObject stored =
        QJsonDocument::fromJson(window->publicDatabase()->getLastReadPos(pdf).toUtf8()).object();
    EXPECT_EQ(stored.value("page").toInt(), 4);
}

// The program ends (SIGTERM) while another process still holds the library: the recent entry of
// the document opened meanwhile waits in a file of the user's own data and the next start writes
// it; also after a restart of the machine has emptied the temporary folder, and when an earlier
// version left the file in the private temporary folder.
TEST(LibraryBusyWritesProgram,
     WritesKeptWhenTheProgramEndsBeforeTheHolderLetsGoAreWrittenAtTheNextStart) {
    if (!havePython())
        GTEST_SKIP() << "python3 is needed to hold the library from a second process";
    enum class Then { Restart, Reboot, FormerPlace };
    for (const Then then : {Then::Restart, Then::Reboot, Then::FormerPlace}) {
        SCOPED_TRACE(int(then));
        QTemporaryDir root;
        const QString document = root.filePath("held.pdf");
        testsupport::PdfFixture::savePaper(document.toStdString(), 3);
        const QString library =
            ProgramRun::homeFolder(root.path()) + "/Documents/Vosk/palimo/public.db";
        const QString privateFolder =
            ProgramRun::tempFolder(root.path()) + "/palimo-" + QString::number(::getuid());
        const QString keptFolder =
            ProgramRun::homeFolder(root.path()) + "/.local/share/Vosk/palimo/kept-writes";
        const auto keptFiles = [](const QString& folder) {
            return QDir(folder).entryList({"public-db-kept-writes-*"}, QDir::Files);
        };

        ProgramRun first(root.path());
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(first.waitForOutput("palimo: ready")) << first.output().toStdString();
        QProcess holder;
        ASSERT_TRUE(holdLibrary(holder, library));

        ProgramRun second(root.path());
        ASSERT_TRUE(second.start({document}));
        ASSERT_TRUE(second.waitForFinished());
        ASSERT_TRUE(first.waitForOutput("openSecondryAppFile: " + document))
            << first.output().toStdString();
        // The recent entry is written a moment after the opening: kept, it is in the file, where
        // texts are stored as UTF-16 in big-endian order.
        QByteArray table;
        for (char c : QByteArray("recent_files"))
            table.append('\0').append(c);
        const auto keptHolds = [&](const QByteArray& what) {
            for (const QString& name : keptFiles(keptFolder)) {
                QFile file(keptFolder + "/" + name);
                if (file.open(QIODevice::ReadOnly) && file.readAll().contains(what))
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(testsupport::waitFor([&] { return keptHolds(table); }))
            << first.output().toStdString();
        EXPECT_EQ(keptFiles(privateFolder), QStringList());
        ASSERT_TRUE(first.signalAndWait(SIGTERM)) << first.output().toStdString();
        EXPECT_TRUE(first.output().contains("for the next start")) << first.output().toStdString();
        ASSERT_TRUE(releaseLibrary(holder));
        if (then == Then::Reboot)
            ASSERT_TRUE(QDir(ProgramRun::tempFolder(root.path())).removeRecursively());
        if (then == Then::FormerPlace) {
            const QString name = keptFiles(keptFolder).value(0);
            ASSERT_TRUE(QFile::rename(keptFolder + "/" + name, privateFolder + "/" + name));
        }

        ProgramRun next(root.path());
        ASSERT_TRUE(next.start());
        ASSERT_TRUE(next.waitForOutput("palimo: ready")) << next.output().toStdString();
        EXPECT_TRUE(next.output().contains("writes kept by an earlier run written"))
            << next.output().toStdString();
        ASSERT_TRUE(next.signalAndWait(SIGTERM));

        // The entry is there once, as the start wrote it from the file (the reading position of
        // a document never moved stays unwritten; the library's own test covers a kept position).
        QStringList pathnames;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "kept-writes-check");
            db.setDatabaseName(library);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec("select pathname from recent_files"));
            while (query.next())
                pathnames << query.value(0).toString();
        }
        QSqlDatabase::removeDatabase("kept-writes-check");
        EXPECT_EQ(pathnames, QStringList{document});
        EXPECT_EQ(keptFiles(keptFolder), QStringList());
        EXPECT_EQ(keptFiles(privateFolder), QStringList());
    }
}

} // namespace
