// MainWindowBridgeHost: the main window's answers to the page bridge (BridgeHost).
//
// Installed by the main window's initialisation step and uninstalled when it is destroyed (the
// main window owns it). Each member hands the request to the main window, its title bar (the
// personal centre's page) or the process-wide pop-up dialog. GUI thread only.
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
    // A local document of the main window's recent list (PublicDatabase::getRecentFileIdByPath).
    bool isRecentLocalDocument(const QString& path) override;
    // The process-wide MemberRightsInfoDialog; released dialogs are deleted later, so the next
    // request makes a new one.
    MemberRightsInfoDialog* popupDialog() override;
    void releasePopupDialog(MemberRightsInfoDialog* dialog) override;

private:
    MainWindow* m_window;
};
