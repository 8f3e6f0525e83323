// BrowserManager: owns the built-in browser's windows list and the one downloads panel that all
// browser windows share. Made once by the main window and kept for the rest of the run.
//
// The windows are not owned (each is a child of its host); a window leaves the list when it is
// destroyed. The downloads panel is a child of the manager's parent widget. GUI thread only.
#pragma once

#include <QList>
#include <QObject>

class BrowserWindow;
class DownloadManagerWidget;
class SqliteHelp;
class QWidget;

class BrowserManager : public QObject {
    Q_OBJECT
public:
    // database: the download history's connection; null takes the main window's.
    explicit BrowserManager(QWidget* parent, SqliteHelp* database = nullptr);

    // A new window; offTheRecord makes its pages use the profile that keeps nothing on disk.
    // The caller shows and places it.
    BrowserWindow* createWindow(bool offTheRecord, QWidget* parent);
    BrowserWindow* createWindow(QWidget* parent) { return createWindow(false, parent); }

    const QList<BrowserWindow*>& windows() const { return m_windows; }
    DownloadManagerWidget* downloadManagerWidget() const { return m_downloadManagerWidget; }

private:
    QList<BrowserWindow*> m_windows;
    DownloadManagerWidget* m_downloadManagerWidget;
};
