// The downloads panel over public.db in a temporary folder: the history, new downloads, the
// height rule, opening, clearing, and the calls of the downloads list page.
#include "eventwait.h"
#include "fakedownload.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"
#include "web/downloads/downloadmanagerwidget.h"
#include "web/downloads/downloadrecords.h"
#include "web/downloads/downloadwidget.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <qcefview.h>

namespace {

// A page view that records the scripts it is asked to run.
class PageView : public QCefView {
public:
    // The panel asks the view for its address, so changing the field lets a test play another
    // page.
    QString url() const override { return address; }
    bool executeJavascriptWithResult(qint64, const QString& code, const QString&,
                                     const QString&) override {
        scripts << code;
        return true;
    }
    // Sends a page call the way the view would, with its own browser id, so the panel receives it
    // through the signal it connected to.
    void call(const QString& method, const QVariantList& args = {}) {
        emit invokeMethod(browserId(), 0, method, args);
    }
    QString address{DownloadManagerWidget::kListPage};
    QStringList scripts;
};

// Each test gets its own folder and database, so records never carry over between tests.
class DownloadPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_public.open(m_dir.filePath("db"), "downloads-test"));
        m_db = m_public.sqliteHelp();
    }

    // Writes the row directly so that a test can choose isDone and isShow. Call it before making
    // the panel, which reads the history in its constructor. A failed ASSERT in here ends only
    // this helper, not the test that called it.
    void addRecord(const QString& id, const QString& path, int isDone, int isShow = 1) {
        ASSERT_TRUE(m_db->exec("INSERT INTO download_record (id, name, save_name, path, url, "
                               "date, size, isDone, isShow) VALUES (?,?,?,?,?,?,?,?,?)",
                               {id, "n", QFileInfo(path).fileName(), path,
                                "https://h.example.org/f", "2026-12-01", 2048, isDone, isShow}));
    }
    // Makes a real one-byte file. Paths built with m_dir.filePath() alone name files that do not
    // exist, which the opening tests use as the missing case.
    QString file(const QString& name) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    }
    // A failed query and an empty result both give an invalid QVariant, which toInt() turns into
    // 0.
    QVariant value(const QString& sql, const QVariantList& binds = {}) {
        std::unique_ptr<QSqlQuery> q(m_db->getQuery(sql, binds));
        return q && q->next() ? q->value(0) : QVariant();
    }
    int records() { return value("SELECT count(*) FROM download_record").toInt(); }

    // Declared before the database so that it is destroyed after it: the database closes before
    // its folder is removed. m_db is borrowed from m_public.
    QTemporaryDir m_dir;
    PublicDatabase m_public;
    SqliteHelp* m_db = nullptr;
};

TEST_F(DownloadPanelTest, HeightFollowsTheRowsAndUnfinishedRecordsStayOut) {
    {
        DownloadManagerWidget empty(nullptr, m_db);
        EXPECT_EQ(empty.showRect().height(), 110);
        EXPECT_EQ(empty.showRect().width(), 480);
        EXPECT_TRUE(empty.rows().isEmpty());
    }
    // Neither record may become a row: the first is not finished and the second is not to be
    // shown. The row counts below would be two higher if they did.
    addRecord("never", "/tmp/never.pdf", 0);
    addRecord("hidden", "/tmp/hidden.pdf", 1, 0);
    // Each row adds 91 to the height, from 152 to 243 to 334. A fourth would give 425, so the
    // limit of 405 applies from there on.
    const int heights[] = {152, 243, 334, 405, 405};
    for (int n = 1; n <= 5; ++n) {
        addRecord(QString("r%1").arg(n), "/tmp/r.pdf", 1);
        DownloadManagerWidget panel(nullptr, m_db);
        EXPECT_EQ(panel.rows().size(), n);
        EXPECT_EQ(panel.showRect().height(), heights[n - 1]) << n;
    }
    DownloadManagerWidget panel(nullptr, m_db);
    EXPECT_EQ(panel.rows().first()->id(), "r5"); // the last record read is on top
    panel.showPopup();
    EXPECT_EQ(panel.height(), 405);
}

TEST_F(DownloadPanelTest, NewDownloadIsStartedRecordedAndFinished) {
    DownloadManagerWidget panel(nullptr, m_db);
    PageView page;
    panel.getQCEFViewFromMainwindow(&page, nullptr);
    auto item = QSharedPointer<FakeDownload>::create();
    item->total = 300;
    item->address = QUrl("https://files.example.org/x");
    // The quotes would break a statement put together from text, so the stored path also checks
    // that values are bound.
    const QString target = m_dir.filePath("it's \"quoted\".pdf");
    panel.downloadRequested(item, target);
    EXPECT_EQ(item->startedWith, QDir::toNativeSeparators(target));
    ASSERT_EQ(panel.rows().size(), 1);
    const QString id = panel.rows().first()->id();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(value("SELECT isDone FROM download_record WHERE id = ?", {id}).toInt(), 0);
    // The 300 also proves that the record exists, which the 0 expected above could not, since a
    // missing row reads as 0 too.
    EXPECT_EQ(value("SELECT size FROM download_record WHERE id = ?", {id}).toInt(), 300);
    EXPECT_TRUE(testsupport::waitFor([&] { return panel.isVisible(); }));
    EXPECT_EQ(panel.height(), 152);

    item->finish(target);
    // Stands in for the panel's timed refresh. The row sees the finished transfer and emits
    // setDoneFlag, from which the record update and the page message follow. Later updates send
    // nothing more, so one script is expected.
    panel.rows().first()->updateWidget();
    EXPECT_EQ(value("SELECT isDone FROM download_record WHERE id = ?", {id}).toInt(), 1);
    EXPECT_EQ(value("SELECT path FROM download_record WHERE id = ?", {id}).toString(), target);
    EXPECT_EQ(value("SELECT save_name FROM download_record WHERE id = ?", {id}).toString(),
              "it's \"quoted\".pdf");
    ASSERT_EQ(page.scripts.size(), 1);
    EXPECT_TRUE(page.scripts[0].startsWith("toZekaddNewDownload({"));

    // The next run reads it back as history.
    DownloadManagerWidget again(nullptr, m_db);
    ASSERT_EQ(again.rows().size(), 1);
    EXPECT_TRUE(again.rows().first()->isHistory());
}

TEST_F(DownloadPanelTest, IdsOfOneMillisecondDiffer) {
    QSet<QString> ids;
    // So short a loop runs many times within one millisecond, so the time alone would give equal
    // ids.
    for (int i = 0; i < 50; ++i)
        ids << DownloadRecords::newId();
    EXPECT_EQ(ids.size(), 50);
}

TEST_F(DownloadPanelTest, ClearingFromThePanelAndFromThePage) {
    addRecord("a", "/tmp/a.pdf", 1);
    // Unfinished, so it gets no row but still counts as a record. The two rows expected below are
    // "a" and the running download, and clearing must remove all three records.
    addRecord("b", "/tmp/b.pdf", 0);
    DownloadManagerWidget panel(nullptr, m_db);
    PageView page;
    panel.getQCEFViewFromMainwindow(&page, nullptr);
    auto running = QSharedPointer<FakeDownload>::create();
    running->run(1, 10);
    panel.downloadRequested(running, m_dir.filePath("run.pdf"));
    ASSERT_EQ(panel.rows().size(), 2);
    panel.findChild<QPushButton*>("pbt_clearDownloadList")->click();
    EXPECT_TRUE(panel.rows().isEmpty());
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(running->cancels, 0); // the transfer itself goes on
    // The page is told about a clear that began in the panel. When the page itself asks for it, as
    // in the second half, no script is sent back.
    EXPECT_EQ(page.scripts, QStringList("toZekClearDownList('')"));
    EXPECT_EQ(panel.showRect().height(), 110);

    addRecord("c", "/tmp/c.pdf", 1);
    DownloadManagerWidget second(nullptr, m_db);
    PageView page2;
    second.getQCEFViewFromMainwindow(&page2, nullptr);
    page2.call("zekAllDeleteDownloadList");
    EXPECT_TRUE(second.rows().isEmpty());
    EXPECT_EQ(records(), 0);
    EXPECT_TRUE(page2.scripts.isEmpty());
}

TEST_F(DownloadPanelTest, PageListsDeletesAndOpensByStoredPath) {
    const QString kept = file("kept.pdf");
    addRecord("kept", kept, 1);
    addRecord("gone", m_dir.filePath("gone.pdf"), 1);
    DownloadManagerWidget panel(nullptr, m_db);
    QSignalSpy opened(&panel, &DownloadManagerWidget::openLocalFile);
    QSignalSpy folders(&panel, &DownloadManagerWidget::openLocalFileDir);
    PageView page;
    panel.getQCEFViewFromMainwindow(&page, nullptr);

    // The argument names the page function that receives the list, an object with the record ids
    // as keys.
    page.call("zekGetDownloadList", {"callbackDownLoads"});
    ASSERT_EQ(page.scripts.size(), 1);
    EXPECT_TRUE(page.scripts[0].startsWith("callbackDownLoads({"));
    EXPECT_TRUE(page.scripts[0].contains("\"kept\": {"));
    EXPECT_TRUE(page.scripts[0].contains("\"gone\": {"));

    // The page's path is not used: the record's path decides.
    page.call("zekOpenDownloadFile", {"/etc/passwd", "kept"});
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().at(0).toString(), kept);
    page.call("zekOpenDownloadFileDir", {kept, "kept"});
    ASSERT_EQ(folders.count(), 1);

    // Emptied so that the count below covers only what the missing file causes.
    page.scripts.clear();
    page.call("zekOpenDownloadFile", {m_dir.filePath("gone.pdf"), "gone"});
    // The count stays at 1 from the earlier opening: for a missing file no open signal is sent.
    // The record is flagged and the page is told instead.
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(value("SELECT isDeleted FROM download_record WHERE id = 'gone'").toInt(), 1);
    ASSERT_EQ(page.scripts.size(), 1);
    EXPECT_TRUE(page.scripts[0].startsWith("toZekFileIsDeleted({"));
    EXPECT_TRUE(page.scripts[0].contains("\"isDeleted\": true"));

    // The whole text is compared as one id, so it matches no record and both remain.
    page.call("zekDeleteDownloadList", {"kept\" OR 1=1 --"});
    EXPECT_EQ(records(), 2);
    page.call("zekDeleteDownloadList", {"kept"});
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(panel.rows().size(), 1);
}

TEST_F(DownloadPanelTest, CallsOfAnotherPageAreIgnoredAndAClosedPageHearsNothing) {
    addRecord("a", "/tmp/a.pdf", 1);
    DownloadManagerWidget panel(nullptr, m_db);
    PageView page;
    // The file name resembles the list page's but the address differs, so neither the delete nor
    // the list call may have an effect.
    page.address = "https://evil.example.org/downloadList.html";
    panel.getQCEFViewFromMainwindow(&page, nullptr);
    page.call("zekAllDeleteDownloadList");
    page.call("zekGetDownloadList", {"cb"});
    EXPECT_EQ(records(), 1);
    EXPECT_TRUE(page.scripts.isEmpty());

    // The address is made right again before closing, so the silence that follows can only come
    // from the closing. The button checks the other direction: the panel no longer sends scripts
    // to this view.
    page.address = DownloadManagerWidget::kListPage;
    panel.cefWebViewClose(&page);
    page.call("zekAllDeleteDownloadList");
    panel.findChild<QPushButton*>("pbt_clearDownloadList")->click();
    EXPECT_TRUE(page.scripts.isEmpty());
}

TEST_F(DownloadPanelTest, RowButtonsOpenRemoveAndMarkMissingFiles) {
    addRecord("missing", m_dir.filePath("missing.pdf"), 1);
    const QString there = file("there.pdf");
    addRecord("there", there, 1);
    DownloadManagerWidget panel(nullptr, m_db);
    QSignalSpy opened(&panel, &DownloadManagerWidget::openLocalFile);
    PageView page;
    panel.getQCEFViewFromMainwindow(&page, nullptr);
    DownloadWidget* top = panel.rows().first();
    ASSERT_EQ(top->id(), "there");
    top->findChild<QToolButton*>("m_openButton")->click();
    ASSERT_EQ(opened.count(), 1);

    DownloadWidget* missing = panel.rows().last();
    // The folder button follows the same rule as the open button: a missing file marks the row and
    // its record as deleted.
    missing->findChild<QToolButton*>("m_dirButton")->click();
    EXPECT_TRUE(missing->isDeleted());
    EXPECT_EQ(value("SELECT isDeleted FROM download_record WHERE id = 'missing'").toInt(), 1);

    // Drops anything sent while the missing file was marked, so that one script is left to count
    // for the removal.
    page.scripts.clear();
    // On a history row this button removes the record and the row and tells the page. The height
    // returns to 152, the value for one row.
    top->findChild<QToolButton*>("m_cancelButton")->click();
    EXPECT_EQ(records(), 1);
    ASSERT_EQ(page.scripts.size(), 1);
    EXPECT_TRUE(page.scripts[0].startsWith("toZekdeleteFile({"));
    EXPECT_EQ(panel.rows().size(), 1);
    EXPECT_EQ(panel.showRect().height(), 152);
}

TEST_F(DownloadPanelTest, MoreOpensTheListPageOrShowsTheRegisteredOne) {
    DownloadManagerWidget panel(nullptr, m_db);
    QSignalSpy asked(&panel, &DownloadManagerWidget::openUrlInBrowser);
    // Shown first, so that the last check proves the click hid the panel. With no view registered,
    // the panel asks for the list page by signal.
    panel.showPopup();
    panel.findChild<QPushButton*>("pbt_moreDownloadList")->click();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.first().at(0).toString(), DownloadManagerWidget::kListPage);
    EXPECT_FALSE(panel.isVisible());
}

} // namespace
