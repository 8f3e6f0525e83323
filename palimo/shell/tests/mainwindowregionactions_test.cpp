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

#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QWindow>
#include <QUrl>
#include <eventwait.h>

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
