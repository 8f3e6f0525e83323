// MainWindow's full-screen mode: the title bar and status bar go, the full-screen bar floats
// 50 pixels from the bottom-right corner, and leaving restores the state the window had.
#include "shell/window/mainwindow.h"

#include "document/mdichild.h"
#include "foundation/widgets/frame/fullscreenbutton.h"
#include "pageview/view/pagerender.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/window/mdichildproxy.h"
#include "saribbonbar.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QStatusBar>

namespace {
constexpr int kFullscreenBarMargin = 50;
} // namespace

bool MainWindow::isFullScreenI() const {
    return window()->isFullScreen();
}

void MainWindow::placeFullscreenButton() {
    if (!m_fullscreenButton)
        return;
    m_fullscreenButton->move(width() - m_fullscreenButton->width() - kFullscreenBarMargin,
                             height() - m_fullscreenButton->height() - kFullscreenBarMargin);
}

void MainWindow::setFullscreen(bool bFull) {
    QWidget* top = window();
    if (bFull && top->isFullScreen())
        return;
    QAction* action = m_ribbon ? m_ribbon->actions().fullScreenAct : nullptr;
    if (!bFull) {
        if (m_stateBeforeFullscreen & Qt::WindowMaximized)
            top->showMaximized();
        else
            top->showNormal();
        if (action)
            action->setChecked(false);
        if (m_fullscreenButton)
            m_fullscreenButton->move(-m_fullscreenButton->width(), 0);
    } else if (PageRender* view = activeView()) {
        view->setHandMode(); // reading: the pages move under the hand
    }
    if (m_ribbon)
        m_ribbon->actions().prevPageAct->setEnabled(true);
    QMdiSubWindow* active = m_mdiArea ? m_mdiArea->activeSubWindow() : nullptr;
    // Full screen is a reading mode: without a document there is nothing to enter it for.
    if (bFull && !(active && active->widget()))
        return;
    // Entered from a page menu too, the action shows the state, so its key leaves at once.
    if (bFull && action)
        action->setChecked(true);
    if (m_ribbon)
        m_ribbon->bar()->setVisible(!bFull);
    if (active) {
        m_mdiArea->setActiveSubWindow(active);
        auto* document = qobject_cast<MdiChildProxy*>(active->widget());
        if (PageRender* view = document ? document->getPageRender(2) : nullptr)
            view->setActiveView(true);
    }
    if (bFull) {
        m_stateBeforeFullscreen = top->windowState();
        top->showFullScreen();
        placeFullscreenButton();
    }
    followFullscreenWithEscape(bFull);
    if (m_fullscreenButton)
        m_fullscreenButton->setVisible(bFull);
    if (m_statusBar)
        m_statusBar->setVisible(!bFull);
    if (m_titleBar)
        m_titleBar->setVisible(!bFull);
    if (MdiChild* child = activeMdiChild())
        child->setFullscreen(bFull);
    followFullscreenWithSearchDialog(bFull);
    emit fullscreenChanged(bFull);
}

// One owner of Escape at a time, or Qt finds the key ambiguous and runs neither: in full screen
// the view's "退出全屏" takes it, otherwise the window-wide shortcut back to the select tool.
// However full screen ended, no view keeps the leave action.
void MainWindow::followFullscreenWithEscape(bool full) {
    if (m_ribbon && m_ribbon->actions().escapeShortcut)
        m_ribbon->actions().escapeShortcut->setEnabled(!full);
    if (full || !m_mdiArea)
        return;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        auto* document = qobject_cast<MdiChildProxy*>(sub->widget());
        for (int kind : {0, 1})
            if (PageRender* view = document ? document->getPageRender(kind) : nullptr)
                view->removeAction(view->leaveFullScreenAction());
    }
}
