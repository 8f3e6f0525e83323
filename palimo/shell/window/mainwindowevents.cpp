// MainWindow's own widget events as a frameless window: its one-pixel border, keeping the
// window centre for parentless pop-ups, the browser's downloads panel that follows the window,
// the layout margins that follow the window state, the full-screen bar's place, and files
// dropped on the window or on a web page.
#include "shell/window/mainwindow.h"

#include "document/mdichild.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "pageview/view/pagerender.h"
#include "ribbon/window/mdichildproxy.h"
#include "shell/tabs/openerrors.h"
#include "web/browser/browserwindow.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {
constexpr int kShownSignalDelayMs = 100;
// Several dropped documents open one after another, this far apart.
constexpr int kDropOpenStepMs = 300;
} // namespace

bool MainWindow::isSupportedFile(const QString& path) const {
    for (const QString& suffix : m_supportedSuffixes)
        if (path.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    return false;
}

void MainWindow::storeWindowCenter() {
    g_mainWindowCenter = mapToGlobal(rect().center());
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    QPainter painter(this);
    painter.setPen(
        QPen(QColor(QStringLiteral("lightgray")), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    storeWindowCenter();
    if (m_mdiArea) {
        for (QMdiSubWindow* sub : m_mdiArea->subWindowList())
            if (auto* child = qobject_cast<MdiChild*>(sub->widget()))
                child->moveProgressBoxes();
    }
    // A moving main window moves no child relative to its parent, so the children that place
    // floating parts from their own moves get none: the document in front is handed this one
    // (its views' pop-ups), and the browser's downloads panel, placed from the browser's
    // corner, is placed again.
    if (MdiChild* child = activeMdiChild()) {
        QMoveEvent copy(event->pos(), event->oldPos());
        QCoreApplication::sendEvent(child, &copy);
    }
    if (m_browserWindow)
        m_browserWindow->placeDownloadsPanel();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    QWidget* top = window();
    if (top->isFullScreen())
        placeFullscreenButton();
    // The first normal-size resize of the run is applied once more: some window managers place
    // a frameless window before its final size is known and leave it off by the difference.
    static bool firstNormalResizeSeen = false;
    if (!firstNormalResizeSeen && !top->isMaximized() && !top->isMinimized()) {
        firstNormalResizeSeen = true;
        top->setGeometry(top->geometry());
    }
    emit sizeChange(size());
    storeWindowCenter();
    updateViewsScreenDpi();
}

void MainWindow::forEachPageView(const std::function<void(PageRender*)>& act) {
    if (!m_mdiArea)
        return; // a resize before the initialisation step made the document area
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        auto* document = qobject_cast<MdiChildProxy*>(sub->widget());
        for (int kind : {0, 1}) // the main and the split view
            if (PageRender* view = document ? document->getPageRender(kind) : nullptr)
                act(view);
    }
}

void MainWindow::updateViewsScreenDpi() {
    forEachPageView([](PageRender* view) { view->updateScreenDpi(); });
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    connectWindowHandle();
    // The show a waiting open needed (runWaitingOpens), after the show's own steps; the start's
    // own show (showAndActivate) runs them at once, so this serves the window's other shows.
    if (!m_opensAwaitingWindow.isEmpty())
        QTimer::singleShot(0, this, &MainWindow::runWaitingOpens);
    QTimer::singleShot(kShownSignalDelayMs, this, &MainWindow::windowWasShown);
}

void MainWindow::focusInEvent(QFocusEvent* event) {
    QMainWindow::focusInEvent(event);
    // A book's page is drawn by a widget the web engine shows only after the window: the focus
    // the start gave it was passed over when the window became active, and the window itself
    // took it, so the keys reached no page.
    focusFrontDocument();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    emit onWindowStateChange(windowState());
    if (QLayout* layout = m_centralWidget->layout()) {
        const int margin = (windowState() & Qt::WindowMaximized) ? 5 : 3;
        layout->setContentsMargins(margin, margin, margin, margin);
    }
}

namespace {
// Takes a drag of files as a copy; false (and ignored) for one without files or whose source
// offers no copy.
bool takeAsCopy(QDropEvent* event) {
    if (!event->mimeData()->hasUrls() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}
} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    takeAsCopy(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    takeAsCopy(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (takeAsCopy(event))
        openDroppedFiles(event->mimeData()->urls(), this);
}

void MainWindow::openDroppedFiles(const QList<QUrl>& urls, QWidget* parent) {
    QStringList documents;
    bool others = false;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && isSupportedFile(path))
            documents.append(path);
        else
            others = true;
    }
    if (others) {
        QPointer<QWidget> over(parent ? parent : this);
        QTimer::singleShot(0, this, [over] {
            if (over)
                showMessageBox(over, QStringLiteral("提示"), unrecognisedFileMessage());
        });
    }
    QStringList paths;
    // Among several, one already open is left where it is: it neither comes to the front over
    // the new ones nor holds up the ones after it. Told by the path it is open by, without a
    // look at the file from this thread (it may lie on a file system that answers slowly).
    for (const QString& path : documents)
        if (documents.size() == 1 || !openDocumentWindow(path))
            paths.append(path);
    if (paths.isEmpty())
        return;
    emit openRequested(paths.first(), lastReadPosition(paths.first()));
    for (int n = 1; n < paths.size(); ++n) {
        const QString path = paths.at(n);
        QTimer::singleShot(kDropOpenStepMs * n, this,
                           [this, path] { emit openRequested(path, QString()); });
    }
}

// A disabled action lets its key through to here: open and save-as still answer it (with no
// document open, the open action is disabled like the other document actions).
void MainWindow::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier |
                                                             Qt::ShiftModifier | Qt::AltModifier |
                                                             Qt::MetaModifier);
    if (event->key() == Qt::Key_O && mods == Qt::ControlModifier) {
        event->accept();
        open();
        return;
    }
    if (event->key() == Qt::Key_S && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        event->accept();
        saveAs();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
