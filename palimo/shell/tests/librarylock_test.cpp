// The library (public.db) held by another connection at start: the window still starts, the
// user is told, and the program carries on by itself once the lock goes.
#include "shell/window/mainwindow.h"

#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"

#include <dialoganswers.h>

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <eventwait.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString labelsOf(const ModalRequest& request) {
    QString text;
    for (QLabel* label :
         request.dialog ? request.dialog->findChildren<QLabel*>() : QList<QLabel*>())
        text += label->text();
    return text;
}

TEST(LibraryLock, AHeldLibraryNeitherKeepsTheWindowBackNorStopsTheProgram) {
    const QString folder = PublicDatabase::defaultFolder();
    QDir().mkpath(folder);
    const QString name = QStringLiteral("library-holder");
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        holder.setDatabaseName(folder + "/public.db");
        ASSERT_TRUE(holder.open());
        QSqlQuery hold(holder);
        // A library without its tables, so that making them shows the program carried on.
        hold.exec(QStringLiteral("DROP TABLE IF EXISTS recent_files"));
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        QStringList boxes;
        ScopedDialogAnswers answers;
        for (int i = 0; i < 4; ++i)
            answers.push([&boxes](const ModalRequest& r) {
                boxes << labelsOf(r);
                return QVariant(int(QDialog::Rejected));
            });
        auto window = std::make_unique<MainWindow>();
        QSignalSpy initialised(window.get(), &MainWindow::initialised);
        ASSERT_TRUE(testsupport::waitForSignals(initialised));
        // Each statement of the start used to wait some 15 s for the lock: while the library is
        // held, the connection fails at once instead of waiting.
        QSqlQuery timeout(window->publicDatabase()->sqliteHelp()->database());
        ASSERT_TRUE(timeout.exec(QStringLiteral("PRAGMA busy_timeout")) && timeout.next());
        EXPECT_EQ(timeout.value(0).toInt(), 0);
        EXPECT_TRUE(window->publicDatabase()->sqliteHelp()->failsFastWhenBusy());
        window->show();
        ASSERT_TRUE(testsupport::waitFor([&] { return !boxes.isEmpty(); }));
        EXPECT_TRUE(boxes.first().contains(QStringLiteral("文献库"))) << boxes.first().toStdString();
        EXPECT_TRUE(window->publicDatabase()->isBusy());

        QSignalSpy available(window->publicDatabase(), &PublicDatabase::available);
        hold.exec(QStringLiteral("ROLLBACK"));
        ASSERT_TRUE(testsupport::waitForSignals(available));
        EXPECT_FALSE(window->publicDatabase()->isBusy());
        EXPECT_FALSE(window->publicDatabase()->sqliteHelp()->failsFastWhenBusy());
        EXPECT_TRUE(window->publicDatabase()->sqliteHelp()->tableNames().contains("recent_files"));
        window->addOrUpdateRecentFile("held1", "/library/paper.pdf", 0);
        QStringList ids, paths;
        QList<int> times, kinds;
        window->publicDatabase()->getRecentFiles(ids, paths, times, kinds);
        EXPECT_TRUE(ids.contains("held1"));
        EXPECT_EQ(boxes.size(), 1);
        window.reset();
        holder.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace
