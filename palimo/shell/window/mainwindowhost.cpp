// MainWindow as the host of the page views: the layout preferences, the current document
// window, the reading position store, full screen and the commands of the page menus.
#include "shell/window/mainwindow.h"

#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"

#include <QAction>

#include <QMetaObject>

bool MainWindow::singlePageSetting() const {
    return m_preferences.pageSingle;
}

bool MainWindow::continuousSetting() const {
    return m_preferences.pageContinue;
}

int MainWindow::scaleModeSetting() const {
    return m_preferences.scaleMode;
}

bool MainWindow::doublePageShowGap() const {
    return m_preferences.doublePageShowGap;
}

bool MainWindow::doublePageStartLeft() const {
    return m_preferences.doublePageStartLeft;
}

QWidget* MainWindow::currentDocumentWindow() const {
    return m_currentDocumentWindow.load();
}

void MainWindow::saveLastReadPos(const QString& id, const QString& json) {
    if (m_publicDatabase)
        m_publicDatabase->saveLastReadPos(json, id, m_preferences.rememberReadPosition);
}

bool MainWindow::isFullScreen() const {
    return isFullScreenI();
}

void MainWindow::runCommand(const char* name) {
    // Commands arrive as their parts of the main window are built; a missing one does nothing.
    const QByteArray signature = QByteArray(name) + "()";
    if (signature == "search()" && m_ribbon) {
        QAction* find = m_ribbon->actions().searchAct;
        find->setChecked(!find->isChecked());
    }
    if (metaObject()->indexOfSlot(signature.constData()) >= 0)
        QMetaObject::invokeMethod(this, name);
}
