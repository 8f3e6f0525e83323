// BridgeHost: what the page bridge needs of the rest of the program (the main window, the
// sign-in window, the personal centre, the cloud drive, the shared pop-up dialog). The shell
// installs one implementation at start-up; until then every such request does nothing and the
// page is answered as if the service were unavailable (not signed in, no token, false).
//
// The installed object is not owned and must outlive every page form. GUI thread only.
#pragma once

#include <QString>

class QWidget;
class MemberRightsInfoDialog;

class BridgeHost {
public:
    virtual ~BridgeHost();

    static BridgeHost* instance();
    static void install(BridgeHost* host); // null uninstalls

    // The built-in browser shows url.
    virtual void openUrlInBrowser(const QString& url) = 0;
    // Runs the sign-in window modally (the caller's form may be gone afterwards); true when the
    // user is signed in when it returns.
    virtual bool signInModally() = 0;
    virtual void perCenterSetCurrentMainTab(const QString& page, const QString& tab) = 0;
    virtual void closePerCenter() = 0;
    // Clears the program's caches; false when something could not be cleared.
    virtual bool clearCache() = 0;
    // The cloud drive holds an access token.
    virtual bool cloudDriveHasAccessToken() = 0;
    // The home page's start-up check of the cloud-drive sign-in has finished.
    virtual bool cloudStartupCheckFinished() = 0;
    // path is a local document of the recent list (the check the recent page's rename, upload
    // and folder calls use). Default: false.
    virtual bool isRecentLocalDocument(const QString& path);
    // The process-wide web pop-up dialog, created on first use; null when there is none.
    virtual MemberRightsInfoDialog* popupDialog() = 0;
    // The pop-up was closed by its user: forget it (deleteLater) so the next use makes a new one.
    virtual void releasePopupDialog(MemberRightsInfoDialog* dialog) = 0;
};

// The main window as the shell publishes it (application property "mainWindow"), or null.
QWidget* programMainWindow();
