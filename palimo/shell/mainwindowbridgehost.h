// MainWindowBridgeHost: the main window's answers to the page bridge (BridgeHost).
//
// Installed by the main window's initialisation step and uninstalled when it is destroyed (the
// main window owns it). Members whose feature is not wired into the main window yet answer as
// an unavailable service does: nothing happens, false, or null. GUI thread only.
#pragma once

#include "web/bridgehost.h"

class MainWindow;

class MainWindowBridgeHost : public BridgeHost {
public:
    explicit MainWindowBridgeHost(MainWindow* window);

    void openUrlInBrowser(const QString& url) override;
    // Runs the login window modally on the login page; true when signed in afterwards.
    bool signInModally() override;
    void perCenterSetCurrentMainTab(const QString& page, const QString& tab) override;
    void closePerCenter() override;
    bool clearCache() override;
    // The cloud drive holds an access token (OperatorHWCloud::hasAccessToken).
    bool cloudDriveHasAccessToken() override;
    bool cloudStartupCheckFinished() override;
    MemberRightsInfoDialog* popupDialog() override;
    void releasePopupDialog(MemberRightsInfoDialog* dialog) override;

private:
    MainWindow* m_window;
};
