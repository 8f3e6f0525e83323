#pragma once
// SettingsCenter: the commands of the title bar's settings-centre menu (MainActions builds the
// menu and its six actions): 0 preferences, 1 the help manual, 2 user feedback, 3 clearing the
// embedded browser's cache, 4 the update check, 5 about.
//
// Everything except clearing the cache belongs to other parts of the main window and leaves
// as a signal. Clearing the cache has the installed page-bridge host (the main window) delete
// the browser's cookies and HTTP cache and the engine re-apply its display settings, asks for
// the analysis caches to be cleared, shows "清除内嵌浏览器缓存成功。" and ends the web login
// with a logout command.
//
// Ownership: a child of the main window; GUI thread only; nothing throws.
#include <QObject>

class MainActions;
class QWidget;

class SettingsCenter : public QObject {
    Q_OBJECT
public:
    SettingsCenter(MainActions& actions, QWidget* mainWindow);

    // The manual beside the program: <application folder>/palimo-help-v9.pdf.
    static QString helpManualPath();
    // The maker's feedback page on its product site; empty while the site is not configured.
    static QString feedbackUrl();

public slots:
    // Runs entry index of the menu; the menu is hidden first for entries 0-4; other indexes
    // do nothing.
    void settingActions(int index);
    void clearBrowserCache();

signals:
    void showSettingPage(int tab);          // 0 the first tab, 7 the "about" tab
    void openDocument(const QString& path); // the help manual
    void openUrlInBrowser(const QString& url);
    void checkForUpdates();
    void clearAnalysisCache();                // cached background-analysis results
    void accountCommand(const QString& json); // for the login form with key 1

private:
    MainActions& m_actions;
    QWidget* m_mainWindow;
};
