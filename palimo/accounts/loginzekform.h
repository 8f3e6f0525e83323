// LoginZekForm: the window around the maker's account pages, one per mode, kept by the main
// window (MainWindow::getLoginForm):
//   mode 0  the login window (login page, other providers' login pages, registration);
//   mode 1  the account pop-up under the title bar's user button (no title bar);
//   mode 2  the account centre (profile and account cancellation).
// The page runs in a ShowUrlForm child; a ZekTitleWidget sits above it. The window owns the
// sign-in, sign-out and cancellation flows (loginzekformsignin.cpp) and answers the account
// pages' bridge messages (loginzekformbridge.cpp). Close requests from the window system hide
// it. GUI thread only; every request waits synchronously in a nested event loop.
#pragma once

#include "web/qbaseshowdialog.h"

#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QVariantList>

class QTimer;
class QVBoxLayout;
class ShowUrlForm;
class ZekTitleWidget;

class LoginZekForm : public QBaseShowDialog {
    Q_OBJECT
public:
    enum PageMode {
        NotLogin = 0,
        Logined = 1,
        VipLogined = 2,
        ZekLogin = 3,
        QqLogin = 4,
        WeixinLogin = 5,
        SinaLogin = 6,
        VozariLogin = 7,
        Register = 8,
        LogoffForm = 9,
    };

    LoginZekForm(int mode, QWidget* parent = nullptr);
    ~LoginZekForm() override;

    int key() const { return m_mode; }
    // The current page mode (an index of g_loginStateNames); the main window sets it directly.
    int page = NotLogin;
    // Retries left for the sign-in request; 3 between sign-ins.
    int loginRetriesLeft = 3;
    // An account-cancellation request was sent from this showing of the account centre.
    bool logoffPending = false;

    // Loads url into the page; returns the page's answer.
    bool loadUrl(const QString& url);
    // Whether url is non-empty and the address the page was last told to load.
    bool isUrlLoaded(const QString& url) const;
    // Whether the login page has an address; when not, tells the user (over parent) that the
    // service cannot be reached. Asked before the sign-in window is shown.
    static bool loginPageReachable(QWidget* parent);
    // The maker's login page in this window, framed again; neither resizes nor shows.
    void loadLoginPage();
    // Lays out the title bar for the current page mode.
    void applyPageMode();
    // Resizes the window to the current page mode's size when apply is true.
    void resizeToPageMode(bool apply);
    void centerOnParent();
    void raiseAndCenter();
    // The page message "thirdLogin": another provider's login page or the registration page.
    void openThirdLoginPage(const QString& json);
    // The pop-up's hide timer (the main window starts it when the pointer leaves its button).
    void startCloseTimer(int ms);
    void stopCloseTimer();
    ShowUrlForm* webPage() const { return m_page; }
    ZekTitleWidget* titleBar() const { return m_titleBar; }
    // The delay before a failed sign-in is sent again (2,000 ms; tests shorten it).
    void setRetryDelay(int ms) { m_retryDelayMs = ms; }

    // ---- sign-in, sign-out, cancellation (loginzekformsignin.cpp) ----
    void onDeliverLoginInfo(const QString& json);
    void requestUidLogin();
    void onUidLoginReply(const QByteArray& bytes);
    void retryOrReportLoginFailure(const QString& failureJson);
    void logoutFromPopup(const QString& callbackName);
    void handleLogoffCommand(const QString& json, const QString& callbackName);

    // ---- the account pages' bridge (loginzekformbridge.cpp) ----
    void onInvokeMethod(const QString& name, const QVariantList& args);
    // The page's request proxy; answers callbackName with the reply (and "url") or an error.
    void requestToServer(const QString& json, const QString& callbackName);
    // The page's SQL service over the application database, restricted to plain statements on
    // its own tables; refused requests answer {"status": 300, "sets": []}.
    QJsonObject executeSql(const QString& json);

public slots:
    // An account command ({"op": "login" | "logout" | "show" | "profile"}).
    void handleAccountCommand(const QString& json);
    void verifyUser(const QString& json);

signals:
    // A message for the page: its function name and JSON text.
    void sigSendMessageToJS(QString method, QString text);
    void closeLoginZekForm();
    void logoutSucceed();
    void loginZekSucceed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildContent();
    void wire();
    void applyZekLoginSteps();
    // The sign-out request shared by the pop-up and the account command; true on code 200.
    enum class LogoutOutcome { Succeeded, Refused, Failed };
    LogoutOutcome sendLogout();
    static LogoutOutcome logoutOutcome(bool failed, const QByteArray& body);
    // The same request without waiting: signs out and hides as its outcome says once it ends.
    void sendLogoutLater();
    void markSignedOut();
    void answer(const QString& callbackName, const QJsonObject& object);

    int m_mode;
    ShowUrlForm* m_page = nullptr;
    ZekTitleWidget* m_titleBar = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QTimer* m_closeTimer = nullptr;
    int m_retryDelayMs = 2000;
};
