/*
 * Answers the page bridge's requests for the main window it points to. Sign-in runs the window's
 * login form in a modal loop, and the two cloud queries pass on what the accounts code reports.
 * The remaining members do nothing, or answer false or null.
 */
#include "shell/mainwindowbridgehost.h"

#include "accounts/hwcloudstate.h"
#include "accounts/loginzekform.h"
#include "accounts/operatorhwcloud.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/process/processstate.h"
#include "foundation/services/serviceurlmap.h"
#include "shell/mainwindow.h"

#include <QPointer>

MainWindowBridgeHost::MainWindowBridgeHost(MainWindow* window) : m_window(window) {}

void MainWindowBridgeHost::openUrlInBrowser(const QString&) {}

bool MainWindowBridgeHost::signInModally() {
    QPointer<LoginZekForm> form =
        static_cast<LoginZekForm*>(m_window->getLoginForm(0, m_window, true));
    if (!form)
        return false;
    const QString url = g_serviceUrlMap.value(QStringLiteral("LoginPopupForm"));
    // A form that already has the login page loaded is shown without loading it again.
    if (!form->isUrlLoaded(url))
        form->loadUrl(url);
    DialogSeam::exec(form);
    // The answer comes from the shared login state, not the dialog's result: cancelling while
    // still validly signed in gives true.
    return g_loginInfo.isLogin != 0 && g_loginInfo.isValid != 0;
}

void MainWindowBridgeHost::perCenterSetCurrentMainTab(const QString&, const QString&) {}

void MainWindowBridgeHost::closePerCenter() {}

bool MainWindowBridgeHost::clearCache() {
    return false;
}

bool MainWindowBridgeHost::cloudDriveHasAccessToken() {
    return OperatorHWCloud::hasAccessToken();
}

bool MainWindowBridgeHost::cloudStartupCheckFinished() {
    return HWCloudState::startupCheckFinished();
}

MemberRightsInfoDialog* MainWindowBridgeHost::popupDialog() {
    return nullptr;
}

void MainWindowBridgeHost::releasePopupDialog(MemberRightsInfoDialog*) {}
