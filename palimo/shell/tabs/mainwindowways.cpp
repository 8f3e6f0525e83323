// MainWindow's ways into opening that it owns itself: the file dialog, the recent-file actions,
// a plain path, and a document's attachments.
#include "shell/window/mainwindow.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/services/webpageurls.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <childprocess.h>

namespace {
const QString kLastDirKey = QStringLiteral("lastDir");
const QString kOpenFilter = QStringLiteral(
    "可用文件类型(*.zek *.pdf *.wem *.zq *.vri *.epub *.ykt *.ofd);;ZEK 文件(*.zek);;PDF "
    "文件(*.pdf);;ZQ 文件(*.zq);;WEM 文件(*.wem);;VRI 文件(*.vri);;EPUB 文件(*.epub);;YKT "
    "文件(*.ykt);;OFD 文件(*.ofd)");

bool isDocumentSuffix(const QString& suffix) {
    static const QStringList suffixes{"zek", "pdf", "vri", "zq", "wem", "epub", "ykt", "ofd"};
    return suffixes.contains(suffix.toLower());
}

// Files that run something when the desktop "opens" them.
bool isProgramFile(const QFileInfo& info) {
    static const QStringList suffixes{
        "exe", "com", "bat", "cmd", "msi", "msp", "scr", "pif", "cpl", "dll", "lnk", "reg",
        "hta", "vbs", "vbe", "js", "jse", "wsf", "wsh", "ps1", "psm1", "jar", "sh", "bash",
        "zsh", "csh", "py", "pyw", "pl", "rb", "php", "run", "bin", "appimage", "desktop",
        "deb", "rpm", "so", "app", "command"};
    return info.isExecutable() || suffixes.contains(info.suffix().toLower());
}

} // namespace

QString MainWindow::lastDirectory() const {
    const QString last = QSettings().value(kLastDirKey).toString();
    if (g_platformIndex == 0 && last.isEmpty())
        return QStringLiteral("/tablet");
    // A folder that is gone, or none yet, starts in Documents, not in the working folder.
    return chooserStartFolder(last);
}

int MainWindow::open() {
    const QStringList names = DialogSeam::getOpenFileNames(this, QStringLiteral("打开文件"),
                                                           lastDirectory(), kOpenFilter);
    QString last;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        // An open document only comes to the front; the road does exactly that.
        openFileAfterEngine(name, lastReadPosition(name));
        last = name;
    }
    if (!last.isEmpty())
        QSettings().setValue(kLastDirKey, QFileInfo(last).absolutePath());
    return 1;
}

void MainWindow::openRecentFile() {
    // The recent list is where a reader goes back to a document: it opens where they stopped
    // (when reading positions are remembered; the open road checks that).
    if (auto* action = qobject_cast<QAction*>(sender()))
        openFileAfterEngine(action->data().toString(),
                            lastReadPosition(action->data().toString()));
}

void MainWindow::openFileByPath(const QString& path) {
    openFileAfterEngine(path, QString());
}

void MainWindow::OpenAttachFile(QString szPathName) {
    const QFileInfo info(szPathName);
    if (isDocumentSuffix(info.suffix())) {
        openFileAfterEngine(szPathName, QString());
        return;
    }
    // An attachment comes from the document's author: a program or script in it is only shown
    // in its folder, never started, and anything else opens with the desktop's program only
    // when the user agrees.
    if (isProgramFile(info)) {
        openFilePos(info.absoluteFilePath());
        return;
    }
    const QString question =
        QStringLiteral("附件“%1”不是文档，是否用系统默认程序打开？").arg(info.fileName());
    if (DialogSeam::question(this, QStringLiteral("提示"), question) == QMessageBox::Yes)
        openUrlAsChild(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void MainWindow::initLastOpenFiles() {
    if (!m_preferences.openLastFiles)
        return;
    // The engine's opens wait in the order asked: the first document first, the others after.
    for (const LastOpenFile& file : m_lastOpenFiles)
        if (!file.path.isEmpty())
            openFileAfterEngine(file.path, file.lastReadPos, {}, {file.kind, file.id});
}
