// The document window over the real engine and generated PDFs: the fixed left area's splitter
// sizes and the remembered width, the process-wide mode and hidden state reaching other
// windows, the floating area's slides, which view answers getPageRender, engine events reaching
// the right view, and the close order checked in the engine's recording file.
#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/model/notestore.h"
#include "annotations/notelist/notelistwidget.h"
#include "foundation/files/engineopen.h"
#include "document/floatingbutton.h"
#include "document/leftareastate.h"
#include "document/mdichild.h"
#include "document/mdichildleftsidewidget.h"
#include "document/pageleftarea.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "pageview/render/documentrelease.h"
#include "search/pictures/piclistwidget.h"
#include "pageview/view/pagerender.h"
#include "pageview/layout/pageunits.h"
#include "ribbon/actions/actionids.h"
#include "shell/window/mainwindow.h"

#include <docora.h>
#include <eventwait.h>
#include <pdffixture.h>

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Every engine call of this program is recorded; tests read the lines after their start.
QString tracePath() {
    static const QString path = [] {
        const QString p = QDir::temp().filePath(
            QStringLiteral("document-trace-%1.txt").arg(QCoreApplication::applicationPid()));
        qputenv("DOCORA_TRACE", p.toLocal8Bit());
        return p;
    }();
    return path;
}

qint64 traceSize() {
    return QFile(tracePath()).size();
}

// Lines of entry since offset from that mention pointer.
QStringList traceLines(qint64 from, int entry, const void* pointer) {
    QFile f(tracePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    f.seek(from);
    const QString prefix = QString::number(entry) + " ";
    const QString hex =
        QString::asprintf("0x%llx", static_cast<unsigned long long>(uintptr_t(pointer)));
    QStringList out;
    for (const QString& l : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
        if (l.startsWith(prefix) && l.contains(hex))
            out << l;
    }
    return out;
}

using testsupport::waitFor;

void resetLeftAreaState() {
    g_leftAreaMode = 0;
    g_leftSideHidden = false;
    g_floatingLeftAreaShown = false;
    g_leftAreaWidth = kDefaultLeftAreaWidth;
}

class MdiChildTest : public ::testing::Test {
protected:
    void SetUp() override {
        tracePath();
        resetLeftAreaState();
        ASSERT_TRUE(dir.isValid());
        path = makePdf("catalog.pdf", true);
    }

    QString makePdf(const QString& name, bool withOutline, int pages = 3) {
        testsupport::PdfFixture f;
        for (int i = 0; i < pages; ++i)
            f.addPage(200, 300);
        if (withOutline)
            f.outline("Introduction", 2);
        const QString file = dir.filePath(name);
        f.save(file.toStdString());
        return file;
    }

    void TearDown() override {
        windows.clear();
        joinDocumentCloseThreads();
        resetLeftAreaState();
    }

    std::pair<void*, void*> open() {
        const EngineOpen opened = openEngineDocument(path);
        void* doc = opened.document;
        void* ctx = opened.context;
        EXPECT_NE(doc, nullptr);
        return {doc, ctx};
    }

    // A shown window after its first layout, its view's start and the outline's report (which
    // opens the area on an outline and closes it without one), so nothing arriving later moves
    // the splitter or the area under a test.
    MdiChild* makeWindow() {
        const auto handles = open();
        auto window = std::make_unique<MdiChild>(nullptr, nullptr, path, handles.first,
                                                 handles.second, QString());
        QSignalSpy started(window->getPageRender(0), &PageRender::initDoneSignal);
        QSignalSpy outlined(window->getPageRender(0), &PageRender::catalogDoneSignal);
        window->resize(1200, 800);
        window->show();
        MdiChild* w = window.get();
        windows.push_back(std::move(window));
        EXPECT_TRUE(waitFor([&] {
            return started.count() > 0 && outlined.count() > 0 && w->layoutSettled();
        }));
        return w;
    }

    static QList<int> sizes(MdiChild* w) { return w->mainSplitter()->sizes(); }

    // A user drag of handle 1 of the main splitter by dx pixels.
    static void dragHandle(MdiChild* w, int dx) {
        QSplitterHandle* handle = w->mainSplitter()->handle(1);
        const QPoint start = handle->mapToGlobal(QPoint(2, 10));
        auto send = [handle](QEvent::Type type, QPoint global, Qt::MouseButton b,
                             Qt::MouseButtons bs) {
            QMouseEvent e(type, QPointF(handle->mapFromGlobal(global)), QPointF(global),
                          QPointF(global), b, bs, Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &e);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
    }

    QTemporaryDir dir;
    QString path;
    std::vector<std::unique_ptr<MdiChild>> windows;
};

} // namespace

TEST_F(MdiChildTest, BuildsTheWindowAroundTheMainViewAndSplitsOneToThreeWithoutADocumentArea) {
    MdiChild* w = makeWindow();
    EXPECT_EQ(w->objectName(), QStringLiteral("MdiChild"));
    EXPECT_EQ(w->mainSplitter()->objectName(), QStringLiteral("mdiMainSplitter"));
    EXPECT_EQ(w->mainSplitter()->widget(0), w->leftArea());
    EXPECT_EQ(w->mainSplitter()->widget(1), w->renderSplitter());
    EXPECT_EQ(w->renderSplitter()->widget(0), w->getPageRender(0));
    EXPECT_EQ(w->mainSplitter()->handleWidth(), 6);
    EXPECT_EQ(w->leftArea()->widget(PageLeftArea::Pictures)->windowTitle(),
              QStringLiteral("一键读图"));
    EXPECT_TRUE(w->floatingButton()->isHidden());
    // No main window, so no document area: the main splitter is split 1 : 3.
    // The split is applied once the window has its size, which a loaded machine may delay.
    waitFor([&] { const QList<int> s = sizes(w); return std::abs(s[0] * 3 - s[1]) <= 3; });
    const QList<int> s = sizes(w);
    ASSERT_EQ(s.size(), 2);
    EXPECT_NEAR(s[0] * 3, s[1], 3);
    // The document has a catalog: the area opened on it (once the view reported it, which a
    // loaded machine may delay).
    EXPECT_TRUE(waitFor([&] { return !w->leftArea()->isHidden(); }));
    EXPECT_EQ(w->leftArea()->currentIndex(), PageLeftArea::Catalog);
    EXPECT_EQ(w->leftSideWidget()->checkedButton(), w->leftSideWidget()->tabButton(0));
}

TEST_F(MdiChildTest, WithoutCatalogTheAreaHidesUntilTheViewReportsAnnotations) {
    path = makePdf("plain.pdf", false);
    MdiChild* w = makeWindow();
    EXPECT_TRUE(w->leftArea()->isHidden());
    emit w->getPageRender(0)->haveNotes(true);
    EXPECT_FALSE(w->leftArea()->isHidden());
    EXPECT_EQ(w->leftArea()->currentIndex(), PageLeftArea::Notes);
    EXPECT_EQ(w->leftSideWidget()->checkedButton(), w->leftSideWidget()->tabButton(1));
}

TEST_F(MdiChildTest, StripClicksOpenSwitchAndCollapseTheFixedArea) {
    MdiChild* w = makeWindow();
    MdiChildLeftSideWidget* strip = w->leftSideWidget();
    const QList<int> open = sizes(w);
    ASSERT_GT(open[0], 0);

    strip->tabButton(2)->click(); // open area: switch only
    EXPECT_EQ(sizes(w), open);
    EXPECT_EQ(w->leftArea()->currentIndex(), 2);

    strip->tabButton(2)->click(); // the checked tab again: collapse, nothing checked
    EXPECT_EQ(sizes(w)[0], 0);
    EXPECT_EQ(strip->checkedButton(), nullptr);

    strip->tabButton(4)->click(); // reopen at the remembered width on the new tab
    EXPECT_EQ(sizes(w)[0], kDefaultLeftAreaWidth);
    EXPECT_EQ(w->leftArea()->currentIndex(), 4);
    EXPECT_EQ(strip->checkedButton(), strip->tabButton(4));
}

// A panel's close button used before the window's first layout: that layout must not reopen
// the area, nor must the outline's later arrival.
TEST_F(MdiChildTest, AnAreaClosedBeforeTheFirstLayoutStaysClosed) {
    const auto handles = open();
    auto window = std::make_unique<MdiChild>(nullptr, nullptr, path, handles.first,
                                             handles.second, QString());
    MdiChild* w = window.get();
    windows.push_back(std::move(window));
    w->resize(1200, 800);
    w->show();
    QTest::mouseClick(w->leftSideWidget()->tabButton(PageLeftArea::Pictures), Qt::LeftButton);
    ASSERT_GT(sizes(w)[0], 0);
    auto* close = w->piclistWidget()->findChild<QPushButton*>(QStringLiteral("pbt_nl_close"));
    ASSERT_TRUE(close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(sizes(w)[0], 0);
    ASSERT_TRUE(waitFor([w] { return w->layoutSettled() && w->hasCatalog(); }));
    QTest::qWait(150);
    EXPECT_EQ(sizes(w)[0], 0);
    EXPECT_GT(sizes(w)[1], 0);
}

TEST_F(MdiChildTest, ANarrowWindowOpensTheAreaAtHalfTheSecondPane) {
    MdiChild* w = makeWindow();
    w->resize(700, 600);
    QCoreApplication::processEvents();
    w->leftSideWidget()->tabButton(0)->click(); // the checked catalog tab: collapsed
    ASSERT_EQ(sizes(w)[0], 0);
    g_leftAreaWidth = 2000; // wider than the whole splitter
    const int whole = sizes(w)[1];
    w->leftSideWidget()->tabButton(1)->click();
    EXPECT_NEAR(sizes(w)[0], whole / 2, 1);
    EXPECT_NEAR(sizes(w)[1], whole / 2, 1);
}

TEST_F(MdiChildTest, OnlyTheUsersSecondDragAfterACodeResizeIsRemembered) {
    MdiChild* w = makeWindow();
    const int before = g_leftAreaWidth;
    dragHandle(w, 30); // right after the window's own first layout
    EXPECT_EQ(g_leftAreaWidth, before);
    dragHandle(w, 30);
    EXPECT_EQ(g_leftAreaWidth, sizes(w)[0]);
    EXPECT_NE(g_leftAreaWidth, before);
}

TEST_F(MdiChildTest, DoubleClickOnTheHandleTogglesTheAreaAndStillReachesTheHandle) {
    MdiChild* w = makeWindow();
    QSplitterHandle* handle = w->mainSplitter()->handle(1);
    bool handleSawIt = false;
    struct Watch : QObject {
        bool* seen;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonDblClick)
                *seen = true;
            return false;
        }
    } watch;
    watch.seen = &handleSawIt;
    // Installed first, so it runs after the window's filter.
    handle->removeEventFilter(w);
    handle->installEventFilter(&watch);
    handle->installEventFilter(w);
    QTest::mouseDClick(handle, Qt::LeftButton);
    EXPECT_EQ(sizes(w)[0], 0);
    EXPECT_TRUE(handleSawIt);
    QTest::mouseDClick(handle, Qt::LeftButton);
    EXPECT_GT(sizes(w)[0], 0);
}

TEST_F(MdiChildTest, ModeAndHiddenStateReachOtherWindowsWhenTheirTabBecomesCurrent) {
    MdiChild* a = makeWindow();
    MdiChild* b = makeWindow();

    a->leftSideWidget()->floatingModeAction()->trigger();
    EXPECT_EQ(g_leftAreaMode, 1);
    EXPECT_EQ(a->leftArea()->parentWidget(), a->getPageRender(0));
    EXPECT_EQ(b->leftArea()->parentWidget(), b->mainSplitter()); // not yet
    EXPECT_TRUE(b->leftSideWidget()->tabButton(0)->isCheckable());
    b->checkModeWhenChangeTab();
    EXPECT_EQ(b->leftArea()->parentWidget(), b->getPageRender(0));
    EXPECT_EQ(b->appliedMode(), 1);
    EXPECT_FALSE(b->leftSideWidget()->tabButton(0)->isCheckable());
    EXPECT_TRUE(b->leftSideWidget()->floatingModeAction()->isChecked());

    a->leftSideWidget()->hideButton()->click();
    EXPECT_TRUE(g_leftSideHidden);
    EXPECT_TRUE(a->leftSideWidget()->isHidden());
    EXPECT_FALSE(a->floatingButton()->isHidden());
    EXPECT_FALSE(b->leftSideWidget()->isHidden());
    b->checkModeWhenChangeTab();
    EXPECT_TRUE(b->leftSideWidget()->isHidden());
    EXPECT_FALSE(b->floatingButton()->isHidden());

    // A window built now starts hidden and floating.
    MdiChild* c = makeWindow();
    EXPECT_TRUE(c->leftSideWidget()->isHidden());
    EXPECT_TRUE(c->leftArea()->isHidden());
    EXPECT_FALSE(c->floatingButton()->isHidden());
    EXPECT_EQ(c->leftArea()->parentWidget(), c->getPageRender(0));

    // The floating button brings strip and area back, here and later elsewhere.
    c->floatingButton()->click();
    EXPECT_FALSE(g_leftSideHidden);
    EXPECT_FALSE(c->leftSideWidget()->isHidden());
    EXPECT_TRUE(c->floatingButton()->isHidden());
    a->checkModeWhenChangeTab();
    EXPECT_FALSE(a->leftSideWidget()->isHidden());

    // Back to fixed: the area returns to the front of the main splitter.
    a->leftSideWidget()->fixedModeAction()->trigger();
    EXPECT_EQ(a->mainSplitter()->widget(0), a->leftArea());
    EXPECT_TRUE(a->leftSideWidget()->tabButton(0)->isCheckable());
}

TEST_F(MdiChildTest, TheFloatingAreaSlidesInOnHoverAndOutAfterThePointerLeftBoth) {
    MdiChild* w = makeWindow();
    w->leftSideWidget()->floatingModeAction()->trigger();
    QAbstractButton* notes = w->leftSideWidget()->tabButton(1);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(notes, &enter);
    EXPECT_TRUE(g_floatingLeftAreaShown);
    EXPECT_EQ(w->leftArea()->currentIndex(), 1);
    ASSERT_NE(w->leftAreaAnimation(), nullptr);
    EXPECT_EQ(w->leftAreaAnimation()->endValue().toRect().x(), 0);

    // From the button onto the area within 200 ms: it stays.
    QCoreApplication::sendEvent(notes, &leave);
    QCoreApplication::sendEvent(w->leftArea(), &enter);
    QTest::qWait(300);
    // The wait may end before it ran the two 200 ms single shots (a busy machine held the test
    // past them): run them now, or they slide the area out right after the leave below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(g_floatingLeftAreaShown);

    QElapsedTimer sinceLeave;
    sinceLeave.start();
    QCoreApplication::sendEvent(w->leftArea(), &leave);
    QCoreApplication::processEvents();
    // Not at once; the slide-out may only have come if a busy machine held the test past its
    // 200 ms delay.
    if (sinceLeave.elapsed() < 200)
        EXPECT_TRUE(g_floatingLeftAreaShown);
    EXPECT_TRUE(waitFor([] { return !g_floatingLeftAreaShown; }));
    EXPECT_LT(w->leftAreaAnimation()->endValue().toRect().x(), 0);

    // Clicks on the tab buttons change nothing in floating mode.
    const QList<int> before = sizes(w);
    notes->click();
    EXPECT_EQ(sizes(w), before);
}

// A panel's close button folds the fixed area; a floating area slides out by itself, so there
// the panels show none. Pressed through the strip's mode menu and its tab buttons.
TEST_F(MdiChildTest, PanelsShowTheirCloseButtonInTheFixedModeOnly) {
    MdiChild* w = makeWindow();
    MdiChildLeftSideWidget* strip = w->leftSideWidget();
    const char* const closeNames[PageLeftArea::kPageCount] = {
        "pbt_close", "pbt_nl_close", "pbt_nl_close", "pbt_nl_close", "pbt_ar_close"};
    auto closeButton = [&](int tab) {
        return w->leftArea()->widget(tab)->findChild<QPushButton*>(
            QLatin1String(closeNames[tab]));
    };
    auto chooseMode = [&](const QString& text) {
        QTest::mouseClick(strip->modeButton(), Qt::LeftButton);
        auto* menu = strip->findChild<QMenu*>(QStringLiteral("leftSideMenu"));
        ASSERT_TRUE(menu);
        ASSERT_TRUE(waitFor([menu] { return menu->isVisible(); }));
        for (QAction* action : menu->actions())
            if (action->text() == text)
                QTest::mouseClick(menu, Qt::LeftButton, {},
                                  menu->actionGeometry(action).center());
        ASSERT_TRUE(waitFor([menu] { return !menu->isVisible(); }));
    };
    // The catalog tab is open: the others first, then back to the catalog. The information
    // panel is made when its page is first chosen.
    const int order[] = {1, 2, 3, 4, 0};
    for (int tab : order) {
        SCOPED_TRACE(tab);
        QTest::mouseClick(strip->tabButton(tab), Qt::LeftButton);
        ASSERT_EQ(w->leftArea()->currentIndex(), tab);
        ASSERT_TRUE(closeButton(tab));
        EXPECT_FALSE(closeButton(tab)->isHidden());
    }

    chooseMode(QStringLiteral("悬浮模式"));
    ASSERT_EQ(g_leftAreaMode, 1);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    for (int tab : order) {
        SCOPED_TRACE(tab);
        QCoreApplication::sendEvent(strip->tabButton(tab), &enter);
        ASSERT_EQ(w->leftArea()->currentIndex(), tab);
        EXPECT_TRUE(closeButton(tab)->isHidden());
        QCoreApplication::sendEvent(strip->tabButton(tab), &leave);
    }

    chooseMode(QStringLiteral("固定模式"));
    ASSERT_EQ(g_leftAreaMode, 0);
    for (int tab : order) {
        SCOPED_TRACE(tab);
        QTest::mouseClick(strip->tabButton(tab), Qt::LeftButton);
        ASSERT_EQ(w->leftArea()->currentIndex(), tab);
        EXPECT_FALSE(closeButton(tab)->isHidden());
    }
}

TEST_F(MdiChildTest, GetPageRenderFollowsTheSplitViewItsVisibilityAndTheFocus) {
    MdiChild* w = makeWindow();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, testsupport::kEventDeadlineMs));
    PageRender* main = w->getPageRender(0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(w->getPageRender(1), nullptr);
    EXPECT_EQ(w->getPageRender(2), main);
    EXPECT_EQ(w->getPageRender(7), main);

    // Turning the split on activates the new view, which takes the focus.
    QSignalSpy actions(w, &MdiChildProxy::updateViewActions);
    w->setSplitView(true, Qt::Horizontal);
    PageRender* split = w->getPageRender(1);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->viewIndex(), 1);
    EXPECT_EQ(split->document(), main->document());
    EXPECT_EQ(w->renderSplitter()->orientation(), Qt::Horizontal);
    EXPECT_EQ(w->getPageRender(2), split);
    EXPECT_GE(actions.count(), 1);

    // A click into a view's pages gives it the focus and refreshes the main window's actions.
    ASSERT_TRUE(waitFor([w] { return w->layoutSettled(); })); // the split view's first layout
    actions.clear();
    // (Every state change of a view, such as the click's release, refreshes them as well.)
    QTest::mouseClick(main->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(w->getPageRender(2), main);
    const int afterMain = actions.count();
    EXPECT_GE(afterMain, 1);
    QTest::mouseClick(split->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(w->getPageRender(2), split);
    EXPECT_GT(actions.count(), afterMain);

    // Off: the main view again, although the split view had the focus.
    w->setSplitView(false, Qt::Horizontal);
    EXPECT_EQ(w->getPageRender(2), main);
    EXPECT_TRUE(main->isActiveView());
    // On again: the same second view, re-oriented.
    w->setSplitView(true, Qt::Vertical);
    EXPECT_EQ(w->getPageRender(1), split);
    EXPECT_EQ(w->renderSplitter()->orientation(), Qt::Vertical);
    EXPECT_TRUE(split->isActiveView());
}

TEST_F(MdiChildTest, ActionsTakeTheirStateFromTheViewTheUserWorksIn) {
    path = makePdf("actions.pdf", false, 10);
    MdiChild* w = makeWindow();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, testsupport::kEventDeadlineMs));
    PageRender* main = w->getPageRender(0);
    ASSERT_TRUE(waitFor([main] { return main->pageCount() == 10; }));
    main->gotoPage(5, 0, 0, 0, false);
    w->setSplitView(true, Qt::Horizontal); // the split view starts on page 1 and has the focus
    ASSERT_TRUE(waitFor([w] { return w->layoutSettled(); }));
    QAction firstPage;
    firstPage.setData(ActionId::FirstPage);
    w->updateAction(&firstPage);
    EXPECT_FALSE(firstPage.isEnabled());
    QTest::mouseClick(main->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    w->updateAction(&firstPage);
    EXPECT_TRUE(firstPage.isEnabled());
    // All at once, as the main window hands them over: each from the same view.
    QAction lastPage;
    lastPage.setData(ActionId::LastPage);
    firstPage.setEnabled(false);
    lastPage.setEnabled(false);
    w->updateActions({&firstPage, &lastPage});
    EXPECT_TRUE(firstPage.isEnabled());
    EXPECT_TRUE(lastPage.isEnabled());
}

TEST_F(MdiChildTest, EngineEventsReachTheViewTheSelectorNames) {
    MdiChild* w = makeWindow();
    PageRender* main = w->getPageRender(0);
    QSignalSpy toMain(main, QOverload<int, int>::of(&PageRender::readerMessageSignal));
    w->emitReaderMessage(5, 2, 1); // no split view yet: the main view
    EXPECT_EQ(toMain.count(), 1);

    w->setSplitView(true, Qt::Horizontal);
    PageRender* split = w->getPageRender(1);
    QSignalSpy toSplit(split, QOverload<int, int>::of(&PageRender::readerMessageSignal));
    w->emitReaderMessage(5, 3, 1);
    w->emitReaderMessage(5, 1, 0);
    w->emitReaderMessage(5, 1, 2);
    ASSERT_EQ(toSplit.count(), 1);
    EXPECT_EQ(toSplit.at(0), (QList<QVariant>{5, 3}));
    EXPECT_EQ(toMain.count(), 3);

    // A render result is handed over and its buffer freed exactly once.
    void* buffer = std::calloc(4 * 4 * 3, 1);
    const qint64 start = traceSize();
    w->readerMessage(1, 100, 0, 96, 0, 0, 4, 4, 4 * 4 * 3, buffer, 1);
    EXPECT_TRUE(waitFor([&] { return !traceLines(start, 365, buffer).isEmpty(); }));
    QTest::qWait(50);
    EXPECT_EQ(traceLines(start, 365, buffer).size(), 1);
}

TEST_F(MdiChildTest, ClosingReleasesTheDocumentOnceAfterBothViewsAreGone) {
    MdiChild* w = makeWindow();
    w->setSplitView(true, Qt::Horizontal);
    void* doc = w->getPageRender(0)->document();
    void* context = w->getPageRender(0)->openContext();
    const qint64 start = traceSize();
    qint64 splitGone = -1;
    QStringList gone;
    QObject::connect(w->getPageRender(1), &QObject::destroyed, [&] {
        splitGone = traceSize();
        gone << "split";
    });
    QObject::connect(w->getPageRender(0), &QObject::destroyed, [&] { gone << "main"; });

    EXPECT_TRUE(w->close());
    EXPECT_TRUE(w->isClosing());
    joinDocumentCloseThreads();
    EXPECT_TRUE(traceLines(start, 136, doc).isEmpty()); // closing alone releases nothing

    windows.clear();
    joinDocumentCloseThreads();
    ASSERT_GE(splitGone, start);
    EXPECT_EQ(gone, (QStringList{"split", "main"})); // the releasing view goes last
    EXPECT_TRUE(traceLines(start, 136, doc) == traceLines(splitGone, 136, doc));
    EXPECT_EQ(traceLines(start, 136, doc).size(), 1);
    EXPECT_EQ(traceLines(start, 8, context).size(), 1);
}

TEST_F(MdiChildTest, AWindowDeletedWithoutClosingStillReleasesOnce) {
    MdiChild* w = makeWindow();
    w->setSplitView(true, Qt::Vertical);
    void* doc = w->getPageRender(0)->document();
    const qint64 start = traceSize();
    windows.clear();
    joinDocumentCloseThreads();
    EXPECT_EQ(traceLines(start, 136, doc).size(), 1);
}

TEST_F(MdiChildTest, JumpsToAPositionGivenInPageUnits) {
    path = makePdf("long.pdf", false, 10);
    MdiChild* w = makeWindow();
    PageRender* view = w->getPageRender(0);
    ASSERT_TRUE(waitFor([view] { return view->pageCount() == 10 && view->scale() > 0; }));
    w->onJumpToSelectedItem(6, 0, 15000); // 150 of the page's 300 points down page 6
    EXPECT_EQ(view->firstVisiblePage(), 6);
    const QRect page = view->getPageRect(5);
    const int offset = pageunits::lengthToView(15000, view->scale());
    // The view keeps its own margin above the target; the position is inside page 6.
    EXPECT_GT(view->getScrollOffset().y(), page.top() + offset / 2);
    EXPECT_LE(view->getScrollOffset().y(), page.top() + offset);
}

TEST_F(MdiChildTest, FullScreenHidesStripAndAreaAndLeavingShowsBoth) {
    MdiChild* w = makeWindow();
    w->setFullscreen(true);
    EXPECT_TRUE(w->isFullScreenMode());
    EXPECT_TRUE(w->leftSideWidget()->isHidden());
    EXPECT_TRUE(w->leftArea()->isHidden());
    w->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->mainSplitter()->geometry().left(), 0);

    w->setFullscreen(false);
    w->resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isFullScreenMode());
    EXPECT_FALSE(w->leftSideWidget()->isHidden());
    EXPECT_FALSE(w->leftArea()->isHidden());
    EXPECT_EQ(w->mainSplitter()->geometry().left(), w->leftSideWidget()->width());
}

TEST_F(MdiChildTest, InTheMainWindowTheAreaOpensAtTheRememberedWidth) {
    MainWindow main;
    QSignalSpy initialised(&main, &MainWindow::initialised);
    ASSERT_TRUE(testsupport::waitForSignals(initialised));
    main.resize(1400, 900);
    main.show();
    g_leftAreaWidth = 300;
    const auto handles = open();
    auto* w = new MdiChild(&main, &main, path, handles.first, handles.second, QString());
    main.addDocumentWindow(w, QIcon(), QStringLiteral("doc"));
    waitFor([&] { return std::abs(sizes(w)[0] - 300) <= 3; });
    const QList<int> s = sizes(w);
    // Sized against the whole document area, so the splitter scales the pair down a little.
    EXPECT_NEAR(s[0], 300, 3);
    EXPECT_EQ(s[0] + s[1], main.mdiArea()->width() - w->leftSideWidget()->width() -
                               w->mainSplitter()->handleWidth())
        << s[0] << " " << s[1];
    main.close();
}

TEST(MdiChildAttachmentChoice, TellsChoiceRefusalAndEveryOtherShapeApart) {
    struct Case {
        const char* json;
        int expected;
    };
    const Case cases[] = {
        {R"({"state":"confirm","params":[{"type":"choseAtt"},{"attOrNot":"chose"}]})", 1},
        {R"({"state":"confirm","params":[{"type":"choseAtt"},{"attOrNot":"none"}]})", 0},
        {R"({"state":"confirm","params":[{"type":"choseAtt"},{"attOrNot":1}]})", -1},
        {R"({"state":"confirm","params":[{"type":"choseAtt"},{}]})", -1},
        {R"({"state":"cancel","params":[{"type":"choseAtt"},{"attOrNot":"chose"}]})", -1},
        {R"({"state":"confirm","params":[{"type":"other"},{"attOrNot":"chose"}]})", -1},
        {R"({"state":"confirm","params":[{"type":"choseAtt"}]})", -1},
        {R"({"state":"confirm","params":[{"type":"choseAtt"},{"attOrNot":"chose"},{}]})", -1},
        {R"({"state":"confirm","params":[{"type":"choseAtt"},"chose"]})", -1},
        {R"({"state":"confirm","params":{"type":"choseAtt"}})", -1},
        {R"({"params":[{"type":"choseAtt"},{"attOrNot":"chose"}]})", -1},
        {R"({"state":true,"params":[{"type":"choseAtt"},{"attOrNot":"chose"}]})", -1},
    };
    for (const Case& c : cases) {
        const QJsonObject message = QJsonDocument::fromJson(c.json).object();
        EXPECT_EQ(MdiChild::parseAttachmentChoice(message), c.expected) << c.json;
    }
}

TEST_F(MdiChildTest, TheNoteListIsTheNotesPageAndFollowsTheViewsLoading) {
    MdiChild* w = makeWindow();
    NotelistWidget* list = w->notelistWidget();
    ASSERT_NE(list, nullptr);
    QWidget* page = w->leftArea()->widget(PageLeftArea::Notes);
    EXPECT_EQ(page->objectName(), QStringLiteral("tab_2"));
    EXPECT_TRUE(page->isAncestorOf(list));
    EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("label_nl_title"))->text(),
              QStringLiteral("标注"));
    // The document's suffix decides the export menu.
    EXPECT_NE(list->findChild<QPushButton*>(QStringLiteral("pbt_nl_export"))->menu(), nullptr);

    PageRender* view = w->getPageRender(0);
    emit view->startLoadNewNotes();
    std::vector<std::unique_ptr<NoteObject>> notes;
    for (int i = 0; i < 10; ++i) {
        notes.emplace_back(createNoteObject(1));
        notes.back()->page = 1 + i % 3;
        notes.back()->id = "n" + std::to_string(i);
        list->AddItemToList(notes.back().get());
    }
    EXPECT_EQ(list->listWidget()->count(), 0);
    emit view->localObjectsAddFinished();
    EXPECT_EQ(list->shownCount(), 8);

    qRegisterMetaType<NoteObject*>("NoteObject*");
    QSignalSpy selected(list, &NotelistWidget::rowitemSelectionChanged);
    w->showNoteItem(9);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].value<NoteObject*>(), list->entries()[9]);
    EXPECT_EQ(w->leftArea()->currentIndex(), PageLeftArea::Notes);

    emit view->startLoadNewNotes(); // a reload forgets every entry
    EXPECT_TRUE(list->entries().isEmpty());
    EXPECT_EQ(list->listWidget()->count(), 0);

    ASSERT_TRUE(waitFor([&] { return sizes(w)[0] > 0; }));
    list->findChild<QPushButton*>(QStringLiteral("pbt_nl_close"))->click();
    EXPECT_EQ(sizes(w)[0], 0);
}

TEST_F(MdiChildTest, AnnotationChangesInEitherViewReachTheOtherAndTheListOnce) {
    MdiChild* w = makeWindow();
    PageRender* main = w->getPageRender(0);
    ASSERT_TRUE(waitFor([main] { return !main->noteFilePath().isEmpty(); }));
    w->setSplitView(true, Qt::Horizontal);
    PageRender* split = w->getPageRender(1);
    ASSERT_TRUE(waitFor([&] { return w->layoutSettled() && split->noteStore() == main->noteStore(); }));
    NotelistWidget* list = w->notelistWidget();

    NoteObject* line = createNoteObject(4);
    line->page = 1;
    line->rects = {QRect(500, 500, 3000, 100)};
    split->addObject(line, true, true);
    EXPECT_EQ(main->objects(), std::vector<NoteObject*>{line});
    EXPECT_EQ(list->entries().size(), 1);
    EXPECT_FALSE(main->canUndo()); // the repeat owns nothing

    main->onDeleteObject(line); // a record in the main view
    EXPECT_TRUE(split->objects().empty());
    EXPECT_TRUE(list->entries().isEmpty());
    main->undo(1);
    EXPECT_EQ(split->objects(), std::vector<NoteObject*>{line});
    EXPECT_EQ(main->pageObjects(1).size(), 1u);
    EXPECT_EQ(list->entries().size(), 1);

    split->undo(1); // the split view's own addition
    EXPECT_TRUE(main->objects().empty());
    split->redo(1);
    EXPECT_EQ(main->objects(), std::vector<NoteObject*>{line});
    EXPECT_EQ(main->noteStore()->count(), 1);

    // A second object whose addition stays undone at close: the store deletes it when its
    // record goes, and the first with itself (each once; see the sanitized ownership tests).
    NoteObject* rect = createNoteObject(10);
    rect->page = 2;
    rect->rects = {QRect(500, 500, 3000, 3000)};
    main->addObject(rect, true, true);
    EXPECT_EQ(split->objects().size(), 2u);
    main->undo(1);
    EXPECT_EQ(split->objects().size(), 1u);
    EXPECT_EQ(list->entries().size(), 1);
}
