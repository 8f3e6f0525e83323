// Region and selection actions through the main window: the ribbon's picture tool with its tool
// bar and the region menu's pin, the recognition tool with the window's remembered trim choice,
// and the word-translation tool and the text menu's "翻译" reaching the one pop-up.
#include "documentwindowfixture.h"
#include "ribbonpress.h"

#include "pageview/regiontools/operatorgrouptoolbar.h"
#include "pageview/regiontools/screenshotarea.h"
#include "foundation/widgets/themehelper.h"
#include "readingaids/popup/pinabletranslateform.h"

#include <dialoganswers.h>
#include <fakeocr.h>
#include <plantedtargets.h>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QWindow>
#include <QUrl>
#include <eventwait.h>
#include <unistd.h>

namespace {

class MainWindowRegionActions : public DocumentWindowTest {
protected:
    void TearDown() override {
        QList<QPointer<QWidget>> pinned;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ScreenshotArea*>(w))
                pinned << w;
        qDeleteAll(pinned);
        DocumentWindowTest::TearDown();
    }

    PageRender* openPaper() {
        return open(makePdf("paper.pdf", 1, [](testsupport::PdfFixture& f, int) {
            f.text(40, 220, 14, "English words to translate");
        }));
    }

    static void drag(PageRender* view, QPoint from, QPoint to) {
        QWidget* viewport = view->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }

    static QAction* entry(QMenu* menu, const QString& objectName) {
        for (QAction* a : menu->actions())
            if (a->objectName() == objectName)
                return a;
        return nullptr;
    }

    static int pinnedCount() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<ScreenshotArea*>(w) && w->isVisible();
        return n;
    }
};

} // namespace

TEST_F(MainWindowRegionActions, PictureToolShowsTheBarWhosePinAndTheRegionMenuPinTheRegion) {
    PageRender* view = openPaper();
    ASSERT_NE(view, nullptr);
    actions().selectImageAct->trigger();
    const QPoint from = viewportPoint(view, 1, 60, 110);
    drag(view, from, from + QPoint(50, 30));
    OperatorGroupToolbar* bar = view->regionToolBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(testsupport::waitFor([bar] { return bar->isVisible(); }));
    QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("pinToScreenSel")),
                      Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(pinnedCount(), 1);

    drag(view, from, from + QPoint(50, 30));
    QAction* pin = entry(view->regionMenu(), QStringLiteral("pinToScreenAct"));
    ASSERT_NE(pin, nullptr);
    ASSERT_TRUE(pin->isEnabled());
    pin->trigger();
    EXPECT_EQ(pinnedCount(), 2);
    // The pinned pictures outlive their document.
    window->closeTab(1);
    ASSERT_TRUE(testsupport::waitFor([this] { return window->activeMdiChild() == nullptr; }));
    EXPECT_EQ(pinnedCount(), 2);
}

TEST_F(MainWindowRegionActions, RecognitionToolOpensTheDialogWithTheRememberedTrimChoice) {
    ScopedFakeOcr ocr;
    ScopedDialogAnswers answers;
    PageRender* view = openPaper();
    ASSERT_NE(view, nullptr);
    window->preferences().ocrNeedTrimText = true;
    bool startedChecked = false;
    QString title;
    answers.push([&](const ModalRequest& r) {
        title = r.dialog->windowTitle();
        auto* trim = r.dialog->findChild<QCheckBox*>(QStringLiteral("checkTrim"));
        startedChecked = trim->isChecked();
        trim->setChecked(false);
        return QVariant(int(QDialog::Rejected));
    });
    actions().ocrAct->trigger();
    const QPoint from = viewportPoint(view, 1, 60, 110);
    drag(view, from, from + QPoint(50, 30));
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(title, QStringLiteral("文字识别"));
    EXPECT_TRUE(startedChecked);
    EXPECT_FALSE(window->preferences().ocrNeedTrimText);
    EXPECT_EQ(view->regionSelection(), nullptr);
}

TEST_F(MainWindowRegionActions, WordTranslationToolAndTextMenuReachTheOnePopup) {
    PageRender* view = openPaper();
    ASSERT_NE(view, nullptr);
    actions().wordTranslateAct->trigger();
    drag(view, viewportPoint(view, 1, 35, 205), viewportPoint(view, 1, 290, 225));
    PinableTranslateForm* popup = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
        popup = PinableTranslateForm::existing();
        return popup && popup->isVisible();
    }));
    EXPECT_EQ(popup->parentWidget(), window.get());
    EXPECT_EQ(popup->direction(), 2);
    EXPECT_TRUE(QUrl::fromPercentEncoding(popup->text().toLatin1()).contains("English words"));

    popup->hide();
    popup->setContents(QString(), 0);
    window->selectText();
    drag(view, viewportPoint(view, 1, 35, 205), viewportPoint(view, 1, 290, 225));
    ASSERT_TRUE(testsupport::waitFor([view] { return view->textMenu()->isVisible(); }));
    QAction* translate = entry(view->textMenu(), QStringLiteral("selectionTranslateAct"));
    ASSERT_NE(translate, nullptr);
    ASSERT_TRUE(translate->isEnabled());
    translate->trigger();
    view->textMenu()->hide();
    ASSERT_TRUE(
        testsupport::waitFor([&] { return popup->isVisible() && popup->direction() == 2; }));
    EXPECT_EQ(PinableTranslateForm::existing(), popup);
}

// The word-translation pop-up goes away, unless pinned, on a click into the page, on Escape to
// the page that has the focus, and when another tool is chosen; its close button shows a
// picture and a tip in both themes.
TEST_F(MainWindowRegionActions, TheWordTranslationPopupHidesOnAPageClickEscapeAndAnotherTool) {
    PageRender* view = openPaper();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().wordTranslateAct));
    const QPoint from = viewportPoint(view, 1, 35, 205), to = viewportPoint(view, 1, 290, 225);
    const QPoint blank = viewportPoint(view, 1, 150, 330);
    PinableTranslateForm* popup = nullptr;
    const auto translateLine = [&] {
        drag(view, from, to);
        return testsupport::waitFor([&] {
            popup = PinableTranslateForm::existing();
            return popup && popup->isVisible();
        });
    };

    ASSERT_TRUE(translateLine());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, blank);
    EXPECT_FALSE(popup->isVisible());

    // Escape where the keyboard is: the pop-up's own window when it took the keyboard, or the
    // main window when that kept it.
    for (bool mainKeepsKeys : {false, true}) {
        SCOPED_TRACE(mainKeepsKeys);
        ASSERT_TRUE(translateLine());
        QWindow* keys = mainKeepsKeys ? window->windowHandle() : QGuiApplication::focusWindow();
        ASSERT_NE(keys, nullptr);
        QTest::keyClick(keys, Qt::Key_Escape);
        EXPECT_FALSE(popup->isVisible());
    }

    ASSERT_TRUE(translateLine());
    QTest::mouseClick(popup->pinableButton(), Qt::LeftButton);
    ASSERT_TRUE(popup->isPinned());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, blank);
    EXPECT_TRUE(popup->isVisible()) << "a pinned pop-up stays";
    QTest::mouseClick(popup->pinableButton(), Qt::LeftButton);

    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().handAct));
    EXPECT_FALSE(popup->isVisible());

    EXPECT_EQ(popup->closeButton()->toolTip(), QStringLiteral("关闭"));
    const int appearance = QSettings().value("APPEARANCE/OVERALL_APPEARANCE", 3).toInt();
    for (int theme : {1, 2}) {
        SCOPED_TRACE(theme);
        ThemeHelper::setAppearance(theme);
        ThemeHelper::setStyleSheet();
        const QImage shot = popup->grab().toImage();
        const QRect button = popup->closeButton()->geometry();
        // A drawn cross: its middle differs from the button's edge, which shows the pop-up.
        EXPECT_NE(shot.pixel(button.center()), shot.pixel(button.left() + 1, button.center().y()));
    }
    qApp->setStyleSheet(QString());
    QSettings().setValue("APPEARANCE/OVERALL_APPEARANCE", appearance);
    ThemeHelper::resetForTest();
}

namespace {

// The picture tool's region pinned to the screen and saved with S, all as a user does: the
// ribbon's 选择图像, a band on the page, a right-click on it and 钉在屏幕上 in its menu, then S in
// the pinned window, whose file chooser the dialog seam answers.
class RegionPictureSave : public MainWindowRegionActions {
protected:
    ScreenshotArea* pinARegion() {
        PageRender* view = openPaper();
        if (!view || !testsupport::pressRibbonButton(*window, actions().selectImageAct))
            return nullptr;
        const QPoint from = viewportPoint(view, 1, 60, 110), inside = from + QPoint(25, 15);
        drag(view, from, from + QPoint(50, 30));
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inside,
                                     view->viewport()->mapToGlobal(inside));
        QApplication::sendEvent(view->viewport(), &rightClick);
        QMenu* menu = view->regionMenu();
        QAction* pin = entry(menu, QStringLiteral("pinToScreenAct"));
        if (!menu->isVisible() || !pin)
            return nullptr;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pin).center());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* area = qobject_cast<ScreenshotArea*>(w); area && area->isVisible())
                return area;
        return nullptr;
    }

    // S in the pinned window with the chooser answered by target; the texts of the message
    // boxes it showed, joined.
    static QString saveWithS(ScreenshotArea* area, const QString& target) {
        ScopedDialogAnswers answers;
        answers.push(target);
        QString said;
        answers.push([&said](const ModalRequest& r) {
            for (QLabel* label : r.dialog->findChildren<QLabel*>())
                said += label->text() + QLatin1Char(' ');
            r.dialog->reject();
            return QVariant();
        });
        QTest::keyClick(area, Qt::Key_S);
        EXPECT_EQ(answers.requests().value(0).kind, ModalRequest::SaveFile);
        return said;
    }

    QTemporaryDir shared; // a folder others may write
};

// What another user planted at the chosen name gets nothing: a link is replaced by the picture,
// never written through; their FIFO is refused and the user is told.
class RegionPictureSavePlanted : public RegionPictureSave,
                                 public ::testing::WithParamInterface<testsupport::Plant> {};

TEST_P(RegionPictureSavePlanted, NothingIsWrittenThroughWhatWasPlantedAtTheChosenName) {
    const QString target = shared.filePath(QStringLiteral("region.png"));
    testsupport::Planted planted(GetParam(), QFile::encodeName(target).toStdString(),
                                 QFile::encodeName(shared.filePath("victim")).toStdString());
    if (!planted.ready())
        GTEST_SKIP() << planted.why();
    ScreenshotArea* area = pinARegion();
    ASSERT_NE(area, nullptr);
    const QString said = saveWithS(area, target);
    EXPECT_EQ(planted.harm(), "");
    if (GetParam() == testsupport::Plant::ForeignFifo) {
        EXPECT_EQ(planted.atPath(), "fifo");
        EXPECT_TRUE(said.contains(QStringLiteral("截图未能保存"))) << said.toStdString();
    } else {
        EXPECT_EQ(said, QString());
        EXPECT_EQ(planted.atPath(), "file");
        EXPECT_EQ(QImage(target).size(), area->picture().size());
    }
}

INSTANTIATE_TEST_SUITE_P(Plants, RegionPictureSavePlanted, testsupport::everyPlant(),
                         testsupport::plantTestName);

// A save that cannot be made is said, and leaves nothing behind: a folder that is gone, a folder
// at the chosen name.
TEST_F(RegionPictureSave, AFailedSaveIsSaidInTheWindow) {
    ScreenshotArea* area = pinARegion();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(QDir(shared.path()).mkdir(QStringLiteral("taken.png")));
    const struct {
        const char* name;
        QString target;
        QString said;
    } cases[] = {
        {"gone folder", shared.filePath(QStringLiteral("gone/region.png")),
         QStringLiteral("截图未能保存：所在文件夹不存在")},
        {"folder at the name", shared.filePath(QStringLiteral("taken.png")),
         QStringLiteral("截图未能保存：该位置是一个文件夹")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString said = saveWithS(area, c.target);
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
    }
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("taken.png")});
    EXPECT_TRUE(QDir(shared.filePath(QStringLiteral("taken.png"))).isEmpty());
}

// A folder the user may not write: said, nothing written (root writes everywhere: skipped then).
TEST_F(RegionPictureSave, AFolderTheUserMayNotWriteIsSaid) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder: the refused folder needs another user";
    ScreenshotArea* area = pinARegion();
    ASSERT_NE(area, nullptr);
    const QString closed = shared.filePath(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkdir(closed));
    ASSERT_TRUE(QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner));
    const QString said = saveWithS(area, closed + QStringLiteral("/region.png"));
    EXPECT_TRUE(said.contains(QStringLiteral("截图未能保存：没有写入权限"))) << said.toStdString();
    EXPECT_TRUE(QDir(closed).isEmpty());
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
