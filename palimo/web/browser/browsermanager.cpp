/*
 * Creates the shared downloads panel and tracks the browser windows it makes until they are
 * destroyed.
 */
#include "web/browser/browsermanager.h"

#include "web/browser/browserwindow.h"
#include "web/downloads/downloadmanagerwidget.h"

BrowserManager::BrowserManager(QWidget* parent, SqliteHelp* database)
    : QObject(parent), m_downloadManagerWidget(new DownloadManagerWidget(parent, database)) {
    // An open downloads panel must not keep the application running after the last other window
    // closes.
    m_downloadManagerWidget->setAttribute(Qt::WA_QuitOnClose, false);
}

BrowserWindow* BrowserManager::createWindow(bool offTheRecord, QWidget* parent) {
    auto* window = new BrowserWindow(this, parent, offTheRecord);
    m_windows.append(window);
    // The pointer is only compared here, as the window is already being destroyed.
    connect(window, &QObject::destroyed, this, [this, window] { m_windows.removeAll(window); });
    return window;
}
