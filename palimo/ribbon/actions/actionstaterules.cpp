/*
 * Decides which main-window actions are usable and which ribbon tab is shown, following the
 * document in front. Activating a window passes through onsubWindowActivated, which updates the
 * window actions, then the document actions, and on a real change of document restores its tab and
 * edit mode. A touch gesture suspends these updates through one flag, and releasing it recomputes
 * them from the window that owns the view. The same object filters the events of the page and zoom
 * boxes and turns typed text into page jumps and zoom changes on the active view.
 */
#include "ribbon/actions/actionstaterules.h"

#include "foundation/dialogs/popupinstances.h"
#include "foundation/widgets/notices/statustexts.h"
#include "pageview/view/pagerender.h"
#include "qcefcontext.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/window/mdichildproxy.h"
#include "ribbon/bar/zoombox.h"
#include "saribbonbar.h"
#include "saribboncategory.h"

#include <QTabBar>
#include "saribbonwidgets.h"
#include "shell/start/readerengine.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>

ActionStateRules::ActionStateRules(MainActions& actions, MainRibbon& ribbon, QMdiArea* mdiArea,
                                   QWidget* mainWindow)
    : QObject(mainWindow), m_actions(actions), m_ribbon(ribbon), m_mdiArea(mdiArea),
      m_mainWindow(mainWindow) {
    ribbon.installBoxEventFilter(this);
    for (ZoomBox* box : {ribbon.mainZoomBox(), ribbon.viewZoomBox()}) {
        QComboBox* combo = box->comboBox();
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, combo] { onCurrentIndexChangedAboutZoom(combo); });
    }
    // The document remembers the tab the user left it on.
    connect(ribbon.bar(), &SARibbonBar::currentRibbonTabChanged, this, [this](int index) {
        // Null unless a page document is in front, so switching tabs over any other window stores
        // nothing and leaves every document's edit mode as it was.
        MdiChildProxy* document = m_actions.activeDocument();
        if (document)
            document->setRibbonTabIndex(index);
        followEditPageTab(document);
    });
}

// The document in front is in page-edit mode exactly while "页面" is the ribbon's tab. Each
// document keeps its own mode: one left on "页面" is still in it when it comes back, whatever
// was shown meanwhile, so the mode is set per document, never from one flag for all of them.
void ActionStateRules::followEditPageTab(MdiChildProxy* document) {
    if (!document)
        return;
    SARibbonBar* bar = m_ribbon.bar();
    document->initEditPageList(bar->ribbonTabBar()->tabText(bar->currentIndex()) ==
                               QStringLiteral("页面"));
}

void ActionStateRules::updateViewActions(MdiChildProxy* window) {
    if (g_mainWindowClosing.load())
        return;
    // Only a real window is held back by the gesture lock. A null window still falls through to
    // the loop below, so the actions are disabled even if the last document goes away during a
    // gesture.
    if (window && m_gestureLocked)
        return;
    const QList<QAction*> actions = m_actions.documentActions();
    if (window) {
        window->updateActions(actions);
        return;
    }
    for (QAction* action : actions) {
        action->setEnabled(false);
        // A disabled action would otherwise keep showing the check mark of the document that has
        // just gone.
        if (action->isCheckable())
            action->setChecked(false);
    }
}

void ActionStateRules::onsubWindowActivated(QMdiSubWindow* window) {
    if (g_mainWindowClosing.load())
        return;
    if (auto* status = m_mainWindow->findChild<QStatusBar*>())
        status->showMessage(window ? tr("%1").arg(window->windowTitle()) : idleStatusText());
    // proxy can be a window that is not a page document. It still gets its own action update
    // below, but only document enables the window actions and brings back a tab.
    auto* proxy = window ? qobject_cast<MdiChildProxy*>(window->widget()) : nullptr;
    MdiChildProxy* document = proxy && proxy->isPageDocument() ? proxy : nullptr;
    // Only a real change of document brings back its tab; the same window activated again
    // (the main window regaining the focus) keeps the tab the user is on.
    const bool changes =
        (window || m_mdiArea->subWindowList().isEmpty()) && window != m_currentSubWindow;
    // A null window while subwindows remain is not a change, so the last one stays remembered.
    // When it is activated again it compares equal and the user's tab is kept.
    if (changes)
        m_currentSubWindow = window;
    setWindowActionsEnabled(document != nullptr);
    updateViewActions(proxy);
    if (QCefContext::instance()) {
        QWidget* shared = getSharedShowUrlForm(m_mainWindow);
        if (shared && shared->isVisible())
            shared->hide();
    }
    if (document && changes) {
        followDocumentKind(document);
        document->refreshEditPageSelection();
    }
    if (document)
        document->restoreOcrProgressBox();
}

void ActionStateRules::setWindowActionsEnabled(bool enabled) {
    for (QAction* action : {m_actions.closeAllAct, m_actions.tileAct, m_actions.cascadeAct,
                            m_actions.nextWindowAct, m_actions.previousWindowAct})
        action->setEnabled(enabled);
    m_actions.windowSeparatorAct->setVisible(enabled);
}

// OFD and vri documents cannot be edited page by page; the document's own tab comes back.
void ActionStateRules::followDocumentKind(MdiChildProxy* document) {
    SARibbonBar* bar = m_ribbon.bar();
    const QString path = document->filePath();
    if (!path.isEmpty()) {
        SARibbonCategory* editPage = bar->categoryByObjectName(QStringLiteral("categoryEditPage"));
        const QString suffix = QFileInfo(path).suffix().toLower();
        const bool hide = suffix == QLatin1String("ofd") || suffix == QLatin1String("vri");
        // True only when the category's state has to flip. For "a.OFD" the suffix becomes "ofd"
        // and hide is true, so a visible category is hidden; for "a.pdf" hide is false, so a
        // hidden one is shown. When it already fits, the ribbon is not laid out again.
        if (editPage && bar->isCategoryVisible(editPage) == hide) {
            if (hide)
                bar->hideCategory(editPage);
            else
                bar->showCategory(editPage);
            bar->updateRibbonGeometry();
        }
    }
    bar->setCurrentIndex(document->ribbonTabIndex());
    // The tab may have stayed (no change reported), or the document has none of its own yet.
    followEditPageTab(document);
}

void ActionStateRules::lockAllActionsForLockGesture(PageRender* view, bool lock) {
    // Set before anything else: on release updateViewActions would return early if the flag were
    // still on.
    m_gestureLocked = lock;
    if (!lock) {
        MdiChildProxy* owner = nullptr;
        // Climbs from the view itself to the nearest MdiChildProxy, so the window that owns the
        // gesture is updated even if another one is active by now. With a null view the owner
        // stays null and all document actions end up disabled.
        for (QWidget* w = view; w && !owner; w = w->parentWidget())
            owner = qobject_cast<MdiChildProxy*>(w);
        updateViewActions(owner);
        return;
    }
    if (!view)
        return;
    // Check marks are left alone here, unlike in updateViewActions, since the same document is
    // expected back when the gesture ends.
    for (QAction* action : m_actions.documentActions())
        action->setEnabled(false);
}

PageRender* ActionStateRules::activeView() const {
    MdiChildProxy* document = m_actions.activeDocument();
    return document ? document->getPageRender(2) : nullptr;
}

void ActionStateRules::onCurrentIndexChangedAboutZoom(QComboBox* box) {
    const QString text = box->currentText();
    PageRender* view = activeView();
    if (text.size() <= 1 || !view)
        return;
    // Drops the last character, taken to be the percent sign: "150%" gives 150. Text that is no
    // number gives 0 and falls under the lower limit.
    const int percent = text.left(text.size() - 1).toInt();
    // The range is tested first, so setZoomPercent is called only with 25 to 300. With "500%" it
    // is not called, and the box goes back to the view's present zoom.
    if (percent < 25 || percent > 300 || !view->setZoomPercent(percent))
        box->setEditText(QStringLiteral("%1%").arg(view->zoomPercent()));
    view->setFocus(Qt::OtherFocusReason);
}

void ActionStateRules::onPageBoxFocus(QLineEdit* edit, bool focusIn) {
    const QStringList parts = edit->text().split(QLatin1Char('/'));
    // "12/340" splits into two parts and shrinks to "12" for typing.
    if (focusIn && parts.size() == 2) {
        edit->setText(parts.at(0));
        // Delayed to the next turn of the event loop, because the filter runs before the edit
        // handles its own focus event, which could change the selection again.
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        return;
    }
    if (focusIn || parts.size() != 1)
        return;
    if (PageRender* view = activeView()) {
        // Text that is no number reaches gotoPage as 0. The box is then filled from the view and
        // not from the typed text, so it shows the page really reached: "12" becomes "12/340" if
        // the view went there.
        view->gotoPage(parts.at(0).toInt(), 0, 0, 0, false);
        edit->setText(QStringLiteral("%1/%2").arg(view->currentPage()).arg(view->pageCount()));
    }
}

void ActionStateRules::onZoomBoxFocus(QComboBox* box, bool focusIn) {
    const QString text = box->currentText();
    const bool acceptable = ZoomBox::isZoomText(text);
    if (focusIn) {
        if (acceptable) {
            box->setEditText(text.left(text.size() - 1));
            QTimer::singleShot(0, box->lineEdit(), &QLineEdit::selectAll);
        }
        return;
    }
    // Text that already has the full zoom form needs no work. Only other text, such as a bare
    // number left from editing, is applied or replaced by the view's zoom.
    if (acceptable)
        return;
    if (PageRender* view = activeView()) {
        const int percent = text.toInt();
        if (percent < 25 || percent > 300 || !view->setZoomPercent(percent))
            box->setEditText(QStringLiteral("%1%").arg(view->zoomPercent()));
        view->setFocus(Qt::OtherFocusReason);
    }
}

bool ActionStateRules::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ToolTip && !m_toolTipsEnabled) {
        event->accept();
        return true;
    }
    const QString name = watched->objectName();
    // Focus events are acted on here but still passed on at the end, so the boxes do their normal
    // focus handling as well. Only a held-back tool tip is swallowed.
    const bool focus = type == QEvent::FocusIn || type == QEvent::FocusOut;
    if (name == QLatin1String("SARibbonLineEdit_Page") && focus) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            onPageBoxFocus(edit, type == QEvent::FocusIn);
    } else if (name == QLatin1String("SARibbonComboBox_editPage_view")) {
        if (type == QEvent::Show)
            m_editPagePopupShown = true;
        else if (type == QEvent::Hide)
            m_editPagePopupShown = false;
    } else if (name == QLatin1String("SARibbonComboBox_zoom") && focus) {
        if (auto* box = qobject_cast<QComboBox*>(watched))
            onZoomBoxFocus(box, type == QEvent::FocusIn);
    }
    return QObject::eventFilter(watched, event);
}
