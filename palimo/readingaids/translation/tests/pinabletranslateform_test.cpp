// The word-translation pop-up against the services stand-in, and its use from the page view of
// the real main window (the ribbon's word-translation tool and the text menu's "翻译").
#include "translationfixture.h"

#include "contrast.h"
#include "document/mdichild.h"
#include "foundation/widgets/themehelper.h"
#include "foundation/widgets/notices/toast.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "pdffixture.h"
#include "readingaids/popup/pinabletranslateform.h"
#include "ribbon/actions/mainactions.h"
#include "servedmainwindow.h"
#include "shell/window/mainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTextEdit>

using namespace translationtest;

namespace {
// The reply served wherever a test does not need a special one. "content" fills the text view,
// "translation" is what translation() returns and the copy button puts on the clipboard. The
// content has a body tag and names no colour, so a ground colour found in the view's HTML must
// come from the pop-up.
const QByteArray kReply =
    R"({"data": {"content": "<html><body><p>你好</p></body></html>", "translation": "你好", "tranfrom": "英", "tranto": "中"}})";

// Appearance 2 is dark and 1 is light, the same numbers the request carries as ThemeMode. The
// style sheet is set last because it follows from the appearance.
void setDarkTheme(bool dark) {
    ThemeHelper::resetForTest();
    ThemeHelper::setAppearance(dark ? 2 : 1);
    ThemeHelper::setStyleSheet();
}
} // namespace

// Tests route the sentence path again when they need another answer; the later route replaces this
// one.
class PinableTranslateFormTest : public TranslationTest {
protected:
    void SetUp() override {
        TranslationTest::SetUp();
        QSettings().setValue("Services/probeSite", services.baseUrl());
        services.route("GET", "/", FakeReply::text("ok"));
        services.route("GET", "/vozod/translate/pcsentence", FakeReply::json(kReply));
        setDarkTheme(false);
    }
    // The theme is process-wide, so a test that ends in dark would otherwise hand it to the next
    // one.
    void TearDown() override {
        setDarkTheme(false);
        TranslationTest::TearDown();
    }
    // Counts translation requests alone, leaving out the probe's GET of "/".
    QList<FakeRequest> sentences() { return requestsTo("/vozod/translate/pcsentence"); }
};

TEST_F(PinableTranslateFormTest, AnEnglishWordIsSentWithItsDirectionThemeAndToken) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setDarkTheme(dark);
        // Without this the second pass would count the light pass's request as well and find two.
        services.clearRequests();
        PinableTranslateForm popup;
        // The text arrives already percent-encoded and must not be encoded again: "%20" stays
        // "%20" in the query. Type 2 is English to Chinese. The checks follow without a wait, so
        // the reply has to be handled before setContents returns.
        popup.setContents("hello%20world", 2);
        ASSERT_EQ(sentences().size(), 1);
        EXPECT_EQ(sentences().first().query,
                  QString("srctext=hello%20world&from=en&to=zh&ThemeMode=") + (dark ? "2" : "1"));
        EXPECT_EQ(sentences().first().header("cloudAuth"), "auth-token");
        EXPECT_EQ(popup.languageLabel()->text(), QString::fromUtf8("自动检测：英译中"));
        // The pop-up is not shown here, so isVisible() would be false for each child;
        // isVisibleTo() asks whether it would appear along with its parent.
        EXPECT_TRUE(popup.contentTextEdit()->isVisibleTo(&popup));
        EXPECT_FALSE(popup.messageWidget()->isVisibleTo(&popup));
        EXPECT_EQ(popup.contentTextEdit()->toPlainText().trimmed(), QString::fromUtf8("你好"));
        EXPECT_EQ(popup.translation(), QString::fromUtf8("你好"));
        const QString html = popup.contentTextEdit()->toHtml().toLower();
        EXPECT_TRUE(html.contains(dark ? "#2b2b2b" : "#ffffff")) << html.toStdString();
    }
}

TEST_F(PinableTranslateFormTest, ContentWithoutBodyIsShownUnchanged) {
    services.route("GET", "/vozod/translate/pcsentence",
                   FakeReply::json(R"({"data": {"content": "<p>plain</p>", "translation": "x"}})"));
    PinableTranslateForm popup;
    popup.setContents("word", 1);
    ASSERT_EQ(sentences().size(), 1);
    // Type 1 is the opposite direction, Chinese to English.
    EXPECT_TRUE(sentences().first().query.contains("from=zh&to=en"));
    EXPECT_EQ(popup.contentTextEdit()->toPlainText().trimmed(), "plain");
    EXPECT_FALSE(popup.contentTextEdit()->toHtml().toLower().contains("#2b2b2b"));
}

TEST_F(PinableTranslateFormTest, FailuresShowTheirMessages) {
    // A closed port: the request fails.
    QTcpServer closed;
    // Listening lets the system choose a free port, and closing it again leaves a port where the
    // connection is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QSettings().setValue("Services/appService", QString("http://127.0.0.1:%1").arg(port));
    PinableTranslateForm popup;
    popup.setContents("word", 2);
    EXPECT_TRUE(popup.contentLabel()->text().contains(QString::fromUtf8("翻译失败，请重试。")));
    EXPECT_FALSE(popup.textLabel()->isVisibleTo(&popup));
    EXPECT_FALSE(popup.contentTextEdit()->isVisibleTo(&popup));
    // The direction is shown even when the translation fails.
    EXPECT_EQ(popup.languageLabel()->text(), QString::fromUtf8("自动检测：英译中"));

    // A failed probe: the no-network text, and nothing is sent.
    QSettings().setValue("Services/appService", services.baseUrl());
    // The service address is good again by now, so the failing probe alone must stop the request.
    // Clearing the record makes the empty list below meaningful.
    services.route("GET", "/", FakeReply::text("down", 503));
    services.clearRequests();
    popup.setContents("word", 2);
    EXPECT_TRUE(popup.contentLabel()->text().contains(QString::fromUtf8("网络连接失败，请检查您的网络!")));
    EXPECT_TRUE(sentences().isEmpty());
}

TEST_F(PinableTranslateFormTest, CopyPinAndFocusLoss) {
    services.route("GET", "/vozod/translate/pcsentence",
                   FakeReply::json(R"({"data": {"content": "<p>x</p>", "translation": ""}})"));
    PinableTranslateForm popup;
    popup.show();
    popup.setContents("word", 2);
    // The toast is shared by the whole process and may still be up from earlier, so it is hidden
    // before its visibility is judged.
    Toast::instance().dialog()->hide();
    QApplication::clipboard()->setText("before");
    // With an empty translation the button must leave the clipboard as it was and show no toast.
    popup.copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_FALSE(Toast::instance().dialog()->isVisible());

    services.route("GET", "/vozod/translate/pcsentence", FakeReply::json(kReply));
    popup.setContents("word", 2);
    popup.copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("你好"));
    EXPECT_TRUE(Toast::instance().dialog()->isVisible());

    popup.pinableButton()->click();
    EXPECT_TRUE(popup.isPinned());
    EXPECT_EQ(popup.pinableButton()->toolTip(), QString::fromUtf8("取消锁定"));
    // The focus loss is sent by hand, so the result does not depend on which window the desktop
    // has made active. A pinned pop-up ignores it; once unpinned, the same event hides it.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&popup, &out);
    EXPECT_TRUE(popup.isVisible());
    popup.pinableButton()->click();
    EXPECT_EQ(popup.pinableButton()->toolTip(), QString::fromUtf8("锁定面板"));
    QApplication::sendEvent(&popup, &out);
    EXPECT_FALSE(popup.isVisible());
}

// The pin shows a lock, open or closed, in both themes: a picture that stands out from the
// pop-up's ground, different once the pop-up is pinned.
TEST_F(PinableTranslateFormTest, ThePinButtonShowsItsLockInBothThemes) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setDarkTheme(dark);
        PinableTranslateForm popup;
        popup.show();
        QPushButton* pin = popup.pinableButton();
        // Renders only the pin's rectangle out of the whole pop-up, so the icon is seen on the
        // ground it really lies on.
        const auto seen = [&] { return popup.grab(pin->geometry()).toImage(); };
        const QImage open = seen();
        EXPECT_GE(testsupport::inkPixels(open, QRect(), 3.0), 12);
        QTest::mouseClick(pin, Qt::LeftButton);
        ASSERT_TRUE(popup.isPinned());
        const QImage closed = seen();
        EXPECT_GE(testsupport::inkPixels(closed, QRect(), 3.0), 12);
        EXPECT_NE(closed, open);
    }
}

class WordTranslationWindowTest : public PinableTranslateFormTest {
protected:
    // The window goes first, then the threads that close its documents are waited for, and only
    // then is the base fixture, with its services, taken down.
    void TearDown() override {
        window.reset();
        joinDocumentCloseThreads();
        PinableTranslateFormTest::TearDown();
    }
    std::unique_ptr<MainWindow> window;
};

TEST_F(WordTranslationWindowTest, ASelectedEnglishWordIsTranslatedInThePopUp) {
    window = testsupport::startServedMainWindow(services);
    ASSERT_TRUE(window);
    services.route("GET", "/vozod/translate/pcsentence", FakeReply::json(kReply));
    const QString path = dir.filePath("words.pdf");
    testsupport::PdfFixture pdf;
    pdf.addPage(300, 400);
    pdf.text(40, 60, 14, "Hello world");
    pdf.save(path.toStdString());
    ASSERT_EQ(window->openFile(path), 1);
    auto* child = qobject_cast<MdiChild*>(window->findMdiChild(path)->widget());
    ASSERT_TRUE(child);
    PageRender* view = child->getPageRender(0);
    // The coordinates below depend on the page's layout, so nothing is computed until page 0 has a
    // valid rectangle.
    ASSERT_TRUE(waitUntil([&] { return view->getPageRect(0).isValid(); }));

    window->findChild<MainActions*>()->wordTranslateAct->trigger();
    // PDF points are 1/72 inch. At 96 dpi and 100 percent zoom px is 96 / 72 = 1.33, so x = 30
    // becomes 40 pixels (39.99 cut to 39 at worst) right of the page's origin.
    const double px = view->layoutState().dpi / 72.0 * view->zoomPercent() / 100.0;
    const QPoint origin = view->getPagePosition(0, true);
    const auto at = [&](double x, double y) { return origin + QPoint(int(x * px), int(y * px)); };
    // "button" is the one that changed and "buttons" those held after the event: left and left for
    // the press, none and left for a move, left and none for the release.
    const auto mouse = [&](QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                           Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, view->viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
    };
    // The drag starts left of the text's x of 40 and ends at x = 200, so it crosses the line from
    // its first letter.
    mouse(QEvent::MouseButtonPress, at(30, 50), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, at(80, 60), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, at(200, 64), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at(200, 64), Qt::LeftButton, Qt::NoButton);

    PinableTranslateForm* popup = PinableTranslateForm::instance(window.get());
    // The request and the pop-up follow from the release through the event loop, so all three
    // conditions are waited for together.
    ASSERT_TRUE(waitUntil([&] {
        return !sentences().isEmpty() && popup->isVisible() &&
               popup->contentTextEdit()->isVisibleTo(popup);
    }));
    EXPECT_TRUE(sentences().first().query.startsWith("srctext=Hello"));
    EXPECT_TRUE(sentences().first().query.contains("from=en&to=zh"));
    EXPECT_EQ(popup->languageLabel()->text(), QString::fromUtf8("自动检测：英译中"));
    EXPECT_EQ(popup->parentWidget(), window.get());

    // The text menu's "翻译" sends the same selection again.
    services.clearRequests();
    // The menu entry is found by its visible text, so renaming it in the menu breaks this test.
    QAction* translate = nullptr;
    for (QAction* action : view->textMenu()->actions())
        if (action->text() == QString::fromUtf8("翻译"))
            translate = action;
    ASSERT_TRUE(translate);
    EXPECT_TRUE(translate->isEnabled());
    translate->trigger();
    ASSERT_TRUE(waitUntil([&] { return !sentences().isEmpty(); }));
    EXPECT_TRUE(sentences().first().query.startsWith("srctext=Hello"));
}
