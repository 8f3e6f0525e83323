// Saving a picture from the picture reader of the running main window: the save box starts
// beside the document, and the file holds the document's own picture at its own resolution,
// not the reader's rendering of the page.
#include "document/mdichild.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "search/pictures/customlabel.h"
#include "search/pictures/piclistwidget.h"
#include "search/pictures/picreadwidget.h"
#include "servedmainwindow.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "picturestestsupport.h"

#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class PictureSave : public ::testing::Test {
protected:
    void TearDown() override {
        // The window goes first, so that its documents are closed before the threads of their
        // closing are joined.
        window.reset();
        joinDocumentCloseThreads();
    }
    // Members are destroyed in reverse order, so the folder and the services outlast the window,
    // which is started with the services.
    QTemporaryDir dir{QDir::homePath() + "/picsave-XXXXXX"};
    FakeServices services;
    std::unique_ptr<MainWindow> window = testsupport::startServedMainWindow(services);
};
} // namespace

TEST_F(PictureSave, TheReadersSaveWritesTheDocumentsOwnPictureBesideTheDocument) {
    ASSERT_TRUE(window);
    // A 60 × 90 pixel picture drawn 100 × 150 points large on page 2.
    const QVector<FixturePicture> pics = {{2, 1, QRect(5000, 20000, 10000, 15000)}};
    const QString pdf = makePicturePdf(dir.path(), 2, pics);
    writePageImages(dir.filePath("createImage.xml"), 2, pics, dir.path());
    ASSERT_EQ(window->openFile(pdf), 1);
    MdiChild* child = window->activeMdiChild();
    ASSERT_TRUE(child);
    PageRender* view = child->getPageRender(0);
    // The page count is waited for because the view may not have the document's pages yet when
    // openFile returns.
    ASSERT_TRUE(testsupport::waitFor([view] { return view->pageCount() == 2; }));
    PiclistWidget* panel = child->piclistWidget();
    // Called directly with a prepared result, in place of the background analysis, so the test
    // does not depend on when that finishes.
    child->onCreateImageFinished(dir.path(), dir.filePath("createImage.xml"), pdf);
    QTest::mouseClick(panel->findChild<QPushButton*>("pushButton_nl_start"), Qt::LeftButton);
    auto* list = panel->findChild<QListWidget*>("listWidget");
    ASSERT_TRUE(testsupport::waitFor([list] { return list->count() == 1; }));
    list->setCurrentRow(0);
    QTest::mouseClick(panel->findChild<QPushButton*>("pbt_read"), Qt::LeftButton);
    PicReadWidget* reader = panel->reader();
    ASSERT_TRUE(reader->isVisible());
    // This gives the size check below its meaning: the reader's rendering is wider than 60, so a
    // saved 60 × 90 has to be the document's own picture.
    ASSERT_GT(reader->picture().width(), 60) << "the reader shows a rendering of the page";

    ScopedDialogAnswers answers;
    const QString target = dir.filePath("saved.jpg");
    // Queued before the click, because the save box is asked for and answered inside it. The
    // answer overrides the proposed name.
    answers.push(target);
    QTest::mouseClick(reader->pictureLabel()->findChild<QPushButton*>("saveAs"), Qt::LeftButton);
    ASSERT_EQ(answers.requests().size(), 1);
    const ModalRequest& ask = answers.requests()[0];
    EXPECT_EQ(ask.kind, ModalRequest::SaveFile);
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(dir.path()) +
                                   "/Zek图片_\\d{14}\\.jpg$")
                    .match(ask.folder)
                    .hasMatch())
        << ask.folder.toStdString();
    const QImage saved(target);
    EXPECT_EQ(saved.size(), QSize(60, 90));
    // (30, 45) is the middle of 60 × 90, away from the edges. JPEG is lossy, so the red is checked
    // against limits and not for an exact value.
    const QColor middle = saved.pixelColor(30, 45);
    EXPECT_GT(middle.red(), 240);
    EXPECT_LT(middle.green(), 16);
}
