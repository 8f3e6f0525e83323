// MainWindow: the results of the cloud drive's uploads for the document windows (a local
// document switched over to the drive's copy, a cloud document's notes brought in step) and
// the documents the drive no longer holds. The paths and ids in a result come from the drive
// side, so they are confined before anything on disk changes.
#include "shell/window/mainwindow.h"

#include "accounts/dialogs/backupdeletedataincloudialog.h"
#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"
#include "docora.h"
#include "document/mdichild.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/ownmessageboxlayout.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/engineopen.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/notepaths.h"
#include "foundation/files/safepaths.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "home/hometab.h"
#include "pageview/view/pagerender.h"
#include "web/epub/epubhelper.h"
#include "web/epub/epubmdichild.h"

#include <epub3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMdiSubWindow>

namespace {
// A drive id used as a file name must be one as it stands.
bool isPlainCloudName(const QString& name) {
    // A name is refused, not repaired: if toSafeFileName would change even one character, the
    // comparison fails. An empty name fails as well.
    return !name.isEmpty() && toSafeFileName(name) == name;
}

// The cleaned texts are compared first, which also works for files that do not exist. The
// canonical paths then catch two spellings of one file, such as a link and its target.
// canonicalFilePath is empty for a missing file, so without the emptiness check two different
// missing files would count as the same.
bool samePath(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return QDir::cleanPath(a) == QDir::cleanPath(b) ||
           (!ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath());
}

// The 3-second notice of an upload that did not switch over.
void showUploadMessage(QWidget* parent, const QString& message) {
    OwnMessageBoxLayout layout;
    layout.boxRect = QRect(700, 300, 284, 46);
    layout.showCloseButton = false;
    // An empty rectangle at negative coordinates keeps the title out of the box, leaving only icon
    // and text. The icon ends at 28 + 18 = 46, and the text runs from 52 to 280 within the width
    // of 284.
    layout.titleRect = QRect(-1000, -1000, 0, 0);
    layout.titleHeight = 0;
    layout.iconRect = QRect(28, 14, 18, 18);
    layout.text = message;
    layout.textAlignment = Qt::AlignVCenter;
    layout.textRect = QRect(52, 0, 228, 46);
    // With neither buttons nor a close button, the notice relies on the 3000 ms passed below to go
    // away.
    layout.buttonCount = 0;
    showOwnMessageBox(&layout, parent, true, 3000, nullptr);
}
} // namespace

// Takes the final result of one upload, finds the document window by its path and tries to move it
// to the drive's copy. The document may have been closed meanwhile; then only the message is left
// to show.
void MainWindow::onUploadFileResult(QJsonObject json) {
    if (json.contains(QLatin1String("progress")))
        return;
    const int result = json.value(QLatin1String("result")).toInt();
    const QString resFilePath = json.value(QLatin1String("resFilePath")).toString();
    const QString message = json.value(QLatin1String("message")).toString();
    QMdiSubWindow* sub = nullptr;
    MdiChildProxy* document = nullptr;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
        auto* candidate = qobject_cast<MdiChildProxy*>(window->widget());
        if (candidate && candidate->filePath() == resFilePath) {
            sub = window;
            document = candidate;
            break;
        }
    }
    bool switched = false;
    if (document) {
        const bool active = sub == m_mdiArea->activeSubWindow();
        if (result > 0)
            switched = switchToCloudCopy(sub, document, json, active);
        // Reached for a failed upload and also for a successful one whose copy was refused or
        // could not be opened. Either way the document stays on its local file and its kind goes
        // back to 0.
        if (!switched) {
            document->setFileKind(0);
            if (active)
                emit document->updateViewActions();
        }
    }
    if (!switched && !message.isEmpty())
        showUploadMessage(this, message);
}

// Each return of false comes before the document or its window is changed, so the caller can go on
// with the local file. The new copy must therefore be opened successfully before anything of the
// old one is replaced.
bool MainWindow::switchToCloudCopy(QMdiSubWindow* sub, MdiChildProxy* document,
                                   const QJsonObject& json, bool active) {
    const QString fileId = json.value(QLatin1String("fileId")).toString();
    const QString name = json.value(QLatin1String("path")).toString();
    const QString parentId = json.value(QLatin1String("parentId")).toString();
    if (!isPlainCloudName(fileId)) {
        qWarning() << "palimo: upload result refused, file id" << fileId;
        return false;
    }
    QString copy;
    {
        // The client lives only for this lookup. The path it finds goes through confinedLocalPath,
        // and an empty result ends the switch below.
        OperatorHWCloud client;
        copy = OperatorHWCloud::confinedLocalPath(
            client.getFilePathFromDB(fileId, name, parentId, false));
    }
    if (copy.isEmpty()) {
        qWarning() << "palimo: upload result refused, no copy inside the drive's folder for"
                   << fileId;
        return false;
    }
    const QString title = QFileInfo(copy).completeBaseName();
    if (auto* book = qobject_cast<EpubMdiChild*>(document)) {
        const QString base = m_epubHelper ? m_epubHelper->baseUrl : QString();
        // The book's address is the helper's base, a slash and the drive id: base "b" and id "42"
        // give "b/42".
        void* handle = EPUB3_Open(copy.toStdU16String().c_str(),
                                  (base + QLatin1Char('/') + fileId).toUtf8().constData());
        if (!handle)
            return false;
        book->open(copy, fileId, handle, m_epubHelper.get());
        book->setWindowTitle(title);
        sub->setStatusTip(copy);
        book->setFileKind(3);
        if (active)
            emit book->updateViewActions();
        return true;
    }
    auto* child = qobject_cast<MdiChild*>(document);
    if (!child)
        return false;
    const EngineOpen opened = openEngineDocument(copy);
    if (!opened.document) {
        // No view has taken this context yet, so it is given up here; the document shown so far
        // stays untouched.
        docora_8(opened.context);
        return false;
    }
    PageRender* main = child->getPageRender(0);
    // The old handles are fetched before the loop below gives the views new ones, so that they can
    // still be released at the end.
    void* oldDocument = child->getPageRender(2)->document();
    void* oldContext = main->openContext();
    addOrUpdateRecentFile(fileId, copy, 1);
    // Both views share the one newly opened document and context. The second view may be absent,
    // hence the null check.
    for (PageRender* view : {main, child->getPageRender(1)}) {
        if (!view)
            continue;
        view->markAsCloudDocument(fileId);
        view->setDocument(copy, opened.document, opened.context);
    }
    // Later note uploads write beside the drive's copy, not over the local document's notes.
    main->prepareNotePaths();
    child->setOpenKind(1);
    child->setFilePath(copy);
    child->setWindowTitle(title);
    sub->setStatusTip(copy);
    child->setFileKind(3);
    // Released only now, when the views have been given the new document; earlier they would still
    // be using the old one. The document goes before its context.
    docora_7(oldDocument);
    if (oldContext)
        docora_8(oldContext);
    if (active)
        emit child->updateViewActions();
    return true;
}

// Works in two steps: first the note file on disk, for whichever document the result names, then
// the display, only if that document is the active one.
void MainWindow::onUpdateFileNoteResult(QJsonObject json) {
    if (json.contains(QLatin1String("progress")))
        return;
    const bool success = json.value(QLatin1String("result")).toBool();
    const int errorNo = success ? 0 : json.value(QLatin1String("errorNo")).toInt();
    const QString resFilePath = json.value(QLatin1String("resFilePath")).toString();
    const QString resFileName = json.value(QLatin1String("resFileName")).toString();
    const QString relationFilePath = json.value(QLatin1String("relationFilePath")).toString();
    const QString relationFileId = json.value(QLatin1String("relationFileID")).toString();
    // The document must be one of the drive's copies and its id a plain name; the handed-back
    // note may come only from the program's own folders and must not be the note itself.
    const QString filesRoot = HWCloudState::localFilesRoot();
    // An empty root refuses the result outright, so the path is never tested against an empty
    // folder name.
    const bool documentOk = isPlainCloudName(resFileName) && !filesRoot.isEmpty() &&
                            isPathInsideFolder(relationFilePath, filesRoot);
    const QString noteFile =
        documentOk ? getNoteXmlPath(relationFilePath, true, resFileName) : QString();
    bool quiet = false;
    if (success) {
        // Were the handed-back file the note itself, the removal after the copy would delete the
        // only note; samePath rules that out.
        const bool handBackOk = documentOk && !resFilePath.isEmpty() &&
                                !samePath(resFilePath, noteFile) &&
                                isPathInsideAnyFolder(resFilePath, {filesRoot, getPrivateTempDir()});
        if (handBackOk) {
            // The source is removed only after a successful copy, so a failed copy leaves the
            // handed-back note where it is.
            if (copyFileToPath(resFilePath, noteFile, true))
                QFile::remove(resFilePath);
        } else {
            qWarning() << "palimo: note result refused:" << resFilePath << "for" << resFileName;
        }
    } else if (errorNo == -1) {
        if (!documentOk)
            qWarning() << "palimo: note result refused:" << relationFilePath;
        else if (handleFileNotInCloud(relationFileId, relationFilePath, resFilePath))
            return;
        // The missing document has had its own handling, so the view is told to treat this failure
        // quietly. When the user deleted the copy during the call, the method has already
        // returned.
        quiet = true;
    }
    MdiChild* child = activeMdiChild();
    PageRender* view = child ? child->getPageRender(0) : nullptr;
    // Without the check for an empty name, a view with an empty cloud id would match a result that
    // names no document.
    if (!view || resFileName.isEmpty() || view->cloudFileId() != resFileName)
        return;
    view->setCloudNoteState(success ? 3 : 6);
    if (view->isEnabled()) {
        emit child->updateViewActions();
        view->uploadFileNoteToHWCloudResult(success, quiet);
    }
}

// True means the user had the local copy deleted during this call. The value 2 passed on marks a
// document that was already open and so must stay open if it is kept.
bool MainWindow::handleFileNotInCloud(QString strFileId, QString strFilePath,
                                      QString strNotePath) {
    if (findMdiChild(strFilePath))
        return askAboutFileNotInCloud(strFileId, strFilePath, strNotePath, 2);
    // The copy is opened first, as any other open, and the question comes over it once it is.
    openFileAfterEngine(
        strFilePath, QString(),
        [=](int opened) { askAboutFileNotInCloud(strFileId, strFilePath, strNotePath, opened); },
        {1, QString(), QString(), true});
    // The question may still be to come, so the caller is told that nothing was deleted. The
    // lambda holds copies of the strings because it can run after this call has returned.
    return false;
}

bool MainWindow::askAboutFileNotInCloud(const QString& strFileId, const QString& strFilePath,
                                        const QString& strNotePath, int opened) {
    BackUpDeleteDataInCloudDialog dialog(strFileId, strFilePath, strNotePath, this);
    dialog.setWindowTitle(QStringLiteral("提示"));
    bool deleted = false;
    // Capturing the local flag by reference works because the dialog is local too, and its signal
    // arrives while exec below is running.
    connect(&dialog, &BackUpDeleteDataInCloudDialog::deleteFileFromLocal, this,
            [this, &deleted](QString fileId, QString filePath, QString notePath) {
                deleteLocalCloudFile(fileId, filePath, notePath);
                deleted = true;
            });
    connect(&dialog, &BackUpDeleteDataInCloudDialog::openLocalFile, this,
            [this](QString path) { openFileAfterEngine(path, QString()); });
    // The dialog runs its own event loop, in which windows can close, so the document is looked up
    // again by path afterwards.
    DialogSeam::exec(&dialog);
    // The temporary open goes again unless the document was open before.
    if (!deleted && opened != 2)
        closeSubWindowTab(findMdiChild(strFilePath));
    return deleted;
}

void MainWindow::deleteLocalCloudFile(QString strFileId, QString strFilePath,
                                      QString strNotePath) {
    // The window is closed before its files are removed. The document that then becomes current is
    // repainted and both its views are laid out anew.
    if (QMdiSubWindow* shown = findMdiChild(strFilePath)) {
        closeSubWindowTab(shown);
        if (MdiChild* current = currentMdiChild()) {
            current->update();
            for (PageRender* view : {current->getPageRender(0), current->getPageRender(1)})
                if (view)
                    view->updateLayout();
        }
    }
    // Only the drive's copies, the note folder and the program's own scratch files go.
    const QString filesRoot = HWCloudState::localFilesRoot();
    for (const QString& path : {strNotePath, strFilePath}) {
        // A missing note or an already deleted copy is passed over without a warning, and a folder
        // is never removed here.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        if (!removeIfInside(path, {filesRoot, noteFilesFolder(), getPrivateTempDir()}))
            qWarning() << "palimo: not a cloud copy, kept:" << path;
    }
    // The home page is told whether or not a file was really removed, since the drive's entry is
    // gone in either case.
    if (HomeTab* home = homeTab())
        home->clearInvalidCloudData(strFileId, strFilePath, strNotePath);
}
