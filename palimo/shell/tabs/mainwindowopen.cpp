// MainWindow's opening road: a path becomes a document tab (or the tab it already has comes to
// the front), with the engine open, the error messages, the usage event and the recent-files
// record; and the lookups of open documents.
#include "shell/window/mainwindow.h"

#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"
#include "home/hometab.h"

#include "document/mdichild.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/documentdigest.h"
#include "foundation/files/engineopen.h"
#include "foundation/files/fileidentity.h"
#include "foundation/network/networkcalls.h"
#include "foundation/files/notepaths.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/themehelper.h"
#include "pageview/view/pagerender.h"
#include "ribbon/actions/actionstaterules.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "shell/window/documentregistry.h"
#include "shell/tabs/openerrors.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "saribbonbar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>
#include <docora.h>

#include <memory>

namespace {
constexpr int kUsageEventDelayMs = 10;
constexpr int kRecentRecordDelayMs = 100;
constexpr int kReopenDelayMs = 1000;

bool isPackage(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("ykt"), Qt::CaseInsensitive) == 0;
}

// Takes a document window out of the engine's event routing as soon as it starts closing: its
// page views are torn down right after.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QObject* parent, std::atomic<QWidget*>* current)
        : QObject(parent), m_current(current) {
        setObjectName(kName);
    }
    static CloseWatcher* of(QObject* parent) {
        return static_cast<CloseWatcher*>(
            parent->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
    }

    void forget(MdiChild* window) {
        DocumentRegistry::instance().remove(window);
        QWidget* expected = window;
        m_current->compare_exchange_strong(expected, nullptr);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            forget(static_cast<MdiChild*>(watched));
        return false;
    }

private:
    static constexpr char kName[] = "documentCloseWatcher";
    std::atomic<QWidget*>* m_current;
};
} // namespace

// Part of the initialisation step: the document windows' routing and the current document
// window the page views ask for, the opens the shell requests, and the recent-file menu.
void MainWindow::initOpening() {
    new CloseWatcher(this, &m_currentDocumentWindow);
    DocumentRegistry::instance().setOwner(this);
    connect(this, &MainWindow::openRequested, this,
            [this](const QString& path, const QString& position) {
                openFileAfterEngine(path, position);
            });
    updateRecentFileMenu();
    watchBusyLibrary();
    QTimer::singleShot(kReopenDelayMs, this, &MainWindow::initLastOpenFiles);
}

void MainWindow::watchBusyLibrary() {
    if (!m_publicDatabase)
        return;
    // Once another process lets the library go, the lists read what they could not before.
    connect(m_publicDatabase.get(), &PublicDatabase::available, this, [this] {
        updateRecentFileMenu();
        if (HomeTab* home = homeTab())
            home->updateRecentLists(QString());
    });
    if (!m_publicDatabase->isBusy())
        return;
    // After the window is up: the library's lock must not keep it from showing.
    QTimer::singleShot(0, this, [this] {
        if (m_publicDatabase && m_publicDatabase->isBusy())
            showMessageBox(this, tr("文献库正忙"),
                           tr("文献库（public.db）正被其他程序占用，最近打开的文件、收藏和翻译记录"
                              "暂时无法读取或保存。\n该程序释放文献库后，本程序会自动继续，"
                              "无需重新启动。"));
    });
}

int MainWindow::openFile(QString fileName, QString strLastOpenPosInfo, bool bOpenWithShowTranslate,
                         int FileKind, QString strFileIDForCloud, QString strNoteFileIDForCloud,
                         bool bOpenTemp, bool bFromCmd) {
    Q_UNUSED(bOpenWithShowTranslate) Q_UNUSED(strNoteFileIDForCloud) Q_UNUSED(bFromCmd)
    if (!m_ready) {
        // The document area is built by the initialisation step; early requests wait for it
        // through openFileWhenReady.
        qWarning().noquote() << "MainWindow: open before the window is ready:" << fileName;
        return -1;
    }
    // What the open's road found of the path off this thread; a document open by the very path
    // asked needs no look; else looked at now.
    const bool foundOnTheRoad = m_pathFoundFor == fileName && !fileName.isNull();
    const FoundPath found = foundOnTheRoad                 ? m_pathFound
                            : openDocumentWindow(fileName) ? FoundPath{fileName, true, true}
                                                           : lookAtDocumentPath(fileName);
    const QString path = found.canonical;
    // A book's or a package's id and handle taken by the look off this thread.
    const bool bookLooked =
        foundOnTheRoad && !path.isEmpty() && m_bookFound.found.canonical == path;
    if (QMdiSubWindow* open = path.isEmpty() ? nullptr : openDocumentWindow(path)) {
        bringToFront(open);
        restoreMinimisedWindow();
        return 2;
    }
    if (path.isEmpty()) {
        showMessageBox(this, QStringLiteral("提示"),
                       QStringLiteral("文件已不存在，已在本地删除、重命名或移动目录！"));
        return 0;
    }
    // A folder, or anything else that is there but is no file, is no document to open.
    if (!found.isFile) {
        showMessageBox(this, QStringLiteral("提示"), unrecognisedFileMessage());
        return 0;
    }
    if (!found.readable) {
        showMessageBox(this, QStringLiteral("提示"), QStringLiteral("文件缺少读权限！"));
        return 0;
    }
    if (!QFileInfo(path).suffix().isEmpty())
        QTimer::singleShot(kUsageEventDelayMs, this, [path] { postDocumentReadEvent(path); });
    // A plain document's id comes with its digests, taken after its first page (below); a
    // package's and a book's are taken now.
    const bool idLater = FileKind == 0 && !isPackage(path) && !isEpubPath(path);
    const QString documentId = FileKind != 0 ? strFileIDForCloud
                               : idLater     ? QString()
                               : bookLooked  ? m_bookFound.id
                                             : getFileID(path);

    QString source = path;
    QString packagePath;
    if (isPackage(path)) {
        const int resolved =
            resolveYktPackage(path, &source, bookLooked ? &m_bookFound.packageSource : nullptr);
        if (resolved <= 0)
            return resolved;
        packagePath = path;
    }
    // A book inside a package goes to the engine like the package's other documents.
    QMdiSubWindow* window =
        packagePath.isEmpty() && isEpubPath(source)
            ? openEpub(source, documentId, FileKind, bookLooked ? &m_bookFound.book : nullptr)
            : openWithEngine(source, strLastOpenPosInfo, FileKind, packagePath, documentId);
    restoreMinimisedWindow();
    if (!window)
        return -1;
    // A new document starts on the ribbon's first tab, not on the one the document before it
    // was left on; the tab it is on from now is remembered for it.
    if (m_ribbon)
        m_ribbon->bar()->setCurrentIndex(0);
    const QString displayPath = packagePath.isEmpty() ? source : packagePath;
    if (!bOpenTemp)
        QTimer::singleShot(kRecentRecordDelayMs, this, [=] {
            if (!idLater) {
                addOrUpdateRecentFile(documentId, displayPath, FileKind);
                return;
            }
            whenDocumentDigest(this, path, [this, path](const DocumentDigest& digest) {
                addOrUpdateRecentFile(getFileID(path, digest.whole), path, 0);
            });
        });
    return 1;
}

void MainWindow::openFileAfterEngine(const QString& path, const QString& lastReadPosInfo,
                                     std::function<void(int)> done, const OpenAs& as) {
    m_opensAfterEngine.append({path, lastReadPosInfo, as, std::move(done)});
    runOpensAfterEngine();
}

void MainWindow::runOpensAfterEngine() {
    if (m_engineOpening || m_opensAfterEngine.isEmpty())
        return;
    m_engineOpening = true;
    // Where the path leads is found off this thread (a file system may answer slowly): by the
    // open ahead of the start, or here. An open document (asked for by the path it is open
    // by) only comes to the front; of a package or a book the look also takes its id, a book's
    // handle and a package's descriptor.
    const QString path = m_opensAfterEngine.first().path;
    FoundPath found;
    if (engineOpenAheadFound(path, &found)) {
        openAfterPathFound(path, found, path);
    } else if (openDocumentWindow(path)) {
        openAfterPathFound(path, FoundPath{path, true, true}, QString());
    } else if (isPackage(path) || isEpubPath(path)) {
        lookAtBookOffThread(path, [this, path](const BookLook& look) {
            closeBookLooked();
            m_bookFound = look;
            openAfterPathFound(path, look.found, QString());
            // The keys go to the book that came, as after an open that did not wait.
            focusFrontDocument();
        });
    } else {
        findDocumentPath(path, this, [this, path](const FoundPath& found) {
            openAfterPathFound(path, found, QString());
        });
    }
}

void MainWindow::openAfterPathFound(const QString& path, const FoundPath& found,
                                    const QString& openingAhead) {
    // An open document only comes to the front: nothing for the engine to open.
    const bool forEngine = found.isFile && !openDocumentWindow(found.canonical);
    const QString ahead = !openingAhead.isEmpty() ? openingAhead
                          : forEngine             ? openAheadOfWindow(found.canonical)
                                                  : QString();
    auto waited = std::make_shared<bool>(false);
    whenEngineDocumentOpenedAhead(ahead, this, [this, path, found, ahead, waited] {
        m_engineOpening = false;
        const OpenAfterEngine next = m_opensAfterEngine.takeFirst();
        m_pathFoundFor = path;
        m_pathFound = found;
        const int result = openFile(next.path, next.position, true, next.as.kind,
                                    next.as.cloudId, next.as.noteId, next.as.temporary);
        m_pathFoundFor.clear();
        closeBookLooked(); // a book the open did not take
        if (next.done)
            next.done(result);
        // Untaken when the road went another way (the file was refused meanwhile).
        if (!ahead.isEmpty())
            dropEngineDocumentsOpenedAhead(ahead);
        // The keys go to the document that came, as after an open that did not wait.
        if (*waited)
            focusFrontDocument();
        runOpensAfterEngine();
    });
    *waited = true;
}

QString MainWindow::openAheadOfWindow(const QString& fileName) {
    // Where the path leads is found on the open's thread.
    if (fileName.isEmpty() || isPackage(fileName) || isEpubPath(fileName))
        return QString();
    openEngineDocumentAhead(fileName);
    return fileName;
}

QMdiSubWindow* MainWindow::openWithEngine(const QString& path, const QString& lastOpenPos,
                                          int kind, const QString& packagePath,
                                          const QString& cloudId) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EngineOpen opened = takeEngineDocumentOpenedAhead(path);
    if (!opened.context)
        opened = openEngineDocument(path, kEngineOpenFlags, true);
    void* doc = opened.document;
    void* context = opened.context;
    QApplication::restoreOverrideCursor();
    if (!doc) {
        reportOpenFailure(context);
        closeEngineOpen(opened);
        return nullptr;
    }
    // The document's digests are read from the descriptor the engine read, once its first page
    // is up; what needs them waits for them until then.
    if (opened.fd >= 0)
        holdDocumentDigest(path, std::exchange(opened.fd, -1),
                           opened.stamped ? &opened.stamp : nullptr);
    documentOpened(path);

    // The stored position is used only while the user wants to continue where they left off.
    const QString position = m_preferences.rememberReadPosition ? lastOpenPos : QString();
    // Sizes read with an open ahead spare the window's thread a wait for the file.
    if (opened.pagesRead)
        PageRender::offerPagesReadAtOpen(doc, opened.pages);
    QMdiSubWindow* window = createMdiChild(path, doc, context, position,
                                           packagePath.isEmpty() ? path : packagePath);
    PageRender::offerPagesReadAtOpen(nullptr, EnginePages());
    auto* child = static_cast<MdiChild*>(window->widget());
    PageRender* view = child->getPageRender(0);
    view->startDigestAfterFirstPage();
    // The engine's repair folder is named by the document's sample digest.
    whenDocumentDigest(child, path, [child, path](const DocumentDigest&) {
        if (void* handle = child->getPageRender(0)->document()) {
            const std::u16string repairFolder = getToUnicodeDir(path).toStdU16String();
            docora_361(handle, "toUnicodeDir", repairFolder.c_str());
        }
    });
    view->setLastReadJson(position);
    view->setOriginalPath(packagePath);
    // A drive document: its notes start from the drive's copy and its records use the drive's
    // id. Set before the view loads its notes and before the window reads them.
    if (kind != 0)
        view->markAsCloudDocument(cloudId);
    child->setOpenKind(kind);
    child->setSourcePackagePath(packagePath);
    child->setFilePath(path);
    if (kind != 0)
        child->setFileKind(3);
    view->gotoLastReadPosition(true);
    queueDocumentAnalysis(path, view->pageCount());
    return window;
}

void MainWindow::reportOpenFailure(void* openContext) {
    const int code = docora_1(openContext);
    const char* engineText = docora_291(openContext);
    qWarning().noquote() << "MainWindow: the engine cannot open the document, code" << code
                         << QString::fromUtf8(engineText ? engineText : "");
    const QString message = engineOpenErrorMessage(code);
    if (message.isEmpty())
        return;
    showMessageBox(this, QStringLiteral("错误"), message);
}

QMdiSubWindow* MainWindow::createMdiChild(const QString& fileName, void* hFile, void* hError,
                                          const QString& lastOpenPosInfo,
                                          const QString& displayPath) {
    // The view asks for its first page while the window is built; the picture waits for it.
    DocumentRegistry::instance().awaitDocument(hFile);
    auto* child =
        new MdiChild(this, newDocumentSubWindow(), fileName, hFile, hError, lastOpenPosInfo);
    CloseWatcher* closeWatcher = CloseWatcher::of(this);
    child->installEventFilter(closeWatcher);
    connect(child, &QObject::destroyed, closeWatcher, [closeWatcher, child, fileName] {
        closeWatcher->forget(child);
        documentClosed(fileName);
    });
    DocumentRegistry::instance().add(child);
    DocumentRegistry::instance().endAwaiting(hFile);

    QMdiSubWindow* window = addDocumentWindow(child, getFileIcon(displayPath),
                                              QFileInfo(displayPath).completeBaseName());
    window->setStatusTip(displayPath);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(child, &MdiChild::requestClose, this, [this, window] { closeSubWindowTab(window); });
    connect(child, &MdiChild::openUrlInBrowser, this, &MainWindow::openUrlInBrowser);
    // The actions follow the view the user works in, so only the active window's count.
    connect(child, &MdiChildProxy::updateViewActions, this, [this, child] {
        if (m_ribbon && activeDocumentWindow() == child)
            m_ribbon->stateRules().updateViewActions(child);
    });
    connect(child, &QWidget::windowTitleChanged, this, [this, window](const QString& title) {
        const int index = m_mdiArea->subWindowList().indexOf(window);
        if (index >= 0)
            m_titleBar->setTabText(index + 1, title);
    });
    return window;
}

void MainWindow::bringToFront(QMdiSubWindow* window) {
    m_pageStack->setCurrentWidget(m_documentContainer);
    window->setWindowIcon(getFileIcon(window->statusTip()));
    m_mdiArea->setActiveSubWindow(window);
    window->showMaximized();
    const int index = m_mdiArea->subWindowList().indexOf(window);
    m_titleBar->setCurrentIndex(index + 1, true);
}

// An open that ends while the window is minimised (a package download the user waited out
// elsewhere, a sibling's request, the reopen after start) brings the window back as it was,
// maximised or not, so the document or its error is seen.
void MainWindow::restoreMinimisedWindow() {
    QWidget* top = window();
    if (!top->isMinimized())
        return;
    top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    top->show();
    top->raise();
    top->activateWindow();
}

QMdiSubWindow* MainWindow::findMdiChild(const QString& path) const {
    if (!m_mdiArea)
        return nullptr;
    // The path an open document is known by needs no look at the file (a document on a file
    // system that answers slowly is asked for this way while it is open).
    if (QMdiSubWindow* window = openDocumentWindow(path))
        return window;
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() || target == path ? nullptr : openDocumentWindow(target);
}

QMdiSubWindow* MainWindow::openDocumentWindow(const QString& canonical) const {
    if (!m_mdiArea)
        return nullptr;
    QString target = canonical;
    if (isPackage(target)) {
        // A package is open when the document it was unpacked to is.
        if (!m_yktPackages.contains(target))
            return nullptr;
        target = QFileInfo(m_yktPackages.value(target)).canonicalFilePath();
    }
    if (target.isEmpty())
        return nullptr;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        auto* child = qobject_cast<MdiChild*>(window->widget());
        if (child && child->getPageRender(0)->canonicalPath() == target)
            return window;
        auto* book = qobject_cast<MdiChildProxy*>(window->widget());
        if (!child && book && QFileInfo(book->filePath()).canonicalFilePath() == target)
            return window;
    }
    return nullptr;
}

QString MainWindow::getOpenedFileList() const {
    QJsonArray list;
    if (m_mdiArea) {
        const QMdiSubWindow* active = m_mdiArea->activeSubWindow();
        for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
            auto* child = qobject_cast<MdiChild*>(sub->widget());
            PageRender* view = child ? child->getPageRender(0) : nullptr;
            if (!view)
                continue;
            list.append(QJsonObject{{QStringLiteral("file"), child->filePath()},
                                    {QStringLiteral("note"), view->noteFilePath()},
                                    {QStringLiteral("view"), view->getReadPositionJson()},
                                    {QStringLiteral("active"), sub == active}});
        }
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QIcon MainWindow::getFileIcon(const QString& path) {
    static const QMap<QString, QIcon> icons = [] {
        const QString folder = ThemeHelper::picPath();
        const QMap<QString, QString> pictures{
            {QStringLiteral("zek"), QStringLiteral("images/ico00005.ico")},
            {QStringLiteral("pdf"), QStringLiteral("images/ico00002.ico")},
            {QStringLiteral("zq"), QStringLiteral("images/ico00001.ico")},
            {QStringLiteral("vri"), QStringLiteral("images/ico00004.ico")},
            {QStringLiteral("wem"), QStringLiteral("images/ico00003.ico")},
            {QStringLiteral("epub"), QStringLiteral("images/ico00006.ico")},
            {QStringLiteral("ykt"), QStringLiteral("images/ico00007.ico")},
            {QStringLiteral("ofd"), QStringLiteral("images/ico00008.ico")},
            {QString(), QStringLiteral("folder.png")},
        };
        QMap<QString, QIcon> loaded;
        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
            loaded.insert(it.key(), QIcon(folder + it.value()));
        return loaded;
    }();
    const QString suffix = QFileInfo(path).suffix().toLower();
    return icons.value(icons.contains(suffix) ? suffix : QString());
}

MdiChild* MainWindow::activeMdiChild() const {
    QMdiSubWindow* window = m_mdiArea ? m_mdiArea->activeSubWindow() : nullptr;
    return window ? qobject_cast<MdiChild*>(window->widget()) : nullptr;
}

MdiChild* MainWindow::currentMdiChild() const {
    QMdiSubWindow* window = m_mdiArea ? m_mdiArea->currentSubWindow() : nullptr;
    return window ? qobject_cast<MdiChild*>(window->widget()) : nullptr;
}

void MainWindow::addOrUpdateRecentFile(const QString& id, const QString& path, int kind) {
    if (!m_publicDatabase)
        return;
    // A drive document is recorded for the drive user it was opened for.
    m_publicDatabase->addOrUpdateRecentFile(id, path, kind,
                                            kind == 0 ? QString() : HWCloudState::userId());
    updateRecentFileMenu();
    // The library pages follow as the menu does: the recent page moves the row, the start
    // page reloads its list.
    if (HomeTab* home = homeTab())
        home->updateRecentLists(id);
}

void MainWindow::removeRecentFiles(const QStringList& ids, bool deleteRows) {
    if (!m_publicDatabase)
        return;
    m_publicDatabase->removeRecentFiles(ids, deleteRows);
    updateRecentFileMenu();
}

void MainWindow::replaceRecentFile(const QString& oldPath, const QString& newPath,
                                   const QString& newId) {
    if (!m_publicDatabase)
        return;
    m_publicDatabase->replaceRecentFile(oldPath, newPath, newId);
    updateRecentFileMenu();
}

bool MainWindow::isWorkingCopySource(const QString& path) const {
    return m_yktPackages.contains(path);
}

void MainWindow::noteWorkingCopy(const QString& source, const QString& copy) {
    m_yktPackages.insert(source, copy);
}

void MainWindow::updateRecentFileMenu() {
    if (!m_ribbon || !m_publicDatabase)
        return;
    // Drive documents are listed only while the drive is signed in, and only the user's own.
    const QList<QPair<QString, QString>> entries = m_publicDatabase->recentMenuEntries(
        OperatorHWCloud::hasAccessToken(), HWCloudState::userId());
    MainActions& actions = m_ribbon->actions();
    for (int i = 0; i < actions.recentFileActs.size(); ++i) {
        QAction* action = actions.recentFileActs.at(i);
        const bool used = i < entries.size();
        action->setVisible(used);
        if (!used)
            continue;
        action->setText(entries.at(i).first);
        action->setData(entries.at(i).second);
        action->setIcon(getFileIcon(entries.at(i).second));
    }
    actions.recentFileSeparatorAct->setVisible(!entries.isEmpty());
}
