// The document window's translation view: versions found on disk, the page's bridge calls and
// their replies, showing, hiding and closing, the highlighted sentence at two zooms, the action
// state, and which local pages reach the bridge.
#include "translationwindow.h"

#include "document/pageleftarea.h"
#include "ribbon/actions/actionids.h"
#include "dialoganswers.h"
#include "eventwait.h"
#include "web/qcefviewimpl.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSplitter>
#include <QUrl>

using namespace translationtest;

namespace {

// Searches from the newest message back, so repeated replies to one callback give the latest, and
// messages to other callbacks are skipped.
QJsonObject lastReply(const QSignalSpy& spy, const QString& callback) {
    for (int i = spy.count() - 1; i >= 0; --i) {
        if (spy.at(i).at(0).toString() == callback)
            return QJsonDocument::fromJson(spy.at(i).at(1).toString().toUtf8()).object();
    }
    // Without a reply, checks for a number or for true fail on the empty object's defaults, but a
    // check for 0, false or empty text would pass.
    return QJsonObject();
}

// The prefix is put before the path unchanged, so a path starting with a slash gives four slashes.
// The tests compare this exact text with the recorded navigation.
QString fileUrl(const QString& path) {
    return "file:///" + QDir::fromNativeSeparators(path);
}

} // namespace

TEST(TranslationVersions, EveryCombinationOfPagesGivesTheShownAndExistingVersions) {
    QTemporaryDir root;
    struct Row {
        bool h, e, f;
        int number, bit, exist;
    };
    // Columns: plain, enhanced and flowing page present, then the number, the shown bit and the
    // existing bits. Enhanced wins over flowing, and flowing over plain. Plain adds 1, enhanced 2
    // and flowing 12 (4 + 8), so enhanced with flowing gives 2 + 12 = 14. A shown flowing page has
    // number 3 but bit 8.
    const Row rows[] = {
        {true, true, true, 2, 2, 15},   {true, true, false, 2, 2, 3},
        {false, true, true, 2, 2, 14},  {true, false, true, 3, 8, 13},
        {true, false, false, 1, 1, 1},  {false, true, false, 2, 2, 2},
        {false, false, true, 3, 8, 12}, {false, false, false, 0, 0, 0},
    };
    int n = 0;
    for (const Row& r : rows) {
        // Each row gets its own digest, because pages written for earlier rows stay in the shared
        // root and would otherwise be counted again.
        const QString md5 = QStringLiteral("md5%1").arg(n++);
        const QString base = root.path() + "/" + md5;
        if (r.h)
            writeFile(base + "/compare.html", "x");
        if (r.e)
            writeFile(base + "_Enhanced/compare.html", "x");
        // The horizontal page alone is enough to set both flowing bits, 4 and 8.
        if (r.f)
            writeFile(base + "_Flow/flowing_translation_horizontal.html", "x");
        const TranslationVersions v = detectTranslationVersions(root.path(), md5);
        EXPECT_EQ(v.versionNumber, r.number) << md5.toStdString();
        EXPECT_EQ(v.currentBit, r.bit) << md5.toStdString();
        EXPECT_EQ(v.existBits, r.exist) << md5.toStdString();
    }
}

TEST_F(TranslationWindowTest, AllThreeVersionsOpenOnTheEnhancedPageAndReportTheirBits) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"plain", "enhanced", "flow"});
    ShowUrlForm* form = showTranslation(w);
    // The view is the third pane, behind the left area and the pages.
    EXPECT_EQ(w->mainSplitter()->indexOf(form), 2);
    EXPECT_EQ(FakeViews::of(*form)->navigations.last(),
              fileUrl(g_translateRootDir + "/" + w->fileMd5() + "_Enhanced/compare.html"));
    EXPECT_TRUE(w->leftArea()->isHidden());
    EXPECT_FALSE(w->translateAreaClosed());

    QSignalSpy replies(form, &ShowUrlForm::sigSendMessageToJS);
    call(form, "getSelectTranslateVersion", {"id", "onVersion"});
    const QJsonObject reply = lastReply(replies, "onVersion");
    EXPECT_EQ(reply.value("currentVersion").toInt(), 2);
    // All bits are set: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(reply.value("existVersion").toInt(), 15);
    EXPECT_TRUE(reply.value("showOrigin").toBool());
    EXPECT_TRUE(reply.value("syncSlide").toBool());

    // The action rules see the open view: no full screen while it covers part of the window.
    QAction fullScreen;
    // updateAction recognises the command by the id in the action's data, so a bare QAction is
    // enough here.
    fullScreen.setData(int(ActionId::FullScreen));
    w->updateAction(&fullScreen);
    EXPECT_FALSE(fullScreen.isEnabled());
    ScopedDialogAnswers answers;
    // Closing the view asks a tip first; the answer 0 lets the close go ahead, which makes full
    // screen available again.
    answers.push(QVariant(0));
    call(form, "closeTranslateRightArea", {});
    w->updateAction(&fullScreen);
    EXPECT_TRUE(fullScreen.isEnabled());
}

TEST_F(TranslationWindowTest, OnlyAPlainTranslationReportsOneAndOne) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"plain"});
    ShowUrlForm* form = showTranslation(w);
    EXPECT_EQ(FakeViews::of(*form)->navigations.last(),
              fileUrl(g_translateRootDir + "/" + w->fileMd5() + "/compare.html"));
    EXPECT_EQ(w->currentVersion(), 1);
    EXPECT_EQ(w->existVersion(), 1);
}

// A translation shown before the window's first layout keeps its pane and the folded area.
TEST_F(TranslationWindowTest, ATranslationShownBeforeTheFirstLayoutKeepsItsPane) {
    const QString path = makePdf();
    const EngineOpen opened = openEngineDocument(path);
    ASSERT_NE(opened.document, nullptr);
    // The list owns the window and w only borrows it. The window is built step by step here so
    // that the translation can be shown before the wait for layoutSettled.
    windows.push_back(std::make_unique<MdiChild>(nullptr, nullptr, path, opened.document,
                                                 opened.context, QString()));
    MdiChild* w = windows.back().get();
    w->setFilePath(path);
    w->setRecordsDatabase(database.sqliteHelp());
    w->resize(1200, 800);
    w->show();
    writeVersions(w->fileMd5(), {"plain"});
    showTranslation(w);
    ASSERT_TRUE(testsupport::waitFor([w] { return w->layoutSettled(); }));
    const QList<int> sizes = w->mainSplitter()->sizes();
    ASSERT_EQ(sizes.size(), 3);
    // The left area stays folded at width 0, while the pages and the translation both keep some
    // width. A first layout that handed out the widths afresh would break one of these checks.
    EXPECT_EQ(sizes[0], 0);
    EXPECT_GT(sizes[1], 0);
    EXPECT_GT(sizes[2], 0);
}

TEST_F(TranslationWindowTest, SwitchingVersionsLoadsTheFirstSetBitAndAlwaysReplies) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"plain", "flow"});
    ShowUrlForm* form = showTranslation(w);
    FakeView* view = FakeViews::of(*form);
    QSignalSpy replies(form, &ShowUrlForm::sigSendMessageToJS);
    const QString flow = g_translateRootDir + "/" + w->fileMd5() + "_Flow/";
    struct Case {
        QString code;
        QString page; // empty: nothing loaded
    };
    // The order of the checks isn't numeric: 12 is 4 + 8 and loads the horizontal page of bit 8,
    // while 4 alone loads the vertical one. Code 3 is 1 + 2 and loads the plain page.
    const Case cases[] = {
        {"4", flow + "flowing_translation_vertical.html"},
        {"12", flow + "flowing_translation_horizontal.html"},
        {"3", g_translateRootDir + "/" + w->fileMd5() + "/compare.html"},
        {"abc", QString()},
    };
    for (const Case& c : cases) {
        // The count before the call is also the index of the next navigation. value() gives an
        // empty entry if nothing was loaded, so the comparison fails instead of reading past the
        // end.
        const int loads = view->navigations.size();
        call(form, "switchTranslateVersion", {c.code, "onSwitch"});
        if (c.page.isEmpty())
            EXPECT_EQ(view->navigations.size(), loads);
        else
            EXPECT_EQ(view->navigations.value(loads), fileUrl(c.page)) << c.code.toStdString();
        const QJsonObject reply = lastReply(replies, "onSwitch");
        // The reply returns the code as it was sent and reports success even for "abc", which
        // loads nothing.
        EXPECT_EQ(reply.value("id").toString(), c.code);
        EXPECT_TRUE(reply.value("result").toBool());
        replies.clear();
    }
    // The last case, "abc", is not a number and leaves the current version at 0, although the page
    // loaded before it is still the last navigation.
    EXPECT_EQ(w->currentVersion(), 0);
    // The plain and flowing translations on disk: 1 + 4 + 8.
    EXPECT_EQ(w->existVersion(), 13); // not changed by a switch
}

TEST_F(TranslationWindowTest, ScrollMessagesMoveThePagesOnlyWhileSyncing) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"enhanced"});
    ShowUrlForm* form = showTranslation(w);
    PageRender* view = w->getPageRender(0);
    w->resize(1200, 300); // room to scroll to the middle of page 3
    // getPageRect counts pages from 0, while the scroll message and gotoPage count from 1, so
    // index 2 is page 3.
    const int height = view->getPageRect(2).height();
    ASSERT_GT(height, 0);

    call(form, "setSyncSlide", {false});
    const int before = view->getScrollOffset().y();
    // The arguments are the page number and the place on that page in percent of its height.
    call(form, "slideTranslatePageTo", {3, 50});
    EXPECT_EQ(view->getScrollOffset().y(), before);

    call(form, "setSyncSlide", {true});
    call(form, "slideTranslatePageTo", {3, 50});
    EXPECT_TRUE(testsupport::waitFor([&] { return view->currentPage() == 3; }));
    // The same place as a direct jump to page 3 at half its height.
    const int slid = view->getScrollOffset().y();
    // Going back to page 1 first makes the next jump really move the view; otherwise the offset
    // would match simply because nothing had changed.
    view->gotoPage(1, 0, 0, 0, false);
    // Multiplying before dividing matters with whole numbers: for a height of 801, 50 * 801 / 100
    // is 400, while 50 / 100 alone would be 0.
    view->gotoPage(3, 0, 50 * height / 100, 0, false);
    EXPECT_EQ(view->getScrollOffset().y(), slid);
    // Rules out that the synced message and the direct jump agree only because neither left the
    // starting place.
    EXPECT_NE(slid, before);
}

TEST_F(TranslationWindowTest, ClosingAfterThePageCollapsedThePagesClosesTheWindow) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"enhanced"});
    ShowUrlForm* form = showTranslation(w);
    QSignalSpy closeAsked(w, &MdiChild::requestClose);
    // With false the page hides the document's own pages and the translation is all that is left.
    call(form, "expandLeft", {false});
    EXPECT_TRUE(w->getPageRender(0)->isHidden());
    // Closing the translation now would leave nothing to show, so the window asks to be closed
    // instead of only hiding the view.
    call(form, "closeTranslateRightArea", {});
    EXPECT_EQ(closeAsked.count(), 1);
}

TEST_F(TranslationWindowTest, ClosingAsksWithTipNineAndKeepsTheViewWhenTheTipIsClosed) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"enhanced"});
    ShowUrlForm* form = showTranslation(w);
    ScopedDialogAnswers answers;
    // With -1 the close is abandoned: the view stays visible and translateAreaClosed stays false.
    answers.push(QVariant(-1)); // the tip's close button
    call(form, "closeTranslateRightArea", {});
    EXPECT_TRUE(form->isVisibleTo(w));
    EXPECT_FALSE(w->translateAreaClosed());

    answers.push(QVariant(10)); // "确定" with "不再提示"
    call(form, "closeTranslateRightArea", {});
    EXPECT_FALSE(form->isVisibleTo(w));
    EXPECT_TRUE(w->translateAreaClosed());
    EXPECT_TRUE(w->translateViewHidden());
    // Despite its name, the setting is true once the user has asked not to see the tip again.
    EXPECT_TRUE(QSettings().value("translate/homepageShowTip").toBool());
    ASSERT_EQ(answers.requests().size(), 2);

    // The tip is not shown again; the toggle brings the view back.
    w->toggleTranslateView();
    EXPECT_TRUE(form->isVisibleTo(w));
    w->toggleTranslateView();
    call(form, "closeTranslateRightArea", {});
    EXPECT_EQ(answers.requests().size(), 2);
}

TEST_F(TranslationWindowTest, HidingWithTheToggleWhileThePagesAreCollapsedShowsThePagesAgain) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"enhanced"});
    ShowUrlForm* form = showTranslation(w);
    call(form, "expandLeft", {false});
    QSignalSpy messages(form, &ShowUrlForm::sigSendMessageToJS);
    // Hiding the view while the pages are collapsed would leave the window empty, so the toggle
    // brings the pages back as it hides the translation.
    w->toggleTranslateView();
    EXPECT_FALSE(w->getPageRender(0)->isHidden());
    EXPECT_FALSE(form->isVisibleTo(w));
    // More messages may follow, but the first must tell the page that the pages are expanded
    // again, so that its own control matches. Its argument is the bare text "true", not an object.
    ASSERT_GE(messages.count(), 1);
    EXPECT_EQ(messages.first().at(0).toString(), QStringLiteral("setShowExpandChecked"));
    EXPECT_EQ(messages.first().at(1).toString(), QStringLiteral("true"));
}

TEST_F(TranslationWindowTest, DecodeRequestsReplyWithTheTextOnlyForFiveArguments) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"enhanced"});
    ShowUrlForm* form = showTranslation(w);
    QSignalSpy replies(form, &ShowUrlForm::sigSendMessageToJS);
    const QString block = encipher(QStringLiteral("译文一句。"), 3);
    // The fifth argument names the callback. With four there is nowhere to send the answer, so no
    // message goes out.
    call(form, "DecodeTranslateStr", {4, 7, block, 3});
    EXPECT_EQ(replies.count(), 0);
    call(form, "DecodeTranslateStr", {4, 7, block, 3, "onText"});
    QJsonObject reply = lastReply(replies, "onText");
    EXPECT_EQ(reply.value("str").toString(), QStringLiteral("译文一句。"));
    // The page and block indexes come back unchanged, so the page can match an answer to the
    // sentence it asked for.
    EXPECT_EQ(reply.value("pageIdx").toInt(), 4);
    EXPECT_EQ(reply.value("blockIdx").toInt(), 7);
    EXPECT_TRUE(reply.value("result").toBool());

    // Another key gives other text; a key index outside the list fails without reading past it.
    reply = QJsonDocument::fromJson(MdiChild::decodeTranslateStr(1, 2, block, 4).toUtf8()).object();
    // Only the text is compared, because a wrong key may give garbage or fail on the completion
    // bytes; either way the sentence must not come out.
    EXPECT_NE(reply.value("str").toString(), QStringLiteral("译文一句。"));
    for (int badKey : {-1, 10}) {
        reply = QJsonDocument::fromJson(MdiChild::decodeTranslateStr(1, 2, block, badKey).toUtf8())
                    .object();
        EXPECT_FALSE(reply.value("result").toBool());
        // A null and an empty QString compare equal, so this holds whether the failed reply
        // carries an empty text or none at all.
        EXPECT_EQ(reply.value("str").toString(), QString());
    }
    // Empty data is an empty text, not a failure.
    reply = QJsonDocument::fromJson(MdiChild::decodeTranslateStr(5, 6, "", 0).toUtf8()).object();
    EXPECT_TRUE(reply.value("result").toBool());
    EXPECT_EQ(reply.value("pageIdx").toInt(), 5);
}

TEST_F(TranslationWindowTest, SwitchingTheTitleBarShowsTheViewAndTurnsOnTheExport) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"enhanced"});
    ShowUrlForm* form = showTranslation(w);
    // Hidden directly, not through the window, so the request itself has to bring the view back.
    form->hide();
    QSignalSpy messages(form, &ShowUrlForm::sigSendMessageToJS);
    call(form, "switchTitleBar", {});
    EXPECT_TRUE(form->isVisibleTo(w));
    // Exactly two messages in this order: the title bar first, then the export.
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("showTitleBar"));
    EXPECT_EQ(messages.at(1).at(0).toString(), QStringLiteral("showPdfExport"));
}

// The sentence of the translation page in points covers the same part of the page at 100 % and
// 200 %: a point inside it turns yellow, a point beside it stays white.
TEST_F(TranslationWindowTest, TheHighlightedSentenceCoversTheSameTextAtEveryZoom) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"enhanced"});
    ShowUrlForm* form = showTranslation(w);
    PageRender* view = w->getPageRender(0);
    // Reads one screen pixel at a place given in points from the page's top left corner. The page
    // position is asked for on each call, because zooming and scrolling move it.
    const auto pixelAt = [view](double x, double y) {
        const QPoint topLeft = view->getPagePosition(0, true);
        const auto px = [view](double points) {
            // Points become pixels in proportion to the scale, and 0.5 rounds to the nearest. With
            // a scale of 10000, 40 points give 55.6 and so pixel 56.
            return int(points * 100 * view->scale() / 720000.0 + 0.5);
        };
        return view->viewport()->grab().toImage().pixelColor(topLeft + QPoint(px(x), px(y)));
    };
    const auto isWhite = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    // Yellow and white differ only in blue. The gap between 80 and 200 belongs to neither, so a
    // half-tinted pixel fails both checks.
    const auto isYellow = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; };
    for (int zoom : {100, 200}) {
        const int scale = view->scale();
        view->setZoomPercent(zoom);
        // The view may already be at 100 %, where the scale would not change and the wait would
        // run out. For 200 % the new scale has to be in place before pixels are measured.
        if (zoom != 100)
            ASSERT_TRUE(testsupport::waitFor([&] { return view->scale() != scale; }));
        view->gotoPage(1, 0, 0, 0, false);
        // Waits until the page is painted at this zoom, at a point the highlight must not reach;
        // before that, the colours say nothing.
        ASSERT_TRUE(testsupport::waitFor([&] { return isWhite(pixelAt(40, 70)); })) << zoom;
        // A sentence at (20, 20) - (60, 50) points.
        call(form, "highlightLeftBlock", {1, 20.7, 20.2, 60.9, 50.5});
        // The point (40, 35) is the middle of the rectangle. The two white points lie 20 points
        // below its lower edge and 20 points right of its right edge, so a rectangle scaled
        // wrongly would miss the first or cover one of the others.
        EXPECT_TRUE(isYellow(pixelAt(40, 35))) << zoom;
        EXPECT_TRUE(isWhite(pixelAt(40, 70))) << zoom;
        EXPECT_TRUE(isWhite(pixelAt(80, 35))) << zoom;
        call(form, "cancelHighLight", {});
        // Cancelling must restore the page, which also gives the next zoom a clean start.
        EXPECT_TRUE(isWhite(pixelAt(40, 35))) << zoom;
    }
}

TEST_F(TranslationWindowTest, LocalPagesReachTheBridgeOnlyFromTheTranslationRootAndItsMethods) {
    MdiChild* w = makeWindow();
    writeVersions(w->fileMd5(), {"enhanced"});
    ShowUrlForm* form = showTranslation(w);
    QCefViewImpl* view = form->view();
    const QUrl inside = QUrl::fromLocalFile(g_translateRootDir + "/" + w->fileMd5() +
                                            "_Enhanced/compare.html");
    // It has the same file name as the page inside the root, so only the folder can make the
    // difference.
    const QUrl outside = QUrl::fromLocalFile(dir.filePath("compare.html"));
    EXPECT_TRUE(view->isBridgeCallAllowed(inside, "DecodeTranslateStr"));
    EXPECT_TRUE(view->isBridgeCallAllowed(inside, "switchTranslateVersion"));
    // Being inside the root isn't enough: the method must also be one that translation pages may
    // call.
    EXPECT_FALSE(view->isBridgeCallAllowed(inside, "zekGetCloudAuthor"));
    EXPECT_FALSE(view->isBridgeCallAllowed(inside, "requestToServerRaw"));
    EXPECT_FALSE(view->isBridgeCallAllowed(outside, "DecodeTranslateStr"));
    // The path begins with the root's text but leads to its parent folder, so comparing beginnings
    // without resolving ".." would let it through.
    const QUrl escaping = QUrl::fromLocalFile(g_translateRootDir + "/../compare.html");
    EXPECT_FALSE(view->isBridgeCallAllowed(escaping, "DecodeTranslateStr"));
    // Its pages read no other local file.
    EXPECT_FALSE(view->localFileAccess());
}
