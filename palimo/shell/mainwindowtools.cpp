// MainWindow: the document tools (merging) and showing a file's place in the file manager.
#include "document/mdichild.h"
#include "foundation/widgets/decoratedtitlebar.h"
#include "pageview/view/pagerender.h"
#include "shell/mainwindow.h"
#include "tools/merge/mergedocumentdialog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void MainWindow::mergeDocument() {
    if (m_mergeDialog) {
        m_mergeDialog->raise();
        m_mergeDialog->activateWindow();
        return;
    }
    auto* dialog = new MergeDocumentDialog(this);
    m_mergeDialog = dialog;
    if (MdiChild* child = activeMdiChild()) {
        PageRender* view = child->getPageRender(0);
        dialog->addOpenedDocument(view ? view->canonicalPath() : QString(), child->sourcePackagePath());
    }
    connect(dialog, &MergeDocumentDialog::openLocalFile, this,
            [this](const QString& path) { openFile(path, QString(), false); });
    connect(dialog, &MergeDocumentDialog::openFilePos, this, &MainWindow::openFilePos);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        dialog->deleteLater();
        if (m_mergeDialog == dialog)
            m_mergeDialog = nullptr;
    });
    attachCustomTitleBarForDialog(*dialog, false);
    dialog->show();
}

// The desktop's file manager opens the folder; selecting the file in it has no portable form,
// so a file shows as its folder (as attachments that are programs do).
void MainWindow::openFilePos(QString path) {
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
