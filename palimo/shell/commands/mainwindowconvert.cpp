// MainWindow: the online conversion commands and opening what the conversion page produced.
#include "document/mdichild.h"
#include "foundation/dialogs/dialogplacement.h"
#include "foundation/services/webpageurls.h"
#include "pageview/view/pagerender.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "shell/window/mainwindow.h"
#include "tools/convertdialog/convertfileformaturldialog.h"

#include <QAction>
#include <QActionGroup>
#include <QDebug>
#include <QFileInfo>
#include <QStandardPaths>

void MainWindow::onConvertTriggered(bool) {
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    showConvertDialog(action->property("typeName").toString());
}

void MainWindow::showConvertDialog(QString typeName) {
    QString path;
    if (MdiChild* child = currentMdiChild())
        if (PageRender* view = child->getPageRender(0))
            path = view->filePath();
    QPointer<ConvertFileFormatUrlDialog>& dialog = ConvertFileFormatUrlDialog::instance();
    if (dialog) {
        dialog->setCurrentFilePath(path);
    } else {
        dialog = new ConvertFileFormatUrlDialog(nullptr, typeName, path);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const QString downloads =
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (QActionGroup* group = m_ribbon ? m_ribbon->actions().convertActionGroup : nullptr)
            for (QAction* convert : group->actions())
                dialog->addFile(convert->property("typeName").toString(), downloads);
        connect(dialog, &ConvertFileFormatUrlDialog::requestOpenFile, this,
                &MainWindow::openFileWithDefaultOrCustom);
        // A window of its own, which Qt would centre on the screen: it opens over this window,
        // wherever that stands. Shown again, it stays where the user left it.
        dialog->move(dialogplacement::centredOver(this, dialog->size()));
    }
    dialog->setConvertType(typeName);
    dialog->switchConvertType(getConvertPageUrl(QStringLiteral("convert_dlg")));
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void MainWindow::openFileWithDefaultOrCustom(QString path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        qDebug().noquote() << QStringLiteral("路径不存在:") << path;
        return;
    }
    static const QStringList documents{"zek", "pdf", "ofd", "wem", "zq", "vri", "epub", "ykt"};
    if (info.isFile() && documents.contains(info.suffix().toLower())) {
        openFileAfterEngine(info.absoluteFilePath(), QString());
        showAndActivate();
        return;
    }
    // A folder shows itself; any other file shows its folder instead of being handed to the
    // desktop, which would run a program the page downloaded.
    openFilePos(info.absoluteFilePath());
}
