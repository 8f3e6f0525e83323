// MainWindow's full-screen mode: the title bar and status bar go, the full-screen bar floats
// 50 pixels from the bottom-right corner, and leaving restores the state the window had.
#include "shell/mainwindow.h"

#include "foundation/widgets/fullscreenbutton.h"
#include "foundation/widgets/stylemdiarea.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QMdiSubWindow>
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
    if (!bFull) {
        if (m_stateBeforeFullscreen & Qt::WindowMaximized)
            top->showMaximized();
        else
            top->showNormal();
        if (m_fullscreenButton)
            m_fullscreenButton->move(-m_fullscreenButton->width(), 0);
    }
    QMdiSubWindow* active = m_mdiArea ? m_mdiArea->activeSubWindow() : nullptr;
    // Full screen is a reading mode: without a document there is nothing to enter it for.
    if (bFull && !(active && active->widget()))
        return;
    if (active)
        m_mdiArea->setActiveSubWindow(active);
    if (bFull) {
        m_stateBeforeFullscreen = top->windowState();
        top->showFullScreen();
        placeFullscreenButton();
    }
    if (m_fullscreenButton)
        m_fullscreenButton->setVisible(bFull);
    if (m_statusBar)
        m_statusBar->setVisible(!bFull);
    if (m_titleBar)
        m_titleBar->setVisible(!bFull);
    emit fullscreenChanged(bFull);
}
