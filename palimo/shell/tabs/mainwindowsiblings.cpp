// MainWindow's request protocol between instances that show documents: a document is opened
// here only after every sibling answered that it does not show it already.
#include "shell/window/mainwindow.h"

#include "home/hometab.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

// Opens at once only a document this window already shows; otherwise stores the request and asks
// the siblings. The 1 returned then means that the question went out, not that a document is open:
// checkSiblingOpenResult does the opening.
int MainWindow::openFileInMultiInstanseApp(QString fileName, QString strLastOpenPosInfo,
                                           bool bOpenWithShowTranslate, int FileKind,
                                           QString strFileIDForCloud,
                                           QString strNoteFileIDForCloud, bool bOpenTemp,
                                           int callBackKind, QVariantList callbackInfoList) {
    m_siblingRequest.fileName.clear();
    m_siblingAnswers = 0;
    // No sibling is asked here and no callback signal follows; the return value alone carries the
    // result.
    if (findMdiChild(fileName))
        return openFile(fileName, strLastOpenPosInfo, bOpenWithShowTranslate, FileKind,
                        strFileIDForCloud, strNoteFileIDForCloud, bOpenTemp, false);
    // Stored before the signal, since a directly connected slot may answer before emit returns.
    m_siblingRequest = {fileName,          strLastOpenPosInfo, bOpenWithShowTranslate,
                        FileKind,          strFileIDForCloud,  strNoteFileIDForCloud,
                        bOpenTemp,         callBackKind,       callbackInfoList};
    emit requestOpenFileForMultiInsApp(fileName);
    return 1;
}

void MainWindow::checkOpened(QString fileName) {
    // Where the path leads is found off this thread (the file may lie on a file system that
    // answers slowly); the answer comes then, after those asked before.
    m_siblingLooks.find(fileName, this, [this](const FoundPath& where) {
        const QString& path = where.canonical;
        const bool found = !path.isEmpty() && openDocumentWindow(path);
        // A "no" is sent as well, because the asking side counts the answers.
        emit checkFileOpenedResult(path, found);
        if (!found)
            return;
        openFile(path);
        focusFrontDocument();
        setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
        // Changing the window flags hides a widget, so it has to be shown again.
        show();
    });
}

void MainWindow::checkSiblingOpenResult(QString strPath, bool bOpened, int iCheckTotal) {
    if (strPath != m_siblingRequest.fileName) {
        m_siblingRequest.fileName = strPath;
        m_siblingAnswers = 1;
        return;
    }
    // With iCheckTotal 3, two "no" answers raise the count to 1 and 2 and return; the third makes
    // it 3 and goes on. A "yes" returns before counting.
    if (bOpened || ++m_siblingAnswers != iCheckTotal)
        return;
    // A copy, because the open ends later and a new request may overwrite the member meanwhile.
    const SiblingRequest r = m_siblingRequest;
    const auto answer = [this, r](int result) {
        const bool opened = result >= 0;
        // value() gives an empty QVariant past the list's end, so missing arguments become empty
        // strings.
        const auto argument = [&r](int i) { return r.callbackArgs.value(i).toString(); };
        if (r.callbackKind == 1) {
            emit openHWCFileResult(opened, 0, argument(0));
        } else if (r.callbackKind == 2) {
            if (HomeTab* home = homeTab())
                emit home->openHWCFileResultOnOtherPart(opened, argument(0), argument(1),
                                                        argument(2), argument(3), argument(4));
        } else if (r.callbackKind == 3) {
            emit openLocalFileResult(opened, argument(0), argument(1));
        }
    };
    openFileAfterEngine(r.fileName, r.position, answer,
                        {r.kind, r.cloudFileId, r.cloudNoteId, r.temporary});
}

void MainWindow::siblingProximityRequest(QRect rect) {
    if (!m_titleBar)
        return;
    // A bar at (0, 0) in a window at (100, 50) gives an area starting at (100, 50).
    const QRect titleArea = m_titleBar->geometry().translated(pos());
    if (titleArea.intersects(rect))
        emit acceptSiblingProximity(titleArea);
}

void MainWindow::openFileFromSiblingRequest(QString fileName) {
    m_siblingLooks.find(fileName, this, [this, fileName](const FoundPath& found) {
        // A missing path or a folder is dropped silently, before openFile could show its message
        // box.
        if (!found.isFile)
            return;
        // The focus moves whatever the open's result, which the callback ignores.
        openFileAfterEngine(fileName, lastReadPosition(fileName),
                            [this](int) { focusFrontDocument(); });
    });
}
