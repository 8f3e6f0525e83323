// The document window under the program's themes, through the real main window: the left strip's
// pictures in both themes, and in the dark theme the panels, menus and boxes a reader meets have
// dark surfaces with light text.
#include "documentwindowfixture.h"

#include "annotations/notelist/notelistwidget.h"
#include "contrast.h"
#include "document/floatingbutton.h"
#include "document/attachments/attachlistwidget.h"
#include "document/catalog/catalogwidget.h"
#include "document/mdichildleftsidewidget.h"
#include "pageview/view/pagerender.h"
#include "ribbon/settings/themeswitch.h"
#include "foundation/widgets/themehelper.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/bar/pagenumberbox.h"
#include "saribbonbar.h"
#include "saribboncategory.h"
#include "search/ocr/imageocrdialog.h"
#include "search/pictures/piclistwidget.h"

#include <eventcount.h>
#include <eventwait.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>
#include <functional>
#include <map>

namespace {

// The window opens in a theme (1 light, 2 dark) as the program starts it: the style sheet is
// applied before the main window is made.
class ThemedWindowTest : public DocumentWindowTest {
protected:
    virtual int themeNumber() const = 0;
    void SetUp() override {
        ThemeHelper::resetForTest();
        QSettings().setValue("APPEARANCE/OVERALL_APPEARANCE", themeNumber());
        ThemeHelper::setStyleSheet(nullptr);
        DocumentWindowTest::SetUp();
    }
    void TearDown() override {
        DocumentWindowTest::TearDown();
        qApp->setStyleSheet(QString());
        ThemeHelper::resetForTest();
        QSettings().remove("APPEARANCE/OVERALL_APPEARANCE");
    }
    QString theme() const { return themeNumber() == 2 ? "dark" : "light"; }
    MdiChild* child() const { return window->activeMdiChild(); }
    // Runs check in the theme the window opened in, then in the other one after a switch, and
    // switches back.
    void inBothThemes(const std::function<void()>& check) {
        const int other = themeNumber() == 2 ? 1 : 2;
        for (const int theme : {themeNumber(), other}) {
            SCOPED_TRACE(theme);
            if (theme != themeNumber())
                window->findChild<ThemeSwitch*>()->switchTheme(theme);
            check();
        }
        window->findChild<ThemeSwitch*>()->switchTheme(themeNumber());
    }
};

class StripPicturesTest : public ThemedWindowTest, public ::testing::WithParamInterface<int> {
protected:
    int themeNumber() const override { return GetParam(); }
};

class DarkWindowTest : public ThemedWindowTest {
protected:
    int themeNumber() const override { return 2; }
};

// The pixmap shows the picture of file (both drawn through an icon, as the button draws).
bool samePicture(const QPixmap& shown, const QString& file) {
    const QImage expected = QIcon(file).pixmap(20).toImage().convertToFormat(QImage::Format_ARGB32);
    return !expected.isNull() && shown.toImage().convertToFormat(QImage::Format_ARGB32) == expected;
}

int orangePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 200 && c.green() > 60 && c.green() < 150 && c.blue() < 90;
        }
    return count;
}

// The colour most pixels of the widget have: its background.
QColor backgroundOf(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = 0;
    for (const auto& [rgb, n] : counts)
        if (n > most) {
            most = n;
            best = rgb;
        }
    return QColor(best);
}

// How many pixels of the widget are light: text drawn in a light colour.
int lightPixels(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)).lightness() > 150;
    return count;
}

} // namespace

TEST_P(StripPicturesTest, TheLeftStripShowsItsThemePicturesAndTheCheckedOne) {
    ASSERT_TRUE(open(makePdf("strip.pdf", 2)));
    MdiChildLeftSideWidget* strip = child()->leftSideWidget();
    ASSERT_TRUE(strip);
    struct Button { QPushButton* button; const char* picture; };
    const Button buttons[] = {
        {qobject_cast<QPushButton*>(strip->tabButton(0)), "sub_tab_catalog"},
        {qobject_cast<QPushButton*>(strip->tabButton(1)), "sub_tab_node"},
        {qobject_cast<QPushButton*>(strip->tabButton(2)), "sub_tab_pic"},
        {qobject_cast<QPushButton*>(strip->tabButton(3)), "sub_tab_attach"},
        {qobject_cast<QPushButton*>(strip->tabButton(4)), "sub_tab_info"},
        {strip->modeButton(), "fix_mode"},
        {strip->hideButton(), "left_side_hide"},
    };
    for (const Button& b : buttons) {
        ASSERT_TRUE(b.button);
        SCOPED_TRACE(b.button->objectName().toStdString());
        const QIcon icon = b.button->icon();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(b.button->iconSize(), QSize(20, 20));
        const QString folder = ":/theme/" + theme() + "/" + b.picture;
        EXPECT_TRUE(samePicture(icon.pixmap(20, QIcon::Normal, QIcon::Off), folder + "_normal.png"));
        EXPECT_TRUE(samePicture(icon.pixmap(20, QIcon::Normal, QIcon::On), folder + "_sel.png"));
    }

    // A click checks the outline's button: it shows the orange picture, the others do not.
    QAbstractButton* catalog = strip->tabButton(0);
    if (catalog->isChecked())
        QTest::mouseClick(catalog, Qt::LeftButton);
    ASSERT_FALSE(catalog->isChecked());
    EXPECT_EQ(orangePixels(catalog->grab().toImage()), 0);
    QTest::mouseClick(catalog, Qt::LeftButton);
    ASSERT_TRUE(catalog->isChecked());
    EXPECT_GT(orangePixels(catalog->grab().toImage()), 10);
    EXPECT_EQ(orangePixels(strip->tabButton(1)->grab().toImage()), 0);
}

// The strip hidden by its button, the floating button that brings it back shows its picture
// where the page lies under it, and its click gives the strip back.
TEST_P(StripPicturesTest, TheFloatingButtonShowsItsPictureOverThePage) {
    ASSERT_TRUE(open(makePdf("floating.pdf", 2)));
    MdiChildLeftSideWidget* strip = child()->leftSideWidget();
    QTest::mouseClick(strip->hideButton(), Qt::LeftButton);
    QPushButton* floating = child()->floatingButton();
    ASSERT_TRUE(testsupport::waitFor([floating] { return floating->isVisible(); }));
    EXPECT_FALSE(floating->icon().isNull());
    // The picture's square in the middle of the button, as the window shows it.
    const QRect middle(floating->mapTo(window.get(), QPoint(10, 10)), QSize(20, 20));
    EXPECT_GE(testsupport::inkPixels(window->grab(middle).toImage(), QRect(), 3.0), 12);
    QTest::mouseClick(floating, Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitFor([strip] { return strip->isVisible(); }));
    EXPECT_FALSE(floating->isVisible());
}

// The page view's scroll bar is painted on its own, without the window's layers under it: at
// every page turn its slider moves. That holds only while the bar covers every pixel of its
// place itself, in the theme the window opened in and in the other one after a switch.
TEST_P(StripPicturesTest, ThePageScrollBarCoversItsPlaceAndIsPaintedAlone) {
    ASSERT_TRUE(open(makePdf("bar.pdf", 30)));
    QScrollBar* bar = child()->getPageRender(0)->verticalScrollBar();
    ASSERT_TRUE(testsupport::waitFor([bar] { return bar->isVisible() && bar->maximum() > 0; }));
    inBothThemes([bar] {
        EXPECT_TRUE(bar->testAttribute(Qt::WA_OpaquePaintEvent));
        // The bar's own paint alone, no background drawn for it.
        for (const int value : {bar->minimum(), bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(value);
            EXPECT_TRUE(testsupport::paintsItsWholePlace(bar, QWidget::DrawChildren))
                << "value " << value;
        }
    });
}

// A ribbon category paints every pixel of its place itself, in the theme the window opened in
// and in the other one after a switch, so that a box in it that changes (the page box at every
// page turn) is painted from the category up, without the window's layers under it.
TEST_P(StripPicturesTest, TheRibbonCategoriesCoverTheirPlaceAndAPageTurnPaintsNothingUnderThem) {
    ASSERT_TRUE(open(makePdf("ribbon.pdf", 5)));
    const QList<SARibbonCategory*> categories = window->findChildren<SARibbonCategory*>();
    ASSERT_FALSE(categories.isEmpty());
    inBothThemes([&categories] {
        for (SARibbonCategory* category : categories) {
            SCOPED_TRACE(category->objectName().toStdString());
            EXPECT_TRUE(category->testAttribute(Qt::WA_OpaquePaintEvent));
            EXPECT_TRUE(testsupport::paintsItsWholePlace(category));
        }
    });

    // From page 2 to 3 (no button changes state): the page box's label is painted again, the
    // stack of categories under it is not. Page 2's paint is on screen before the count starts.
    PageRender* view = child()->getPageRender(0);
    QLabel* label = window->findChild<MainWindowRibbon*>()->ribbon().mainPageBox()->label();
    for (const int page : {2, 3}) {
        testsupport::EventCount stackPaints(
            QEvent::Paint, window->findChild<QStackedWidget*>("SARibbonStackedWidget"));
        testsupport::EventCount labelPaints(QEvent::Paint, label);
        view->gotoPage(page, -1, -1, 0, false);
        ASSERT_TRUE(testsupport::waitFor([&labelPaints] { return labelPaints.count > 0; }));
        QCoreApplication::processEvents();
        if (page == 3)
            EXPECT_EQ(stackPaints.count, 0);
    }
}

TEST_F(DarkWindowTest, PanelsMenusAndBoxesHaveDarkSurfacesAndLightText) {
    const QString path = dir.filePath("outline.pdf");
    testsupport::PdfFixture f;
    for (int page = 1; page <= 2; ++page) {
        f.addPage(300, 400);
        f.text(40, 60, 14, "Page " + std::to_string(page));
    }
    f.outline("Introduction to the subject", 1);
    f.outline("Methods and materials", 2);
    f.save(path.toStdString());
    ASSERT_TRUE(open(path));
    MdiChildLeftSideWidget* strip = child()->leftSideWidget();

    // The outline panel, opened by its strip button.
    CatalogWidget* catalog = child()->catalogWidget();
    ASSERT_TRUE(
        testsupport::waitFor([catalog] { return catalog->tree()->topLevelItemCount() == 2; }));
    if (!strip->tabButton(0)->isChecked())
        QTest::mouseClick(strip->tabButton(0), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([catalog] { return catalog->isVisible(); }));
    // The note list, the picture list and the attachments, opened by their strip buttons; each
    // is grabbed while it shows.
    QTest::mouseClick(strip->tabButton(1), Qt::LeftButton);
    NotelistWidget* notes = child()->notelistWidget();
    ASSERT_TRUE(testsupport::waitFor([notes] { return notes && notes->isVisible(); }));
    QWidget* pictures = child()->piclistWidget();
    QWidget* attachments = child()->attachListWidget();
    ASSERT_TRUE(pictures && attachments);
    QTest::mouseClick(strip->tabButton(2), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([pictures] { return pictures->isVisible(); }));
    QTest::mouseClick(strip->tabButton(3), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([attachments] { return attachments->isVisible(); }));

    // The "文件" menu, opened by a press on its button.
    QAbstractButton* fileButton = window->findChild<QAbstractButton*>("btn_file");
    ASSERT_TRUE(fileButton);
    QTest::mouseClick(fileButton, Qt::LeftButton);
    QMenu* fileMenu = window->findChild<QMenu*>("fileMenu");
    ASSERT_TRUE(fileMenu);
    ASSERT_TRUE(testsupport::waitFor([fileMenu] { return fileMenu->isVisible(); }));

    // The menu of a text selection, and the OCR result box with a recognised line.
    QMenu* textMenu = activeView()->findChild<QMenu*>("textSelectedMenu");
    ASSERT_TRUE(textMenu);
    textMenu->ensurePolished();
    ImageOcrDialog ocr(window.get(), false);
    QPlainTextEdit* ocrText = ocr.findChild<QPlainTextEdit*>();
    ASSERT_TRUE(ocrText);
    ocrText->setPlainText("Recognised text of the region");
    ocr.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ocr, testsupport::kEventDeadlineMs));

    struct Surface { const char* name; QWidget* widget; };
    const Surface surfaces[] = {
        {"outline panel", catalog},          {"outline tree", catalog->tree()},
        {"note list", notes},                {"picture list", pictures},
        {"attachments", attachments},        {"file menu", fileMenu},
        {"text selection menu", textMenu},   {"OCR result box", &ocr},
        {"OCR result text", ocrText},
    };
    for (const Surface& s : surfaces) {
        SCOPED_TRACE(s.name);
        EXPECT_LT(backgroundOf(s.widget).lightness(), 80) << backgroundOf(s.widget).name().toStdString();
        EXPECT_GT(lightPixels(s.widget), 20);
    }
    // The text colours the views and menus draw with are light.
    EXPECT_GT(catalog->tree()->palette().color(QPalette::Text).lightness(), 170);
    EXPECT_GT(ocrText->palette().color(QPalette::Text).lightness(), 170);
    EXPECT_GT(fileMenu->palette().color(QPalette::WindowText).lightness(), 170);
    EXPECT_GT(textMenu->palette().color(QPalette::WindowText).lightness(), 170);
    fileMenu->hide();
}

INSTANTIATE_TEST_SUITE_P(Themes, StripPicturesTest, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 2 ? "Dark" : "Light"; });
