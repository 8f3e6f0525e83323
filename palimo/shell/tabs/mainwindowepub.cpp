// MainWindow: EPUB books. A book opens through the EPUB layer into an EpubMdiChild that reads
// it from the local book server; the ribbon serves page documents only and hides while a book
// is in front.
#include "shell/window/mainwindow.h"

#include "document/mdichild.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "ribbon/actions/actionstaterules.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "saribbonbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "web/epub/epubhelper.h"
#include "web/epub/epubmdichild.h"

#include <epub3.h>

#include "foundation/files/fileidentity.h"
#include "foundation/files/jsontext.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QStackedWidget>

#include <utility>

#include "foundation/dialogs/shareddialogs.h"

bool MainWindow::isEpubPath(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("epub"), Qt::CaseInsensitive) == 0;
}

namespace {
// A book's handle for path with its pages served under base/id; its table of contents is read
// with the open, so that the reading page's ask for it finds it.
void* openBook(const QString& path, const QString& base, const QString& id) {
    void* handle = EPUB3_Open(path.toStdU16String().c_str(),
                              (base + QLatin1Char('/') + id).toUtf8().constData());
    int length = 0;
    if (handle)
        EPUB3_LoadNavigationTableJSON(handle, "toc", &length);
    return handle;
}
} // namespace

void MainWindow::lookAtBookOffThread(const QString& path,
                                     std::function<void(const BookLook&)> done) {
    const QString base = m_epubHelper ? m_epubHelper->baseUrl : QString();
    const bool book = isEpubPath(path);
    // Counted with the opens ahead, which the program's end waits for.
    lookOffGuiThread(this, [path, base, book,
                            done = std::move(done)]() -> std::function<void(bool)> {
        BookLook look;
        look.found = lookAtDocumentPath(path);
        const QString& canonical = look.found.canonical;
        if (look.found.isFile && look.found.readable) {
            look.id = getFileID(canonical, getFileMd5(canonical));
            if (book)
                look.book = openBook(canonical, base, look.id);
            else
                look.packageSource = getYktSourceUrl(canonical);
        }
        return [look, done](bool windowThere) {
            if (windowThere)
                done(look);
            else if (look.book)
                EPUB3_Close(look.book);
        };
    });
}

void MainWindow::closeBookLooked() {
    if (m_bookFound.book)
        EPUB3_Close(m_bookFound.book);
    m_bookFound = BookLook();
}

QMdiSubWindow* MainWindow::openEpub(const QString& path, const QString& documentId, int kind,
                                    void** openedAhead) {
    const QString base = m_epubHelper ? m_epubHelper->baseUrl : QString();
    void* handle =
        openedAhead ? std::exchange(*openedAhead, nullptr) : openBook(path, base, documentId);
    if (!handle) {
        showMessageBox(this, QStringLiteral("错误"), QStringLiteral("打开文件错误!"));
        return nullptr;
    }
    QMdiSubWindow* window = createMdiChild(true, path, nullptr, nullptr, QString());
    auto* book = static_cast<EpubMdiChild*>(window->widget());
    book->open(path, documentId, handle, m_epubHelper.get());
    book->cloudDocument = kind;
    book->setFileKind(kind != 0 ? 3 : 0);
    window->showMaximized();
    updateEpubActions(book);
    return window;
}

QMdiSubWindow* MainWindow::createMdiChild(bool epub, const QString& fileName, void* hFile,
                                          void* hError, const QString& lastOpenPosInfo) {
    if (!epub)
        return createMdiChild(fileName, hFile, hError, lastOpenPosInfo, fileName);
    auto* book = new EpubMdiChild(this, newDocumentSubWindow());
    QMdiSubWindow* window = addDocumentWindow(book, getFileIcon(fileName),
                                              QFileInfo(fileName).completeBaseName());
    window->setStatusTip(fileName);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(book, &MdiChildProxy::updateViewActions, this, [this, book] { updateEpubActions(book); });
    return window;
}

void MainWindow::updateEpubActions(EpubMdiChild* book) {
    if (m_ribbon && activeDocumentWindow() == book)
        m_ribbon->stateRules().updateViewActions(book);
}

void MainWindow::updateRibbonForWindow(QMdiSubWindow* window) {
    if (!window || !m_ribbon)
        return;
    m_ribbon->bar()->setVisible(qobject_cast<MdiChild*>(window->widget()) != nullptr);
}

void MainWindow::closeEpubWindows() {
    if (!m_mdiArea)
        return;
    // Each book leaves the server's table while the EpubHelper still exists.
    for (QMdiSubWindow* window : m_mdiArea->subWindowList())
        if (qobject_cast<EpubMdiChild*>(window->widget()))
            delete window;
}
