#include "shell/mainwindowbridgehost.h"

#include "accounts/operatorhwcloud.h"
#include "shell/mainwindow.h"

MainWindowBridgeHost::MainWindowBridgeHost(MainWindow* window) : m_window(window) {}

void MainWindowBridgeHost::openUrlInBrowser(const QString&) {}

bool MainWindowBridgeHost::signInModally() {
    return false;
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
    return false;
}

MemberRightsInfoDialog* MainWindowBridgeHost::popupDialog() {
    return nullptr;
}

void MainWindowBridgeHost::releasePopupDialog(MemberRightsInfoDialog*) {}
