// The picture list through the real main window: its page in the document window's left area,
// the result slots of the background analysis, the row and close connections, the rows' whole
// pictures in both themes.
#include "document/mdichild.h"
#include "document/mdichildleftsidewidget.h"
#include "document/pageleftarea.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "search/pictures/piclistwidget.h"
#include "search/pictures/picreadwidget.h"
#include "servedmainwindow.h"

#include "foundation/widgets/themehelper.h"
#include "search/pictures/picchildwidget.h"

#include "eventwait.h"
#include "picturestestsupport.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class PicturesMainWindow : public ::testing::Test {
protected:
    void TearDown() override {
        window.reset();
        joinDocumentCloseThreads();
    }
    QTemporaryDir dir{QDir::homePath() + "/pics-XXXXXX"};
    FakeServices services;
    std::unique_ptr<MainWindow> window = testsupport::startServedMainWindow(services);
};
} // namespace

TEST_F(PicturesMainWindow, ListsSelectsReadsAndReturns) {
    ASSERT_TRUE(window);
    const QVector<FixturePicture> pics = {{1}, {3, 1, QRect(5000, 20000, 10000, 15000)}};
    const QString pdf = makePicturePdf(dir.path(), 3, pics);
    writePageImages(dir.filePath("createImage.xml"), 3, pics, dir.path());
    ASSERT_EQ(window->openFile(pdf), 1);
    MdiChild* child = window->activeMdiChild();
    ASSERT_TRUE(child);
    PageRender* view = child->getPageRender(0);
    ASSERT_TRUE(testsupport::waitFor(
        [view] { return view->pageCount() == 3 && view->currentPage() >= 1; }));
    PiclistWidget* panel = child->piclistWidget();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->windowTitle(), "一键读图");

    child->onCreateImageFinished(dir.path(), dir.filePath("createImage.xml"), pdf);
    panel->findChild<QPushButton*>("pushButton_nl_start")->click();
    auto* list = panel->findChild<QListWidget*>("listWidget");
    ASSERT_TRUE(testsupport::waitFor([list] { return list->count() == 2; }));

    list->setCurrentRow(1);
    ASSERT_TRUE(testsupport::waitFor([view] { return view->currentPage() == 3; }));

    panel->findChild<QPushButton*>("pbt_read")->click();
    PicReadWidget* reader = panel->reader();
    ASSERT_TRUE(reader->isVisible());
    // Cut from the page rendered at 300 dpi and scale 80: 100 × 150 points.
    const QSize size = reader->picture().size();
    EXPECT_NEAR(size.width(), 100 * 0.8 * 300 / 72, 3);
    EXPECT_NEAR(size.height(), 150 * 0.8 * 300 / 72, 3);
    const QImage shown = reader->picture().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(255, 0, 0));
    EXPECT_EQ(reader->picturePath(), dir.filePath("3_0"));

    view->gotoPage(1, 0, 0, 0, false);
    ASSERT_TRUE(testsupport::waitFor([view] { return view->currentPage() == 1; }));
    reader->findChild<QPushButton*>("pbt_location")->click();
    EXPECT_TRUE(reader->isHidden());
    ASSERT_TRUE(testsupport::waitFor([view] { return view->currentPage() == 3; }));

    // The panel's close button folds the document window's left area away, and it stays folded.
    // The window's first splitter layout comes shortly after it is made; waiting for it settles
    // whether the area is open before the test reads it.
    ASSERT_TRUE(testsupport::waitFor([child] { return child->layoutSettled(); }));
    PageLeftArea* area = child->leftArea();
    QSplitter* splitter = child->mainSplitter();
    const auto open = [area, splitter] {
        return area->isVisible() && splitter->sizes().value(0) > 0;
    };
    if (!open()) // a document without outline or annotations starts with the area closed
        QTest::mouseClick(child->leftSideWidget()->tabButton(PageLeftArea::Pictures),
                          Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor(open));
    ASSERT_EQ(area->currentIndex(), PageLeftArea::Pictures);
    auto* closeButton = panel->findChild<QPushButton*>("pbt_nl_close");
    ASSERT_TRUE(closeButton->isVisible());
    QTest::mouseClick(closeButton, Qt::LeftButton);
    EXPECT_FALSE(open());
    QTest::qWait(300);
    EXPECT_FALSE(open());
    EXPECT_FALSE(child->leftSideWidget()->tabButton(PageLeftArea::Pictures)->isChecked());
}

// The panel is made when its page is first shown, from the strip's button, and is then told
// the analysis results that came before it: the common data's says the document is scanned.
TEST_F(PicturesMainWindow, ThePanelMadeWhenTheStripShowsItsPageHasTheEarlierResults) {
    ASSERT_TRUE(window);
    const QString pdf = makePicturePdf(dir.path(), 1, {});
    writePageImages(dir.filePath("createImage.xml"), 1, {}, dir.path());
    writeCommonDatas(dir.filePath("common.xml"), "true");
    ASSERT_EQ(window->openFile(pdf), 1);
    MdiChild* child = window->activeMdiChild();
    ASSERT_TRUE(child);
    QWidget* page = child->leftArea()->widget(PageLeftArea::Pictures);
    child->onCommonDatasFinished(dir.path(), dir.filePath("common.xml"), pdf);
    child->onCreateImageFinished(dir.path(), dir.filePath("createImage.xml"), pdf);
    EXPECT_FALSE(page->findChild<PiclistWidget*>());

    QTest::mouseClick(child->leftSideWidget()->tabButton(PageLeftArea::Pictures), Qt::LeftButton);
    auto* panel = page->findChild<PiclistWidget*>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(child->piclistWidget(), panel);
    EXPECT_EQ(child->leftArea()->currentIndex(), PageLeftArea::Pictures);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), "一键读图");
    auto* start = panel->findChild<QPushButton*>("pushButton_nl_start");
    ASSERT_TRUE(start->isVisible());
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([panel] { return !panel->isLoadingShown(); }));
    EXPECT_EQ(panel->findChild<QLabel*>("warn_text")->text(), "当前文件为扫描件，暂不支持一键读图");
    EXPECT_FALSE(panel->findChild<QWidget*>("warnWidget")->isHidden());
}

namespace {
// Where along one line of picture (a column or a row of pixels) the fixture's colours lie: the
// framed picture seen whole reads blue, red, blue from end to end.
QString coloursAlong(const QImage& image, bool column, int at) {
    QString seen;
    const int length = column ? image.height() : image.width();
    for (int i = 0; i < length; ++i) {
        const QColor c = column ? image.pixelColor(at, i) : image.pixelColor(i, at);
        const QChar colour = c.blue() > 150 && c.red() < 100   ? QLatin1Char('b')
                             : c.red() > 150 && c.blue() < 100 ? QLatin1Char('r')
                                                               : QChar();
        if (!colour.isNull() && !seen.endsWith(colour))
            seen += colour;
    }
    return seen;
}
} // namespace

// Every row of the list shows its whole picture, fitted into the room its label has above the
// page caption; the row keeps its size. A picture framed in blue shows its frame all round.
TEST_F(PicturesMainWindow, EachRowShowsItsWholePictureInBothThemes) {
    ASSERT_TRUE(window);
    const QVector<FixturePicture> pics = {{2, 1, QRect(5000, 10000, 10000, 15000), true}};
    const QString pdf = makePicturePdf(dir.path(), 2, pics);
    writePageImages(dir.filePath("createImage.xml"), 2, pics, dir.path());
    ASSERT_EQ(window->openFile(pdf), 1);
    MdiChild* child = window->activeMdiChild();
    ASSERT_TRUE(child);
    ASSERT_TRUE(testsupport::waitFor([child] { return child->layoutSettled(); }));
    child->onCreateImageFinished(dir.path(), dir.filePath("createImage.xml"), pdf);
    QTest::mouseClick(child->leftSideWidget()->tabButton(PageLeftArea::Pictures), Qt::LeftButton);
    PiclistWidget* panel = child->piclistWidget();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(testsupport::waitFor([panel] { return panel->isVisible(); }));
    QTest::mouseClick(panel->findChild<QPushButton*>("pushButton_nl_start"), Qt::LeftButton);
    auto* list = panel->findChild<QListWidget*>("listWidget");
    ASSERT_TRUE(testsupport::waitFor([list] { return list->count() == 1; }));
    auto* row = qobject_cast<PicChildWidget*>(list->itemWidget(list->item(0)));
    ASSERT_TRUE(row);
    for (int theme : {2, 1}) {
        const char* name = theme == 2 ? "dark" : "light";
        ThemeHelper::resetForTest();
        ThemeHelper::setAppearance(theme);
        ThemeHelper::setStyleSheet();
        QApplication::processEvents();
        EXPECT_EQ(list->item(0)->sizeHint(), QSize(180, 120)) << name;
        EXPECT_EQ(row->textLabel()->text(), "第2页") << name;
        QLabel* label = row->imageLabel();
        ASSERT_TRUE(testsupport::waitFor([label] { return label->isVisible(); })) << name;
        const QImage shot = label->grab().toImage();
        EXPECT_EQ(coloursAlong(shot, true, shot.width() / 2).toStdString(), "brb")
            << name << ": top to bottom";
        EXPECT_EQ(coloursAlong(shot, false, shot.height() / 2).toStdString(), "brb")
            << name << ": side to side";
    }
    // Selected, the row's reddish border takes a pixel each side: the picture still fits in it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(testsupport::waitFor([row] { return !row->imageLabel()->styleSheet().isEmpty(); }));
    const QImage selected = row->imageLabel()->grab().toImage();
    EXPECT_TRUE(coloursAlong(selected, true, selected.width() / 2).contains("brb"));
    EXPECT_TRUE(coloursAlong(selected, false, selected.height() / 2).contains("brb"));
}
