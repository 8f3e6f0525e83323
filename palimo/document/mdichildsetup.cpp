// The document window's set-up once it has its document: digest, id, an existing translation,
// the link and word-count walker and what it reports, the word-count dialog, and the repair
// state of the recent-files row.
#include "document/mdichild.h"

#include "annotations/notelist/notelistwidget.h"
#include "document/translation/translationversions.h"
#include "document/walker/dochelperthread.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/documentdigest.h"
#include "foundation/files/fileidentity.h"
#include "pageview/view/pagerender.h"
#include "shell/window/mainwindow.h"
#include "tools/wordcount/wordcountdialog.h"

#include <utility>


namespace {
// How long a closing window waits for its link walker to stop.
constexpr unsigned long kDocHelperStopLimitMs = 3000;
} // namespace

void MdiChild::setFilePath(const QString& path) {
    m_isCloudDocument = m_pageRender->fileKind();
    // A drive document's id is the drive's; a local one's comes with its digest.
    if (m_isCloudDocument != 0)
        m_fileId = m_pageRender->getFileID();
    m_notelistWidget->setDocumentPath(path);
    m_filePath = path;
    // Digest and id come with the document's digests, which an open reads after the first page.
    whenDocumentDigest(this, path, [this, path](const DocumentDigest& digest) {
        if (path != m_filePath)
            return;
        m_fileMd5 = digest.whole;
        const TranslationVersions found = detectTranslationVersions(g_translateRootDir, m_fileMd5);
        m_hasTranslation = !m_fileMd5.isEmpty() && (found.plainExists || found.enhancedExists);
        m_translationAvailable = m_hasTranslation;
        emit m_pageRender->updateActionsSignal(m_pageRender);
        if (m_isCloudDocument == 0)
            m_fileId = getFileID(path, m_fileMd5);
    });
    if (m_docHelperThread)
        return;
    m_docHelperThread = new DocHelperThread(m_filePath, this);
    connect(m_docHelperThread, QOverload<WORDCOUNTINFO>::of(&DocHelperThread::finished), this,
            &MdiChild::onDocHelperFinished, Qt::QueuedConnection);
    startDocHelper();
}

// The walk reads every page's text through a second open of the document: work the first page
// does not need, on the processors its render and the window's set-up are using. A document of
// the start walks once the first page is up.
void MdiChild::startDocHelper() {
    auto* mainWindow = qobject_cast<MainWindow*>(m_mainWindow);
    if (!mainWindow || !mainWindow->laterStepsPending()) {
        m_docHelperThread->start(QThread::InheritPriority);
        return;
    }
    connect(mainWindow, &MainWindow::laterStepsTaken, m_docHelperThread, [this] {
        if (!m_docHelperStopped && !m_docHelperThread->isRunning() &&
            !m_docHelperThread->isFinished())
            m_docHelperThread->start(QThread::InheritPriority);
    });
}

void MdiChild::onDocHelperFinished(const WORDCOUNTINFO& info) {
    // Closing asked the walker to stop: what it reports now is partial and nobody shows it.
    if (!m_docHelperThread || m_docHelperStopped)
        return;
    m_wordCountInfo = info;
    if (info.words > 0)
        m_pageRender->setWordCountAvailable(true);
    const QList<NoteObject*> links = m_docHelperThread->takeLinks();
    if (!links.isEmpty())
        m_pageRender->addObjectList(links);
}

void MdiChild::stopDocHelper() {
    if (!m_docHelperThread)
        return;
    m_docHelperStopped = true;
    m_docHelperThread->requestInterruption();
    // The walker checks between pages, but one page's read of a file system that does not answer
    // can hold it: a walker still reading then is left behind and deletes itself once it ends.
    if (m_docHelperThread->wait(kDocHelperStopLimitMs))
        return;
    qWarning("palimo: the link walker of %s did not stop in time; closing without it",
             qUtf8Printable(m_filePath));
    DocHelperThread* walker = std::exchange(m_docHelperThread, nullptr);
    walker->disconnect(this);
    walker->setParent(nullptr);
    connect(walker, &QThread::finished, walker, &QObject::deleteLater);
}

bool MdiChild::saveAutoFixState(int state) {
    SqliteHelp* db = m_mainWindow ? MainWindow::getSqliteHelp(m_mainWindow) : nullptr;
    if (!db)
        return false;
    return db->exec(QStringLiteral("UPDATE recent_files SET autofix = ? WHERE id = ?;"),
                    {QString::number(state), m_fileId});
}

void MdiChild::showWordCountDialog() {
    const WORDCOUNTINFO& c = m_wordCountInfo;
    const WordCounts counts{{m_pageRender->pageCount(), c.words, c.charsWithSpaces,
                             c.charsWithoutSpaces, c.cjkChars, c.latinWords, c.lines,
                             c.punctuation}};
    WordCountDialog dialog(&counts, this, true);
    DialogSeam::exec(&dialog);
}
