// The garbled-text repair commands: the repair of the active document with its mask, the end of
// a repair job, and discarding a document's repair mapping.
#include "shell/window/mainwindow.h"

#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/notepaths.h"
#include "foundation/process/processstate.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "pageview/view/pagerender.h"
#include "readingaids/background/backgroundtask.h"
#include "readingaids/background/backgroundthread.h"
#include "ribbon/window/mdichildproxy.h"
#include "search/autofix/autofixcounter.h"

#include <QMdiSubWindow>
#include <QTimer>

namespace {
// Only documents the engine renders can be repaired (not books).
MdiChildProxy* pageDocument(MdiChildProxy* window) {
    return window && window->isPageDocument() ? window : nullptr;
}
} // namespace

void MainWindow::fixPDFEmbededFont() {
    if (MdiChildProxy* document = pageDocument(activeDocumentWindow()))
        startFontRepair(document->filePath(), false);
}

void MainWindow::fixPDFEmbededFont_enhance() {
    if (MdiChildProxy* document = pageDocument(activeDocumentWindow()))
        startFontRepair(document->filePath(), true);
}

void MainWindow::startFontRepair(QString path, bool enhanced) {
    if (!m_autoFixCounter)
        m_autoFixCounter = new AutoFixCounter(this);
    // Without a worker the job can only fail; it ends as a failed job does, once the mask is up.
    if (!m_fixObj ||
        !QMetaObject::invokeMethod(m_fixObj, "startFix", Q_ARG(QString, path), Q_ARG(bool, true),
                                   Q_ARG(bool, enhanced)))
        QTimer::singleShot(0, this, [this] { fixJobDone(false, 0); });
    // Modal until the job's end (fixJobDone) takes it away: no second repair meanwhile.
    m_autoFixCounter->showMask();
}

// The worker reports from its own thread; both receivers run here, on the GUI thread.
void MainWindow::connectFixObj() {
    if (!m_fixObj)
        return;
    connect(m_fixObj, SIGNAL(jobDone(bool, int)), this, SLOT(fixJobDone(bool, int)),
            Qt::QueuedConnection);
    connect(m_fixObj, SIGNAL(jobDone(bool, int)), this, SLOT(announceRepairToAnalysis(bool)),
            Qt::QueuedConnection);
}

void MainWindow::announceRepairToAnalysis(bool ok) {
    MdiChildProxy* document = pageDocument(activeDocumentWindow());
    PageRender* view = document ? document->getPageRender(2) : nullptr;
    if (ok && view && m_backgroundTask)
        m_backgroundTask->fixGarbledCodeSuccessed(view->filePath());
}

void MainWindow::fixJobDone(bool ok, int code) {
    Q_UNUSED(code)
    if (m_autoFixCounter)
        m_autoFixCounter->hideMask();
    showTipMessageBox(ok ? 0 : 4, this);
    if (!ok || !m_mdiArea || !m_mdiArea->activeSubWindow())
        return;
    // The window active now: the user may have switched documents while the repair ran.
    MdiChildProxy* document = pageDocument(activeDocumentWindow());
    if (!document)
        return;
    document->saveAutoFixState(2);
    document->setAutoFixed(true);
    // The engine reads the new mapping when the document opens.
    if (PageRender* view = document->getPageRender(0))
        view->openDocument();
}

void MainWindow::clearFixPDFEmbededFontData() {
    if (!(g_loginInfo.isValid && g_loginInfo.isLogin)) {
        QTimer::singleShot(10, this, [this] { execLoginPopup(this); });
        return;
    }
    MdiChildProxy* document = pageDocument(activeDocumentWindow());
    PageRender* active = document ? document->getPageRender(2) : nullptr;
    if (!active)
        return;
    deleteDirContents(getToUnicodeDir(active->filePath()), {QStringLiteral("*.tounicode")});
    if (PageRender* view = document->getPageRender(0))
        view->openDocument();
}
