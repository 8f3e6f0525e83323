// The reading aids in the running main window: the analyses queued after an open, a closed
// tab's analysis ended for the next tab's, results reaching the window that shows the document
// (and only it), the page views' readers of the
// full-text result, the cache clearing command and the worker's stop when the window closes, an
// analysis out of memory; last, the real runnel's results arriving in the window.
#include "analysedmainwindow.h"
#include "document/mdichild.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "readingaids/background/backgroundtask.h"
#include "readingaids/background/backgroundthread.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "search/pictures/piclistwidget.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "shell/window/mainwindow.h"

#include <digestwait.h>
#include <pdffixture.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace readingaidstest;

namespace {

const char kFullText[] = R"(<Extract><CommonDatas><fileType isScanFile="false"/>
<language isChinese="false"/><translate IsTranslationAllowed="true"/><pages pageCount="2"/>
<fileContent charCount="20"/></CommonDatas>
<FullTextParagraphs>
 <Paragraphs pageNum="1" OriWidth="300" OriHeight="400">
  <Paragraph connectPara="false"><text>First page.</text><rect xMin="0" yMin="0" xMax="300" yMax="400"/></Paragraph></Paragraphs>
 <Paragraphs pageNum="2" OriWidth="300" OriHeight="400">
  <Paragraph connectPara="false"><text>Second page.</text><rect xMin="0" yMin="0" xMax="1" yMax="1"/></Paragraph></Paragraphs>
</FullTextParagraphs></Extract>)";

QString cacheFolder(const char* name) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vosk/") + QLatin1String(name);
}

class ReadingAidsHooks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QSettings().clear();
        QDir(cacheFolder("ZekFileTemp")).removeRecursively();
        QDir(cacheFolder("Assistinfo")).removeRecursively();
        calls = dir.filePath("calls.txt");
        ASSERT_TRUE(window.start(dir.filePath("runnel"),
                                 QStringLiteral("#!/bin/sh\necho \"$3\" >> '%1'\n").arg(calls).toUtf8()));
    }

    QString makePdf(const QString& name) {
        const QString path = dir.filePath(name);
        testsupport::PdfFixture f;
        f.addPage(300, 400);
        f.text(40, 60, 14, "First page of the paper");
        f.addPage(300, 400);
        f.text(40, 60, 14, "Second page of the paper");
        f.save(path.toStdString());
        return path;
    }
    // The analysis is queued once the document's digest is in, which comes after a first picture
    // this in-process window never gets: ask for it, as the page would.
    MdiChild* open(const QString& path) {
        if (window->openFile(path) != 1 || !testsupport::waitForDocumentDigest(path))
            return nullptr;
        QMdiSubWindow* sub = window->findMdiChild(path);
        return sub ? qobject_cast<MdiChild*>(sub->widget()) : nullptr;
    }

    QTemporaryDir dir;
    QString calls;
    AnalysedMainWindow window;
};

TEST_F(ReadingAidsHooks, OpeningQueuesTheThreeAnalysesTwoSecondsLater) {
    ASSERT_NE(window->backgroundTask(), nullptr);
    QSignalSpy images(window->backgroundTask(), &BackGroundTask::SigCreateImageFinished);
    QElapsedTimer timer;
    timer.start();
    MdiChild* child = open(makePdf("queued.pdf"));
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(waitUntil([&] { return images.size() == 1; }));
    EXPECT_GE(timer.elapsed(), 1900);
    EXPECT_EQ(QString::fromUtf8(readFile(calls)), "1\n3\n2\n");
    // Each result reached the window, missing files included (the fake wrote none).
    ASSERT_TRUE(waitUntil([&] { return !child->createImagePath().isEmpty(); }));
    const QString id = md5Of(child->filePath());
    EXPECT_EQ(child->commonDatasPath(), cacheFolder("ZekFileTemp") + "/" + id + "_datas.xml");
    EXPECT_EQ(child->auxReadingPath(), cacheFolder("Assistinfo") + "/" + id + ".xml");
    EXPECT_EQ(child->createImagePath(), cacheFolder("ZekFileTemp") + "/" + id + ".xml");
    EXPECT_EQ(child->getPageRender(0)->getExtractXmlFile(), child->commonDatasPath());
}

// Two documents open: the first one's analysis runs while the second one's waits its turn.
// Closing the first one's tab with its close button ends its runnel, and the second document's
// three results reach its window without waiting for the first's analysis.
TEST_F(ReadingAidsHooks, ClosingATabEndsItsAnalysisAndTheNextTabGetsItsResults) {
    const QString pids = dir.filePath("pids.txt");
    const QString slowRunnel = dir.filePath("slow-runnel");
    writeFile(slowRunnel, QStringLiteral("#!/bin/sh\n"
                                         "echo \"$3|$(echo $1 | base64 -d)\" >> '%1'\n"
                                         "echo $$ >> '%2'\n"
                                         "case \"$(echo $1 | base64 -d)\" in *first.pdf) ;; *) exit 0;; esac\n"
                                         "exec sleep %3\n")
                              .arg(calls, pids)
                              .arg(10 * testsupport::kEventDeadlineMs / 1000)
                              .toUtf8());
    QFile::setPermissions(slowRunnel, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    BackGroundThread::setRunnelProgram(slowRunnel);
    const QString first = makePdf("first.pdf");
    const QString second = makePdf("second.pdf");
    ASSERT_NE(open(first), nullptr);
    MdiChild* next = open(second);
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !readFile(pids).trimmed().isEmpty(); }));
    const pid_t child = readFile(pids).trimmed().toInt();
    ASSERT_GT(child, 0);

    const int index = window->mdiArea()->subWindowList().indexOf(window->findMdiChild(first));
    ASSERT_GE(index, 0);
    QWidget* close = window->titleBar()->tabBar()->tabButton(index + 1, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    const bool closed = waitUntil([&] { return window->findMdiChild(first) == nullptr; });
    const bool followed =
        closed && waitUntil([&] { return !next->createImagePath().isEmpty(); });
    if (!followed)
        ::kill(child, SIGKILL); // lets the window close
    ASSERT_TRUE(closed);
    ASSERT_TRUE(followed);
    EXPECT_NE(::kill(child, 0), 0); // gone
    EXPECT_FALSE(next->commonDatasPath().isEmpty());
    EXPECT_FALSE(next->auxReadingPath().isEmpty());
    QStringList runs;
    for (const QString& line : QString::fromUtf8(readFile(calls)).split('\n', Qt::SkipEmptyParts))
        runs << line.section('|', 0, 0) + QLatin1Char(' ') + QFileInfo(line.section('|', 1)).fileName();
    EXPECT_EQ(runs, (QStringList{"1 first.pdf", "1 second.pdf", "3 second.pdf", "2 second.pdf"}));
}

TEST_F(ReadingAidsHooks, ResultsReachOnlyTheWindowOfTheirDocumentAndFeedItsViews) {
    const QString path = makePdf("hooks.pdf");
    MdiChild* child = open(path);
    ASSERT_NE(child, nullptr);
    PageRender* view = child->getPageRender(0);
    const QString xml = dir.filePath("datas.xml");
    writeFile(xml, kFullText);
    BackGroundTask* task = window->backgroundTask();

    emit task->SigCommonDatasFinished(dir.path(), dir.filePath("other.xml"), dir.filePath("no.pdf"));
    emit task->SigCreateAuxReadFinished(dir.path(), dir.filePath("other.xml"), dir.filePath("no.pdf"));
    spin(50);
    EXPECT_TRUE(view->getExtractXmlFile().isEmpty());
    EXPECT_TRUE(child->auxReadingPath().isEmpty());

    emit task->SigCommonDatasFinished(dir.path(), xml, path);
    ASSERT_TRUE(waitUntil([&] { return view->getExtractXmlFile() == xml; }));
    EXPECT_EQ(view->commonDatas(), (QStringList{"false", "false", "true", "2", "20"}));

    // Enhanced copy of pages reads the full-text result.
    view->selectAllPages(false);
    view->enhancedCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), "\nFirst page.\nSecond page.");

    // The text regions: page 1 is all text, so the select tool is over text there once the view
    // has read them (shortly after the result came).
    view->setSelectTextMode();
    EXPECT_TRUE(waitUntil([&] {
        QCursor::setPos(
            view->viewport()->mapToGlobal(view->getPagePosition(0, true) + QPoint(30, 30)));
        view->updateOverText();
        return view->overText();
    }));

    // A split view made later gets the same result and readers.
    child->setSplitView(true, Qt::Vertical);
    PageRender* split = child->getPageRender(1);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->getExtractXmlFile(), xml);
}

TEST_F(ReadingAidsHooks, ClearingTheCacheEmptiesBothFolders) {
    writeFile(cacheFolder("ZekFileTemp") + "/a_datas.xml", "x");
    writeFile(cacheFolder("ZekFileTemp") + "/a/p1.png", "x");
    writeFile(cacheFolder("Assistinfo") + "/a.xml", "x");
    auto* ribbon = window->findChild<MainWindowRibbon*>();
    ASSERT_NE(ribbon, nullptr);
    ribbon->actions().settingsCenterActs.at(3)->trigger();
    EXPECT_TRUE(waitUntil([] {
        return QDir(cacheFolder("ZekFileTemp")).isEmpty() &&
               QDir(cacheFolder("Assistinfo")).isEmpty();
    }));
}

TEST_F(ReadingAidsHooks, ClosingStopsTheWorkerFirst) {
    QPointer<BackGroundThread> worker = window->backgroundTask()->backgroundThread();
    ASSERT_FALSE(worker.isNull());
    window->closeWindow();
    EXPECT_TRUE(worker.isNull() || worker->isFinished());
}

// A document whose analysis runs out of memory (runnel ends 1) fails alone: the next document's
// results follow, the picture list of the first says why it has no pictures, the second's does
// not, and the window goes on.
TEST_F(ReadingAidsHooks, AnAnalysisOutOfMemoryFailsItsDocumentAloneAndSaysSo) {
    const QString runnel = dir.filePath("starved-runnel");
    writeFile(runnel,
              QStringLiteral("#!/bin/sh\n"
                             "echo \"$3|$(echo $1 | base64 -d)\" >> '%1'\n"
                             "case \"$(echo $1 | base64 -d)\" in *first.pdf) ;; *) exit 0;; esac\n"
                             "echo 'runnel: out of memory' >&2\n"
                             "exit 1\n")
                  .arg(calls)
                  .toUtf8());
    QFile::setPermissions(runnel, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    BackGroundThread::setRunnelProgram(runnel);
    MdiChild* first = open(makePdf("first.pdf"));
    MdiChild* second = open(makePdf("second.pdf"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !second->createImagePath().isEmpty(); }));
    // The failed document's list says why before anything is pressed; the other's is asked.
    const auto notice = [](MdiChild* child, bool press) {
        PiclistWidget* panel = child->piclistWidget();
        if (press)
            panel->findChild<QPushButton*>("pushButton_nl_start")->click();
        QString text;
        waitUntil([&] {
            text = panel->findChild<QWidget*>("warnWidget")->isHidden()
                       ? QString()
                       : panel->findChild<QLabel*>("warn_text")->text();
            return !text.isEmpty();
        });
        return text;
    };
    EXPECT_EQ(notice(first, false), QStringLiteral("内存不足，文档分析失败"));
    EXPECT_TRUE(first->piclistWidget()->findChild<QPushButton*>("pushButton_nl_start")->isHidden());
    EXPECT_NE(notice(second, true), QStringLiteral("内存不足，文档分析失败"));
    EXPECT_EQ(window->findMdiChild(first->filePath())->widget(), first);
}

// The real runnel beside the test program analyses the document; the window gets all three
// results and its main view reads the common data.
TEST_F(ReadingAidsHooks, RealRunnelResultsReachTheDocumentWindow) {
    BackGroundThread::setRunnelProgram(QString());
    const QString path = makePdf("real.pdf");
    MdiChild* child = open(path);
    ASSERT_NE(child, nullptr);
    const QString id = md5Of(path);
    const QString common = cacheFolder("ZekFileTemp") + "/" + id + "_datas.xml";
    ASSERT_TRUE(waitUntil([&] { return !child->createImagePath().isEmpty(); }));
    EXPECT_TRUE(QFileInfo::exists(common));
    EXPECT_TRUE(QFileInfo::exists(child->auxReadingPath()));
    EXPECT_TRUE(QFileInfo::exists(child->createImagePath()));
    EXPECT_EQ(child->getPageRender(0)->getExtractXmlFile(), common);
    EXPECT_EQ(child->getPageRender(0)->commonDatas().value(3), "2");
}

} // namespace
