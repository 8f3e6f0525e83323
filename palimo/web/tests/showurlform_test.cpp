// The page host over a fake view: reply delivery, load states, the offline page and closing.
#include "fakeview.h"
#include "foundation/dialogs/buttondialog.h"
#include "settle.h"
#include "web/showurlform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The member order matters: fakes is built before form, so it is in place when the form makes its
// view, and is destroyed after it. The view is looked up last, from the finished form.
class ShowUrlFormTest : public ::testing::Test {
protected:
    FakeViews fakes;
    ShowUrlForm form;
    FakeView* view = FakeViews::of(form);
};

TEST_F(ShowUrlFormTest, RepliesWaitForTheMainFrameAndRunInOrderAfterLoadEnd) {
    QStringList log;
    QObject::connect(&form, &ShowUrlForm::sigLoadEnd, [&] { log << "loadEnd"; });
    form.openUrl("qrc:/html/html/start/index.html");
    emit view->loadStart(view->browserId(), 0, true, 0);
    ShowUrlForm::sendMessageToJS(&form, "first", "{\"a\":1}");
    ShowUrlForm::sendMessageToJS(&form, "second", "true");
    // Runs the posted events, so an empty script list shows that the replies are held back by the
    // running load and are not merely still in the event queue.
    settle();
    EXPECT_TRUE(view->scripts.isEmpty());

    // A sub-frame starting or failing does not touch the main frame's waiting replies.
    emit view->loadStart(view->browserId(), 7, false, 0);
    emit view->loadEnd(view->browserId(), 7, false, 404);
    emit view->loadError(view->browserId(), 7, false, -2, "ERR_FAILED", "https://ad/");
    settle(20);
    EXPECT_TRUE(view->scripts.isEmpty());

    // Qt calls slots in the order they were connected, so this one runs after the form's own
    // loadEnd slot and records the scripts that slot has already run.
    QObject::connect(view, &QCefView::loadEnd,
                     [&] { log << "scripts:" + view->scripts.join(";"); });
    // Drops what was logged so far, so that only the main frame's load end is compared below.
    log.clear();
    emit view->loadEnd(view->browserId(), 0, true, 200);
    // There is no settle() before this check: the waiting replies run within the loadEnd signal
    // itself, after sigLoadEnd and in the order they were sent.
    EXPECT_EQ(log, QStringList({"loadEnd", "scripts:first({\"a\":1});second(true)"}));
    ASSERT_EQ(view->listenerScripts.size(), 1);
    EXPECT_TRUE(view->listenerScripts[0].contains("ZEKWebMouseDown"));
    EXPECT_TRUE(view->navigations.contains("qrc:/html/html/start/index.html"));

    // With the page loaded a reply needs only a pass of the event loop. An empty text gives a call
    // without arguments.
    ShowUrlForm::sendMessageToJS(&form, "third", "");
    settle();
    EXPECT_EQ(view->scripts.last(), "third()");
}

// The reply is sent during one load, and mainFrameLoaded() then plays another. A reply meant for
// the earlier page must not run in the new one.
TEST_F(ShowUrlFormTest, NewMainFrameLoadDiscardsWaitingReplies) {
    emit view->loadStart(view->browserId(), 0, true, 0);
    ShowUrlForm::sendMessageToJS(&form, "stale", "1");
    settle();
    view->mainFrameLoaded();
    EXPECT_TRUE(view->scripts.isEmpty());
}

// The name goes into the script as it stands, spaces included, so a blank name or one with other
// code in it runs nothing. Text that is already a JSON value, such as 1, false or an object, is
// passed unquoted; other text becomes a string literal, with its double quote and line break
// escaped while the apostrophe and backtick stay as they are.
TEST_F(ShowUrlFormTest, CallbackNamesAndTextsCannotBreakOutOfTheScript) {
    view->mainFrameLoaded();
    const struct {
        const char* callback;
        QString text;
        const char* script; // empty: nothing runs
    } cases[] = {
        {"   ", "1", ""},
        {" cb ", "1", " cb (1)"},
        {"ns.cb", "false", "ns.cb(false)"},
        {"cb);alert(1", "1", ""},
        {"cb", QString::fromUtf8("C:/a'b\"`\n中.pdf"), "cb(\"C:/a'b\\\"`\\n中.pdf\")"},
        {"cb", "{\"path\":\"x\"}", "cb({\"path\":\"x\"})"},
    };
    for (const auto& c : cases) {
        view->scripts.clear();
        ShowUrlForm::sendMessageToJS(&form, c.callback, c.text);
        settle();
        // An empty expected script has the terminating zero as its first character, which selects
        // the branch where nothing may run.
        if (*c.script)
            EXPECT_EQ(view->scripts, QStringList(QString::fromUtf8(c.script))) << c.callback;
        else
            EXPECT_TRUE(view->scripts.isEmpty()) << c.callback;
    }
}

TEST_F(ShowUrlFormTest, FailedPageGetsTheOfflineBodyOrTheOfflinePage) {
    form.openUrl("https://maker.example/page");
    // The address answers with status 404. The form keeps the document and replaces its body by
    // script, so no further navigation is needed.
    view->mainFrameLoaded(404);
    ASSERT_TRUE(settleUntil([&] { return !view->scripts.isEmpty(); }));
    ASSERT_EQ(view->scripts.size(), 1);
    EXPECT_TRUE(view->scripts[0].startsWith("document.body.innerHTML = \""));
    EXPECT_TRUE(view->scripts[0].contains("zekOfflineRetry"));
    EXPECT_FALSE(form.isPageLoaded());

    // When the script cannot be run there is no body to write into, so the form navigates to the
    // offline page instead and keeps the failed address for the way back.
    view->executeSucceeds = false;
    emit view->loadError(view->browserId(), 0, true, -2, "ERR_FAILED", view->url());
    ASSERT_TRUE(settleUntil(
        [&] { return view->navigations.last() == "qrc:/html/html/noline/noline.html"; }));
    EXPECT_EQ(form.offlineReturnUrl(), "https://maker.example/page");
    EXPECT_EQ(view->navigations.last(), "qrc:/html/html/noline/noline.html");
}

TEST_F(ShowUrlFormTest, FallbackIsTriedOnceThenTheOfflinePage) {
    form.openUrl("https://maker.example/a", false, "qrc:/html/html/start/index.html");
    // The first failure leads to the fallback address, which becomes the second navigation.
    emit view->loadError(view->browserId(), 0, true, -2, "ERR_FAILED", view->url());
    ASSERT_TRUE(settleUntil([&] { return view->navigations.size() >= 2; }));
    EXPECT_EQ(view->navigations.last(), "qrc:/html/html/start/index.html");
    // Now the fallback fails too. The count stays at 2, so it is not tried again, and the notice
    // is written into the page.
    emit view->loadError(view->browserId(), 0, true, -2, "ERR_FAILED", view->url());
    ASSERT_TRUE(settleUntil([&] { return !view->scripts.isEmpty(); }));
    EXPECT_EQ(view->navigations.size(), 2);
    ASSERT_EQ(view->scripts.size(), 1);
    EXPECT_TRUE(view->scripts[0].startsWith("document.body.innerHTML"));
}

TEST_F(ShowUrlFormTest, PrintModeLoadsTheAllPagesAddress) {
    form.printMode = true;
    form.openUrl("qrc:/html/html/print.html");
    // The extra query goes only to the view; the form goes on reporting the address it was given.
    EXPECT_EQ(view->navigations.last(), "qrc:/html/html/print.html?isShowAllPage=1");
    EXPECT_EQ(form.url(), "qrc:/html/html/print.html");
}

TEST(ShowUrlFormClose, ClosingTwiceFinishesOnceAndDropsLaterReplies) {
    FakeViews fakes;
    // Made with new because closing ends with the form deleting itself. The QPointer turns null at
    // that moment and is what the test waits for.
    auto* form = new ShowUrlForm;
    QPointer<ShowUrlForm> alive(form);
    FakeView* view = FakeViews::of(*form);
    view->mainFrameLoaded();
    QSignalSpy finished(form, &ShowUrlForm::closeFinished);
    EXPECT_TRUE(ShowUrlForm::liveInstances().contains(form));
    form->closeCefView();
    form->closeCefView();
    // Sent while the form is closing but not yet deleted, so a reply queued this late must not
    // touch a form or view that is gone.
    ShowUrlForm::sendMessageToJS(form, "late", "1");
    ASSERT_TRUE(settleUntil([&] { return alive.isNull(); }));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(alive.isNull()); // the form deletes itself after closeFinished
}

// A page that changes its address takes the keys unless it is hidden in a shown window: a start
// page still loading behind the open document leaves them with the document.
TEST(ShowUrlFormFocus, AHiddenPageInAShownWindowLeavesTheKeysWhereTheyAre) {
    FakeViews fakes;
    QStackedWidget window;
    auto* document = new QLineEdit(&window);
    auto* form = new ShowUrlForm(&window);
    window.addWidget(document);
    window.addWidget(form);
    window.setCurrentWidget(document);
    window.show();
    window.activateWindow();
    // QApplication::focusWidget() names a widget only once its window is active, so the focus
    // checks have to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testsupport::kEventDeadlineMs));
    document->setFocus();
    FakeView* view = FakeViews::of(*form);

    emit view->addressChanged(0, "qrc:/html/html/start/index.html");
    settle();
    EXPECT_EQ(QApplication::focusWidget(), document);

    window.setCurrentWidget(form);
    document->setFocus();
    // The same signal as before, but now the form is the current page of the stack, so its view
    // takes the keys.
    emit view->addressChanged(0, "qrc:/html/html/start/index.html");
    settle();
    EXPECT_EQ(QApplication::focusWidget(), view);

    // A pop-up whose page changes address before it shows has the keys on its page once shown.
    ShowUrlForm popup;
    // The pop-up is still hidden here and has no shown window around it, so the view asks for the
    // focus now and holds it once the window is active.
    emit FakeViews::of(popup)->addressChanged(0, "qrc:/html/html/start/index.html");
    popup.show();
    popup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popup, testsupport::kEventDeadlineMs));
    EXPECT_EQ(QApplication::focusWidget(), FakeViews::of(popup));
}

TEST_F(ShowUrlFormTest, CloseButtonsHideAFreeFormAndSignalInsideAHost) {
    form.setTitleBarVisible(true);
    form.setShowCloseButton(true);
    form.show();
    auto* titleClose = form.findChild<QPushButton*>("ptn_close");
    auto* floatClose = form.findChild<ButtonDialog*>();
    ASSERT_TRUE(titleClose && floatClose);
    // With no hostWindow set the form hides itself.
    titleClose->click();
    EXPECT_FALSE(form.isVisible());

    QWidget host;
    form.hostWindow = &host;
    form.show();
    QSignalSpy frameClose(&form, &ShowUrlForm::clickFrameClosBtn);
    QSignalSpy webClose(&form, &ShowUrlForm::clickCloseOnWeb);
    // With a host the form stays visible and leaves the decision to it: the title bar button and
    // the floating button each send their own signal, once.
    titleClose->click();
    emit floatClose->clicked();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(frameClose.count(), 1);
    EXPECT_EQ(webClose.count(), 1);
    // host is a local and is destroyed before the fixture's form, so the form must not keep
    // pointing to it.
    form.hostWindow = nullptr;
}

TEST_F(ShowUrlFormTest, PageDragMovesTheFormPastFivePixels) {
    form.webDragEnabled = true;
    form.move(100, 100);
    // Read back instead of assuming 100, 100, as the window system may place the window elsewhere.
    const QPoint start = form.pos();
    form.onInvokeMethod(0, 0, "ZEKWebMouseDown", {10, 10, 0, 1});
    // From the press at 10, 10 this is 3 pixels across and 2 down, too little to start a drag.
    form.onInvokeMethod(0, 0, "ZEKWebMouseMove", {true, 13, 12});
    EXPECT_EQ(form.pos(), start);
    // Now 20 pixels from the press. The form moves by the whole distance, not just by the part
    // beyond the threshold, which gives start + (20, 0).
    form.onInvokeMethod(0, 0, "ZEKWebMouseMove", {true, 30, 10});
    EXPECT_EQ(form.pos(), start + QPoint(20, 0));
    form.onInvokeMethod(0, 0, "ZEKWebMouseUp", {30, 10, 0, 1});
    // The release ended the drag, so a later move leaves the form where it is, although its first
    // argument is still true.
    form.onInvokeMethod(0, 0, "ZEKWebMouseMove", {true, 90, 10});
    EXPECT_EQ(form.pos(), start + QPoint(20, 0));

    // With dragging off, a mouse message from the page is still passed on as a signal.
    form.webDragEnabled = false;
    QSignalSpy info(&form, &ShowUrlForm::mouseInfoOnWeb);
    form.onInvokeMethod(0, 0, "ZEKWebMouseEnter", {1, 2});
    EXPECT_EQ(info.count(), 1);
}

} // namespace
