// The action-state rules: which actions a window gets, the page-edit category by document
// kind, the remembered tab, the gesture lock, and the page and zoom boxes' input handling.
#include "pageview/view/pagerender.h"
#include "ribbon/bar/pagenumberbox.h"
#include "ribbon/bar/zoombox.h"
#include "ribbonfixture.h"
#include "saribbonbar.h"
#include "saribboncategory.h"
#include "saribbonwidgets.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace {
// Keeps the order of actionList(), which the hand-over check compares. An action without the
// property reads as 0 and so counts as a document action.
QList<QAction*> documentActions(const MainActions& a) {
    QList<QAction*> list;
    for (QAction* action : a.actionList())
        if (action->property("belongToMainWindow").toInt() != 1)
            list.append(action);
    return list;
}

// Delivers the focus event directly, so the test doesn't depend on the window system granting
// focus. sendEvent returns after the handlers ran, so the result can be checked at once.
void sendFocus(QWidget* widget, bool in) {
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}
} // namespace

// The same table of actions for each kind of active sub-window.
TEST(ActionStateRulesTest, ActionsFollowTheKindOfActiveWindow) {
    RibbonWindow w;
    auto* status = new QStatusBar(&w.window);
    w.window.setStatusBar(status);
    const QList<QAction*> actions = documentActions(w.a());
    auto* pdf = new FakeDocument(QStringLiteral("/tmp/a.pdf"));
    QMdiSubWindow* pdfSub = w.add(pdf);
    pdfSub->setWindowTitle(QStringLiteral("a.pdf"));
    // Called directly, so the test doesn't rely on the area announcing the activation.
    w.rules().onsubWindowActivated(pdfSub);
    // Earlier hand-overs may already be in the list, so only its tail is compared: with 40 actions
    // handed over twice, mid(80 - 40) is the second round.
    EXPECT_EQ(pdf->handed.mid(pdf->handed.size() - actions.size()), actions)
        << "every document action is handed over, in order";
    for (QAction* action : actions)
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(w.a().tileAct->isEnabled());
    EXPECT_TRUE(w.a().windowSeparatorAct->isVisible());
    // The settings entries stay with the main window, so the document must never have been handed
    // one.
    for (QAction* settings : w.a().settingsCenterActs)
        EXPECT_FALSE(pdf->handed.contains(settings));
    EXPECT_EQ(status->currentMessage(), QStringLiteral("a.pdf"));

    // Gives the next step a checked action; otherwise the unchecked test would pass without
    // anything being cleared.
    w.a().handAct->setChecked(true);
    // A plain QWidget is no MdiChildProxy, so it stands for a window that supports none of the
    // document actions.
    QMdiSubWindow* web = w.add(new QWidget());
    w.rules().onsubWindowActivated(web);
    for (QAction* action : actions) {
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        EXPECT_FALSE(action->isChecked());
    }
    EXPECT_FALSE(w.a().tileAct->isEnabled());
    for (QAction* settings : w.a().settingsCenterActs)
        EXPECT_TRUE(settings->isEnabled());

    // Starts from the all-disabled state the plain widget left, so the upload action has to be
    // enabled again, not merely left alone.
    QMdiSubWindow* epub = w.add(new FakeEpubWindow());
    w.rules().onsubWindowActivated(epub);
    for (QAction* action : actions)
        EXPECT_EQ(action->isEnabled(), action == w.a().uploadCloudAct)
            << action->text().toStdString();

    w.rules().onsubWindowActivated(nullptr); // sub-windows remain: nothing changes window
    EXPECT_EQ(status->currentMessage(), QStringLiteral("就绪"));
    // With no window to ask, even the upload action that the EPUB window had enabled is switched
    // off.
    w.rules().updateViewActions(nullptr);
    EXPECT_FALSE(w.a().uploadCloudAct->isEnabled());
}

// Walks from the PDF to the OFD document and back; each keeps its own last tab, and the page-edit
// category shows for the PDF but not for the OFD.
TEST(ActionStateRulesTest, PageEditCategoryAndRememberedTabFollowTheDocument) {
    RibbonWindow w;
    SARibbonBar* bar = w.ribbon().bar();
    SARibbonCategory* editPage = bar->categoryByObjectName(QStringLiteral("categoryEditPage"));
    // The suffix is in capitals, so the document kind has to be recognised whatever the letter
    // case.
    auto* ofd = new FakeDocument(QStringLiteral("/tmp/b.OFD"));
    auto* pdf = new FakeDocument(QStringLiteral("/tmp/a.pdf"));
    QMdiSubWindow* pdfSub = w.add(pdf);
    w.rules().onsubWindowActivated(pdfSub);
    bar->setCurrentIndex(2); // the user goes to "视图" while the PDF is active
    EXPECT_EQ(pdf->ribbonTabIndex(), 2);

    QMdiSubWindow* ofdSub = w.add(ofd);
    w.rules().onsubWindowActivated(ofdSub);
    EXPECT_FALSE(bar->isCategoryVisible(editPage));
    // Going to this tab asks the active document to announce its page-edit selection, exactly
    // once.
    bar->setCurrentIndex(4);
    EXPECT_EQ(ofd->refreshes, 1);

    // The bar stands at 4 from the OFD document, so reading 2 afterwards shows that the PDF's own
    // remembered tab was restored.
    w.area->setActiveSubWindow(pdfSub);
    w.rules().onsubWindowActivated(pdfSub);
    EXPECT_TRUE(bar->isCategoryVisible(editPage));
    EXPECT_EQ(bar->currentIndex(), 2);
}

// A lock disables actions without touching their checked state and holds off updates until the
// unlock.
TEST(ActionStateRulesTest, GestureLockDisablesAndUnlockRecomputes) {
    RibbonWindow w;
    PageRender view(nullptr, nullptr, 0, nullptr, QString(), nullptr, nullptr, QString());
    auto* pdf = new FakeDocument(QStringLiteral("/tmp/a.pdf"), &view);
    // The lock calls below receive the view, not the document, so the view is placed in the
    // document's widget tree.
    view.setParent(pdf);
    w.rules().onsubWindowActivated(w.add(pdf));
    w.a().selectAct->setChecked(true);

    w.rules().lockAllActionsForLockGesture(&view, true);
    EXPECT_TRUE(w.rules().gestureLocked());
    EXPECT_FALSE(w.a().selectAct->isEnabled());
    EXPECT_TRUE(w.a().selectAct->isChecked()) << "checked states stay";
    EXPECT_TRUE(w.a().settingsCenterActs.first()->isEnabled());
    w.rules().updateViewActions(pdf); // ignored while locked
    EXPECT_FALSE(w.a().selectAct->isEnabled());

    // No update follows from the test itself: the unlock has to work the enabled states out again,
    // although the request made during the lock was dropped.
    w.rules().lockAllActionsForLockGesture(&view, false);
    EXPECT_TRUE(w.a().selectAct->isEnabled());
    // A QObject parent deletes its children, and this view lives on the stack, so it is taken out
    // of the document again.
    view.setParent(nullptr);
}

// Entering a box reduces its text to the bare number, and leaving it applies the number or puts
// back what the view reports.
TEST(ActionStateRulesTest, ZoomAndPageBoxesApplyTypedValuesOrRestoreTheView) {
    RibbonWindow w;
    PageRender view(nullptr, nullptr, 0, nullptr, QString(), nullptr, nullptr, QString());
    auto* pdf = new FakeDocument(QStringLiteral("/tmp/a.pdf"), &view);
    w.rules().onsubWindowActivated(w.add(pdf));
    // Read from the view, so the test holds whatever zoom a new view starts with.
    const int start = view.zoomPercent();

    SARibbonComboBox* zoom = w.ribbon().viewZoomBox()->comboBox();
    zoom->setEditText(QStringLiteral("400%"));
    w.rules().onCurrentIndexChangedAboutZoom(zoom);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("%1%").arg(start)) << "out of range: restored";

    zoom->setEditText(QStringLiteral("150%"));
    sendFocus(zoom, true);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("150")) << "edited without the sign";
    // 80 is accepted and reaches the view; the 400 typed next is refused, so the box returns to
    // "80%" and the view stays at 80.
    zoom->setEditText(QStringLiteral("80"));
    sendFocus(zoom, false);
    EXPECT_EQ(view.zoomPercent(), 80);
    zoom->setEditText(QStringLiteral("400"));
    sendFocus(zoom, false);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("80%"));
    EXPECT_EQ(view.zoomPercent(), 80);

    QLineEdit* page = w.ribbon().mainPageBox()->lineEdit();
    // Focus keeps only the part before the slash, the page number the user would edit: "5/12"
    // becomes "5".
    page->setText(QStringLiteral("5/12"));
    sendFocus(page, true);
    EXPECT_EQ(page->text(), QStringLiteral("5"));
    page->setText(QStringLiteral("9"));
    sendFocus(page, false); // no pages in this view: it reports where it is
    // The expected text is built from the view's own page and count, so the typed 9 must have been
    // replaced.
    EXPECT_EQ(page->text(), QStringLiteral("%1/%2").arg(view.currentPage()).arg(view.pageCount()));
    pdf->close();
}

// The first document's view is the witness: it takes mode 2 while active and must keep it once
// another window is active.
TEST(ActionStateRulesTest, LayoutActionsActOnTheActiveDocumentOnly) {
    RibbonWindow w;
    PageRender view(nullptr, nullptr, 0, nullptr, QString(), nullptr, nullptr, QString());
    auto* pdf = new FakeDocument(QStringLiteral("/tmp/a.pdf"), &view);
    QMdiSubWindow* pdfSub = w.add(pdf);
    w.rules().onsubWindowActivated(pdfSub);
    w.a().doublePageAct->trigger();
    EXPECT_EQ(view.pageShowMode(), 2);
    w.rules().onsubWindowActivated(w.add(new QWidget())); // a web page: nothing to lay out
    // trigger() does nothing on a disabled action, so it is enabled by force; otherwise the mode
    // would stay 2 without the handler being tested.
    w.a().singlePageAct->setEnabled(true);
    w.a().singlePageAct->trigger();
    EXPECT_EQ(view.pageShowMode(), 2);
    pdfSub->close();
}
