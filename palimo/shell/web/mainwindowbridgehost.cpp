/*
 * Forwards the page bridge's requests to the main window, its title bar, the cloud drive's state
 * and the shared pop-up dialog. The only state it keeps is the window pointer, which it uses
 * unchecked, so the window must outlive it.
 */
#include "shell/web/mainwindowbridgehost.h"

#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/dialogs/popupinstances.h"
#include "foundation/process/processstate.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "shell/window/mainwindow.h"
#include "web/memberrightsinfodialog.h"

MainWindowBridgeHost::MainWindowBridgeHost(MainWindow* window) : m_window(window) {}

void MainWindowBridgeHost::openUrlInBrowser(const QString& url) {
    m_window->openUrlInBrowser(url);
}

bool MainWindowBridgeHost::signInModally() {
    m_window->execLoginPopup(m_window);
    // The answer comes from the global login state once the pop-up has closed, so a user who was
    // signed in before and cancels still counts as signed in.
    return g_loginInfo.isLogin != 0 && g_loginInfo.isValid != 0;
}

void MainWindowBridgeHost::perCenterSetCurrentMainTab(const QString& page, const QString& tab) {
    m_window->perCenterSetCurrentMainTab(page, tab);
}

void MainWindowBridgeHost::closePerCenter() {
    if (TitleBarWithTab* bar = m_window->titleBar())
        bar->closePerCenterPage();
}

bool MainWindowBridgeHost::clearCache() {
    return m_window->clearCache();
}

bool MainWindowBridgeHost::cloudDriveHasAccessToken() {
    return OperatorHWCloud::hasAccessToken();
}

bool MainWindowBridgeHost::cloudStartupCheckFinished() {
    return HWCloudState::startupCheckFinished();
}

bool MainWindowBridgeHost::isRecentLocalDocument(const QString& path) {
    // A path is recent when the database finds a non-empty id for it; without a database the
    // answer is false.
    return !path.isEmpty() && m_window->publicDatabase() &&
           !m_window->publicDatabase()->getRecentFileIdByPath(path).isEmpty();
}

MemberRightsInfoDialog* MainWindowBridgeHost::popupDialog() {
    return static_cast<MemberRightsInfoDialog*>(getMemberRightsInfoDialog());
}

// The next use makes a fresh dialog: the closed one may still hold the page it showed.
void MainWindowBridgeHost::releasePopupDialog(MemberRightsInfoDialog* dialog) {
    if (!dialog)
        return;
    dialog->hide();
    // Deletion waits for the event loop, so a dialog method still running can return first.
    dialog->deleteLater();
}
