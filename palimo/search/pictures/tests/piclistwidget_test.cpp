// The picture list panel on its own, offscreen, with fixture PDFs and page-image results.
#include "search/pictures/piclistwidget.h"

#include "search/pictures/picchildwidget.h"
#include "search/pictures/picreadwidget.h"

#include "eventwait.h"
#include "picturestestsupport.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {
// Each test gets its own folder and an unshown panel without a parent. The panel is declared after
// the folder, so it is destroyed first, before the files it works on are removed.
class PiclistWidgetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A document with the pictures and its page-image result "createImage.xml".
    QString prepare(int pages, const QVector<FixturePicture>& pics) {
        const QString pdf = makePicturePdf(dir.path(), pages, pics);
        writePageImages(dir.filePath("createImage.xml"), pages, pics, dir.path());
        return pdf;
    }
    QPushButton* button(const char* name) { return panel->findChild<QPushButton*>(name); }
    QListWidget* list() { return panel->findChild<QListWidget*>("listWidget"); }
    QString notice() {
        // Asks isHidden() because an unshown panel makes isVisible() false even for a warning that
        // is switched on. An empty string therefore means no warning.
        return panel->findChild<QWidget*>("warnWidget")->isHidden()
                   ? QString()
                   : panel->findChild<QLabel*>("warn_text")->text();
    }
    QStringList rowLabels() {
        QStringList labels;
        for (int i = 0; i < list()->count(); ++i)
            labels << static_cast<PicChildWidget*>(list()->itemWidget(list()->item(i)))
                          ->textLabel()
                          ->text();
        return labels;
    }
    // Presses the start button with the document set and waits for the animation to end.
    void startAndWait() {
        // click() does nothing on a disabled button, so a document that can be served must be set
        // first. On a timeout the ASSERT leaves only this helper; the calling test goes on to its
        // own checks.
        button("pushButton_nl_start")->click();
        ASSERT_TRUE(testsupport::waitFor([this] { return !panel->isLoadingShown(); }));
    }

    QTemporaryDir dir;
    std::unique_ptr<PiclistWidget> panel = std::make_unique<PiclistWidget>();
    const QString scanned = "当前文件为扫描件，暂不支持一键读图";
    const QString none = "当前文档中没有图片或存在暂不支持的图片格式";
};
} // namespace

TEST_F(PiclistWidgetTest, FormAtStart) {
    EXPECT_EQ(panel->size(), QSize(302, 625));
    EXPECT_EQ(button("pushButton_nl_start")->text(), "开始提取");
    EXPECT_FALSE(button("pbt_read")->isEnabled());
    EXPECT_TRUE(notice().isEmpty());
    EXPECT_TRUE(panel->reader()->isHidden());
    EXPECT_EQ(panel->reader()->windowTitle(), "查看图片");
    panel->setWindowTitle("一键读图");
    EXPECT_EQ(panel->findChild<QLabel*>("label_nl_title")->text(), "一键读图");
    QSignalSpy close(panel.get(), &PiclistWidget::requestClose);
    button("pbt_nl_close")->click();
    EXPECT_EQ(close.count(), 1);
    panel->setPanelVisible(false);
    EXPECT_TRUE(button("pbt_nl_close")->isHidden());
}

TEST_F(PiclistWidgetTest, OfdDocumentIsNotServed) {
    panel->setDocument(dir.path(), "createImage.xml", dir.filePath("a.ofd"));
    EXPECT_FALSE(button("pushButton_nl_start")->isEnabled());
    EXPECT_TRUE(notice().isEmpty());

    // Pressed before the document arrived: the wait ends with the reason.
    PiclistWidget waiting;
    waiting.findChild<QPushButton*>("pushButton_nl_start")->click();
    EXPECT_TRUE(waiting.isLoadingShown());
    waiting.setDocument(dir.path(), "createImage.xml", dir.filePath("a.ofd"));
    // Checked without an event wait: setDocument itself ends the animation before it returns.
    EXPECT_FALSE(waiting.isLoadingShown());
    EXPECT_EQ(waiting.findChild<QLabel*>("warn_text")->text(),
              "当前文档为OFD格式，暂不支持一键读图");
}

TEST_F(PiclistWidgetTest, StartBeforeTheResultWaitsThenListsSavedPictures) {
    // Four pictures are made but three rows are expected: the page 2 entry, whose second field is
    // 0, is left out. Page 3 has two pictures and gets two rows with the same caption, in the
    // order given.
    const QString pdf = prepare(3, {{1}, {2, 0}, {3}, {3, 1, QRect(16000, 20000, 10000, 12000)}});
    button("pushButton_nl_start")->click();
    EXPECT_TRUE(panel->isLoadingShown());
    EXPECT_TRUE(button("pushButton_nl_start")->isHidden());
    panel->setDocument(dir.path(), "createImage.xml", pdf);
    ASSERT_TRUE(testsupport::waitFor([this] { return list()->count() == 3; }));
    EXPECT_EQ(rowLabels(), QStringList({"第1页", "第3页", "第3页"}));
    EXPECT_FALSE(panel->isLoadingShown());
    EXPECT_TRUE(button("pbt_read")->isEnabled());
    EXPECT_TRUE(notice().isEmpty());
    EXPECT_EQ(panel->reader()->strip()->count(), 3);
    // Thumbnails are the pictures, fitted into 180 × 120.
    const QPixmap* thumb =
        static_cast<PicChildWidget*>(list()->itemWidget(list()->item(0)))->imageLabel()->pixmap();
    ASSERT_TRUE(thumb && !thumb->isNull());
    EXPECT_LE(thumb->width(), 180);
    // The height limits the fit, so it is exactly 120 while the width only has an upper bound. The
    // pixel read next is the thumbnail's centre.
    EXPECT_EQ(thumb->height(), 120);
    EXPECT_EQ(thumb->toImage().pixelColor(thumb->width() / 2, 60), QColor(255, 0, 0));

    // Selecting row 2 after row 0 moves the border and reports the picture's corner.
    QSignalSpy moved(panel.get(), &PiclistWidget::rowitemSelectionChanged);
    // The spy exists before the first selection, so both changes are counted. The last one carries
    // the page and the left and top of the fourth picture's rectangle.
    list()->setCurrentRow(0);
    list()->setCurrentRow(2);
    auto label = [this](int row) {
        return static_cast<PicChildWidget*>(list()->itemWidget(list()->item(row)))->imageLabel();
    };
    EXPECT_TRUE(label(0)->styleSheet().isEmpty());
    EXPECT_EQ(label(2)->styleSheet(), "border: 1px solid #E7605E;");
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.last(), QVariantList({3, 16000, 20000}));
}

TEST_F(PiclistWidgetTest, NoticesWhenThereIsNothingToList) {
    // The scanned notice is expected when the result file is absent, even without common data, and
    // when the common data says "true" and no picture is kept. The other cases give the general
    // notice.
    const struct {
        const char* name;
        const char* xml;    // null: no result file
        const char* isScan; // null: no common-data result
        bool scannedText;
    } cases[] = {
        {"missing result", nullptr, nullptr, true},
        {"no kept picture, scanned", "pages", "true", true},
        {"no kept picture", "pages", "false", false},
        {"no page element", "<root/>", nullptr, false},
    };
    const QString pdf = makePicturePdf(dir.path(), 2, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh panel for each case keeps the scan answer of one case from reaching the next.
        panel = std::make_unique<PiclistWidget>();
        const QString xml = dir.filePath(QString("r-%1.xml").arg(c.name));
        QFile::remove(xml);
        if (c.xml && QString(c.xml) == "pages")
            writePageImages(xml, 2, {{1, 1, QRect(0, 0, 100, 100)}}, dir.path()); // too small
        else if (c.xml) {
            QFile f(xml);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.xml);
        }
        if (c.isScan) {
            writeCommonDatas(dir.filePath("common.xml"), c.isScan);
            panel->setFilePath(dir.filePath("common.xml"));
        }
        // Sent after the real path: if an empty path reset the scan answer, the second case would
        // lose its scanned notice.
        panel->setFilePath(QString()); // an empty path changes nothing
        panel->setDocument(dir.path(), xml, pdf);
        startAndWait();
        EXPECT_EQ(notice(), c.scannedText ? scanned : none);
        EXPECT_EQ(list()->count(), 0);
        EXPECT_FALSE(button("pbt_read")->isEnabled());
    }
}

// A failed analysis leaves nothing to extract: the list says why as soon as it knows, whether it
// was waiting for a press or for the result after one; a picture result that comes after all
// brings the start button back.
TEST_F(PiclistWidgetTest, AFailedAnalysisShowsAtOnce) {
    const QString failure = "内存不足，文档分析失败";
    for (const bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed first" : "not pressed");
        panel = std::make_unique<PiclistWidget>();
        // Pressed first, the animation is already running when the failure comes, so the failure
        // has to stop it as well as set the notice.
        if (pressed)
            button("pushButton_nl_start")->click();
        panel->setAnalysisFailure(failure);
        EXPECT_EQ(notice(), failure);
        EXPECT_TRUE(button("pushButton_nl_start")->isHidden());
        EXPECT_FALSE(panel->isLoadingShown());
    }
    // Goes on with the panel from the loop's last round, which was pressed and still shows the
    // failure that a late result must clear.
    const QString pdf = prepare(1, {{1}});
    panel->setDocument(dir.path(), "createImage.xml", pdf);
    EXPECT_TRUE(notice().isEmpty());
    EXPECT_FALSE(button("pushButton_nl_start")->isHidden());
    startAndWait();
    EXPECT_EQ(list()->count(), 1);
}

TEST_F(PiclistWidgetTest, UnopenableDocumentEndsTheAnimation) {
    // Only the result file is used here. The good PDF's path is dropped and the junk file passed
    // instead, so the XML lists a picture that cannot be rendered.
    prepare(1, {{1}});
    QFile junk(dir.filePath("junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a document");
    junk.close();
    panel->setDocument(dir.path(), "createImage.xml", junk.fileName());
    startAndWait();
    EXPECT_EQ(notice(), none);
}

TEST_F(PiclistWidgetTest, ReaderPlacementAndResizeGeometry) {
    QWidget host;
    host.setGeometry(100, 50, 1000, 800);
    panel->setParent(&host);
    panel->resize(300, 600);
    host.show();
    QApplication::processEvents();
    panel->placeReader();
    EXPECT_EQ(panel->reader()->size(), QSize(500, 440));
    // x is the panel's width 300, a gap of 150 and the host's 100, so 550; y is 180 plus the
    // host's 50, so 230. The 180 centres the reader in the host's height: 180 + 440 + 180 = 800.
    EXPECT_EQ(panel->reader()->pos(), QPoint(300 + 150 + 100, 180 + 50));

    EXPECT_EQ(button("pbt_nl_close")->pos(), QPoint(275, 10));
    // The title keeps off the left border, as the attachments panel's does.
    QLabel* title = panel->findChild<QLabel*>("label_nl_title");
    EXPECT_EQ(title->x(), 15);
    EXPECT_EQ(title->y(), 10);
    EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
    EXPECT_EQ(panel->findChild<QWidget*>("main_widget")->geometry(), QRect(0, 40, 300, 560));
    EXPECT_EQ(button("pushButton_nl_start")->geometry(), QRect(100, 285, 100, 30));
    EXPECT_EQ(panel->findChild<QWidget*>("warnWidget")->geometry(), QRect(0, 200, 300, 180));
    EXPECT_EQ(panel->findChild<QFrame*>("dividingLine")->width(), 280);
    // The unique_ptr owns the panel, but a parent deletes its children too. The host is destroyed
    // at the end of this function, before the fixture, so the panel must leave it first or it
    // would be deleted twice.
    panel->setParent(nullptr);
}

TEST_F(PiclistWidgetTest, ClosingWhileRenderingStopsTheWorker) {
    QVector<FixturePicture> pics;
    for (int page = 1; page <= 12; ++page)
        pics.append(FixturePicture{page});
    const QString pdf = prepare(12, pics);
    std::atomic<int> rendered{0};
    // The worker holds after its first picture until the close has asked it to stop, so the
    // close comes in the middle of the run however fast or busy the machine is.
    PiclistWidget* closing = panel.get();
    PiclistWidget::setPictureRenderedHook([&rendered, closing] {
        ++rendered;
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(testsupport::kEventDeadlineMs);
        // The deadline ends the loop even if the stop never comes, so a failure shows in the
        // counts and does not hang the join.
        while (!closing->isStopping() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    panel->setDocument(dir.path(), "createImage.xml", pdf);
    button("pushButton_nl_start")->click();
    ASSERT_TRUE(testsupport::waitFor([&] { return rendered > 0; }));
    const int atClose = rendered;
    panel.reset(); // asks the worker to stop, then joins it
    // The hook refers to the local counter, so it is cleared before that goes out of scope.
    PiclistWidget::setPictureRenderedHook({});
    // One picture more than at the close is allowed, for one that was already under way when the
    // stop was asked for.
    EXPECT_LE(rendered, atClose + 1);
    EXPECT_LT(rendered, 12);
}

TEST_F(PiclistWidgetTest, ReadButtonBringsAMaximisedReaderBackAtNormalSize) {
    const QString pdf = prepare(1, {{1}});
    panel->setDocument(dir.path(), "createImage.xml", pdf);
    startAndWait();
    ASSERT_EQ(list()->count(), 1);
    panel->reader()->showMaximized();
    // Hiding keeps the window's maximised state, so the read button has to reset it; a plain
    // show() would bring the reader back maximised.
    panel->reader()->hide();
    button("pbt_read")->click();
    EXPECT_TRUE(panel->reader()->isVisible());
    EXPECT_FALSE(panel->reader()->isMaximized());
    panel->reader()->hide();
}
