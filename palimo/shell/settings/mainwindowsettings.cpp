// MainWindow's window state in the main settings store.
#include "shell/window/mainwindow.h"

#include "document/ai/aiassistant.h"
#include "document/leftareastate.h"
#include "foundation/process/processstate.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "saribbonbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace {
const char kGeometryKey[] = "MainWindow-geomery";
const char kMaximizedKey[] = "MainWindow-WindowMaximized";
const QRect kDefaultGeometry(200, 200, 850, 530);
} // namespace

void MainWindow::readSettings(bool placeAtCursor, QSize requestedSize) {
    QSettings settings;
    m_preferences.load(settings);
    // The document windows read the process-wide width; a stored zero keeps the default.
    if (m_preferences.leftAreaWidthInMdiWindow > 0)
        g_leftAreaWidth = m_preferences.leftAreaWidthInMdiWindow;
    g_showAiCloseGuide = m_preferences.firstUseRight;
    if (m_ribbon)
        m_ribbon->bar()->setRibbonTabAlignment(m_preferences.ribbonTabAlignCenter ? Qt::AlignCenter
                                                                                  : Qt::AlignLeft);
    m_lastOpenFiles = lastOpenFiles(reopenPaths(m_preferences.openLastFilePaths),
                                    m_preferences.rememberReadPosition, getSqliteHelp(this));
    const bool requested = requestedSize.isValid() && !requestedSize.isEmpty();
    QRect g = settings.value(kGeometryKey, kDefaultGeometry).toRect();
    if (requested)
        g.setSize(requestedSize);
    if (placeAtCursor) {
        // Centred below the cursor, but never further left or up than the screen's origin: the
        // edge rule below would otherwise shrink the window, and the shrunk size would be stored
        // at close and shrink again at the next start.
        const QPoint cursor = QCursor::pos();
        g.moveTopLeft(QPoint(qMax(0, cursor.x() - g.width() / 2), qMax(0, cursor.y())));
        // A cursor low on the screen would leave most of a new window below its edge; move it
        // back up (and left) as far as it fits, without changing its size.
        if (QScreen* screen = QGuiApplication::screenAt(cursor)) {
            const QRect area = screen->availableGeometry();
            if (g.right() > area.right())
                g.moveLeft(qMax(area.left(), area.right() - g.width() + 1));
            if (g.bottom() > area.bottom())
                g.moveTop(qMax(area.top(), area.bottom() - g.height() + 1));
        }
    }
    const bool maximized = settings.value(kMaximizedKey, false).toBool();
    // Only the edge that left the screen moves; the opposite edge stays.
    if (g.x() < 0)
        g.setLeft(0);
    if (g.y() < 0)
        g.setTop(0);
    QWidget* top = window();
    if (maximized) {
        top->setWindowState(top->windowState() | Qt::WindowMaximized);
        if (m_titleBar)
            m_titleBar->setMaxRestoreChecked(false); // checked means "offers maximise"
        return;
    }
    QScreen* screen = top->screen();
    const QSize available = screen ? screen->availableSize() : QSize();
    if (screen && available.width() < g.x())
        g.setLeft(available.width() - 100);
    if (screen && available.height() < g.y())
        g.setTop(available.height() - 100);
    top->setGeometry(g);
}

void MainWindow::writeSettings() {
    QSettings settings;
    QWidget* top = window();
    if (top->windowState() & Qt::WindowMaximized) {
        settings.setValue(kMaximizedKey, true);
    } else {
        settings.setValue(kGeometryKey, top->geometry());
        settings.setValue(kMaximizedKey, false);
    }
    if (!g_installationId.isEmpty())
        settings.setValue(QStringLiteral("IDForUser"), g_installationId);
    // What the user changed since the start: the alignment picked in the ribbon's menu and the
    // width dragged in a document window, not the values read then.
    if (m_ribbon)
        m_preferences.ribbonTabAlignCenter = m_ribbon->bar()->ribbonTabAlignment() & Qt::AlignCenter;
    m_preferences.leftAreaWidthInMdiWindow = g_leftAreaWidth;
    m_preferences.save(settings);
}
