// MainWindow's service token and signed-in account: the server-time offset and the token
// renewal, the module configuration the service hands out, the start-up check of the stored
// account, the login forms and the user button.
#include "shell/window/mainwindow.h"

#include "home/hometab.h"

#include "accounts/loginzekform.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/process/appenvironment.h"
#include "foundation/process/processstate.h"
#include "foundation/services/accounttables.h"
#include "foundation/services/servicehosts.h"
#include "foundation/services/serviceurlmap.h"
#include "foundation/services/webpageurls.h"
#include "foundation/network/httprequest.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/settings/settingscenter.h"
#include "shell/start/readerengine.h"
#include "shell/accounts/storedlogin.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <docora.h>

#include <QAction>
#include <QDateTime>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
constexpr int kServerTimeTimeoutMs = 1000;
constexpr int kRetryAfterBadReplyMs = 5000;
constexpr int kRetryAfterNoReplyMs = 3000;
constexpr int kRenewTokenMs = 180000;
constexpr int kUserCardDelayMs = 700;
constexpr int kUserCardCloseMs = 1500;
constexpr char kModuleConfigPath[] = "/vozod/conf/module";
constexpr int kModuleConfigTimeoutMs = 10000;

// The client identity the token is computed for; the application key is configuration.
QString clientIdentity(const QString& appKey) {
    return QStringLiteral("pqhvaw_xpgqlz_yn|%1|KMOO.IGVOYN.ECRMFN").arg(appKey);
}

// The service's module configuration laid over the one in force: a module the answer names
// takes the answer's members and keeps the others, so an answer that carries only, say, the
// agreement version leaves the other modules switched as they were. The AI page is shown with
// the program's bridge, so its address is taken only on a host of the maker.
QJsonObject mergedModuleConfig(QJsonObject config, const QJsonObject& answer) {
    QJsonObject modules = config.value(QStringLiteral("module")).toObject();
    const QJsonObject given = answer.value(QStringLiteral("module")).toObject();
    for (auto it = given.begin(); it != given.end(); ++it) {
        if (!it.value().isObject())
            continue;
        QJsonObject module = modules.value(it.key()).toObject();
        const QJsonObject fields = it.value().toObject();
        for (auto field = fields.begin(); field != fields.end(); ++field) {
            const bool foreignPage = it.key() == QLatin1String("ai") &&
                                     field.key() == QLatin1String("aiurl") &&
                                     !isTrustedServiceUrl(QUrl(field.value().toString()));
            if (!foreignPage)
                module.insert(field.key(), field.value());
        }
        modules.insert(it.key(), module);
    }
    config.insert(QStringLiteral("module"), modules);
    if (answer.contains(QStringLiteral("last-modified")))
        config.insert(QStringLiteral("last-modified"), answer.value(QStringLiteral("last-modified")));
    config.insert(QStringLiteral("isValid"), true);
    return config;
}
} // namespace


void MainWindow::setTimerSeam(TimerSeam seam) { m_timerSeam = std::move(seam); }
void MainWindow::setClockSeam(ClockSeam seam) { m_clockSeam = std::move(seam); }

void MainWindow::schedule(int delayMs, const char* slot) {
    if (m_timerSeam) {
        m_timerSeam(delayMs, slot);
        return;
    }
    const QByteArray name(slot);
    QTimer::singleShot(delayMs, this, [this, name] { QMetaObject::invokeMethod(this, name.constData()); });
}

qint64 MainWindow::clockNow() const {
    return m_clockSeam ? m_clockSeam() : QDateTime::currentMSecsSinceEpoch();
}

void MainWindow::handleTimeout_getAuth(bool bTryOnce) {
    if (g_mainWindowClosing)
        return;
    if (!m_serverTimeReady) {
        requestServerTime(bTryOnce);
        return;
    }
    computeServiceToken();
    schedule(kRenewTokenMs, "handleTimeout_getAuth");
}

// Only the start waits for the answer. The renewal and the retries run from a timer, maybe under
// an open dialog, and a wait's inner event loop there could delete a window closed meanwhile
// under the dialog it still runs.
void MainWindow::requestServerTime(bool bTryOnce, bool waitForAnswer) {
    auto* request = new HttpRequest(this);
    connect(request, &HttpRequest::on_response, this, [this, request, bTryOnce](RequestPersonInfo, QByteArray body) {
        request->deleteLater();
        const QJsonObject reply = QJsonDocument::fromJson(body).object();
        if (reply.value(QStringLiteral("code")).toInt() != 200) {
            if (!bTryOnce)
                schedule(kRetryAfterBadReplyMs, "handleTimeout_getAuth");
            return;
        }
        const QJsonValue data = reply.value(QStringLiteral("data"));
        const QString text = data.isString() ? data.toString() : QString::number(data.toDouble(), 'f', 0);
        g_serverTimeOffset = text.toLongLong() - clockNow();
        m_serverTimeReady = true;
        emit getServerTimeFinish();
        handleTimeout_getAuth(false);
    });
    connect(request, &HttpRequest::on_response_error, this, [this, request, bTryOnce](RequestPersonInfo, QJsonObject) {
        request->deleteLater();
        if (!bTryOnce)
            schedule(kRetryAfterNoReplyMs, "handleTimeout_getAuth");
    });
    RequestPersonInfo context;
    context.type = 1000;
    request->requestToServer(context, m_sysTimeUrl, HttpRequest::Get, kServerTimeTimeoutMs,
                             waitForAnswer);
}

void MainWindow::computeServiceToken() {
    const QString appKey = serviceSetting(QStringLiteral("appKey"));
    if (appKey.isEmpty())
        return; // no key configured: nothing to compute, the renewal keeps asking
    char buffer[500];
    const int n = docora_339(clientIdentity(appKey).toUtf8().constData(),
                             clockNow() + g_serverTimeOffset, buffer, sizeof buffer);
    if (n <= 0 || n >= static_cast<int>(sizeof buffer))
        return;
    g_strCloudAuth = QString::fromUtf8(buffer, n);
    emit cloudAuthAvailable();
}

void MainWindow::initModuleConfig() {
    // Until the service has answered, the defaults are in force and say they are not its own.
    g_moduleConfig = defaultModuleConfig(clockNow() / 1000);
    g_moduleConfig.insert(QStringLiteral("isValid"), false);
    m_moduleConfigAsked = false;
    // The service answers only requests that carry a token; each new token asks again until
    // an answer came.
    connect(this, &MainWindow::cloudAuthAvailable, this, &MainWindow::fetchModuleConfig);
}

void MainWindow::fetchModuleConfig() {
    if (g_mainWindowClosing || m_moduleConfigAsked || g_strCloudAuth.isEmpty() ||
        g_moduleConfig.value(QStringLiteral("isValid")).toBool())
        return;
    const QString url = serviceUrl(ServiceHost::AppService, QLatin1String(kModuleConfigPath));
    if (url.isEmpty())
        return;
    m_moduleConfigAsked = true;
    // Not waited for: the window goes on while the answer comes.
    auto* request = new HttpRequest(this);
    request->setHeaderPreset(7);
    request->addHeader(QStringLiteral("cloudAuth"), g_strCloudAuth);
    connect(request, &HttpRequest::on_response, this,
            [this, request](RequestPersonInfo, QByteArray body) {
                request->deleteLater();
                m_moduleConfigAsked = false;
                const QJsonObject reply = QJsonDocument::fromJson(body).object();
                const QJsonValue data = reply.value(QStringLiteral("data"));
                if (reply.value(QStringLiteral("code")).toInt() != 200 || !data.isObject()) {
                    qWarning() << "module configuration: unusable answer, code"
                               << reply.value(QStringLiteral("code")).toInt();
                    return;
                }
                const QJsonObject base = g_moduleConfig.isEmpty()
                                             ? defaultModuleConfig(clockNow() / 1000)
                                             : g_moduleConfig;
                g_moduleConfig = mergedModuleConfig(base, data.toObject());
            });
    connect(request, &HttpRequest::on_response_error, this,
            [this, request](RequestPersonInfo, QJsonObject error) {
                request->deleteLater();
                m_moduleConfigAsked = false;
                qWarning().noquote() << "module configuration: request failed:"
                                     << error.value(QStringLiteral("ERRORMSG")).toString();
            });
    request->requestToServer(RequestPersonInfo(), url, HttpRequest::Get, kModuleConfigTimeoutMs,
                             false);
}

void MainWindow::loadLoginUserFromDb() {
    if (m_loginLoadStarted || !m_publicDatabase)
        return;
    m_loginLoadStarted = true;
    runLoginCheck(QString(), [path = m_publicDatabase->path(), auth = g_strCloudAuth] {
        return checkStoredLogin(path, auth);
    });
}

void MainWindow::refreshLoginInfo(QString callbackName) {
    if (!m_publicDatabase)
        return;
    runLoginCheck(callbackName, [path = m_publicDatabase->path(), info = g_loginInfo,
                                 auth = g_strCloudAuth] { return verifyLogin(path, info, auth); });
}

void MainWindow::runLoginCheck(const QString& callbackName, std::function<StoredLoginCheck()> check) {
    // The database and the request run on their own thread; the record and the signals are
    // applied here on the GUI thread once it ends.
    auto* watcher = new QFutureWatcher<StoredLoginCheck>(this);
    connect(watcher, &QFutureWatcher<StoredLoginCheck>::finished, this, [this, watcher, callbackName] {
        const StoredLoginCheck result = watcher->result();
        watcher->deleteLater();
        g_loginInfo = result.info;
        emit uidValid(g_loginInfo.isValid != 0);
        if (result.asked)
            emit refreshLoginInfoFinish(callbackName, result.answered);
    });
    watcher->setFuture(QtConcurrent::run(std::move(check)));
}

QWidget* MainWindow::getLoginForm(int key, QWidget* parent, bool create) {
    for (LoginZekForm* form : qAsConst(m_loginForms)) {
        if (form->key() != key)
            continue;
        if (form->parentWidget() != parent) // a new parent would hide a shown card
            form->setParent(parent, form->windowFlags());
        return form;
    }
    if (!create)
        return nullptr;
    auto* form = new LoginZekForm(key, parent);
    connect(form, &LoginZekForm::closeLoginZekForm, this, [this] {
        if (m_ribbon && m_ribbon->actions().aiAssistantAct)
            m_ribbon->actions().aiAssistantAct->setChecked(false);
    });
    // The home pages follow the maker's account.
    for (auto signal : {&LoginZekForm::logoutSucceed, &LoginZekForm::loginZekSucceed})
        connect(form, signal, this, [this] {
            if (HomeTab* home = homeTab())
                home->notifyLoginStateChanged();
        });
    m_loginForms.append(form);
    return form;
}

void MainWindow::closeLoginForm(int key) {
    // Looked up in the list itself: getLoginForm would first take the form from its parent,
    // leaving it owned by nothing.
    LoginZekForm* form = nullptr;
    for (LoginZekForm* candidate : qAsConst(m_loginForms))
        if (candidate->key() == key) {
            form = candidate;
            break;
        }
    if (!form)
        return;
    m_loginForms.removeOne(form);
    form->accept();
    // Out of the list nothing reaches it again.
    form->deleteLater();
}

void MainWindow::onClickUserBtn() {
    if (g_loginInfo.checkDone && g_loginInfo.isLogin && g_loginInfo.isValid)
        return;
    // Signing in: the account card would stand over the sign-in window or its failure notice.
    if (m_userCardTimer)
        m_userCardTimer->stop();
    if (QWidget* card = getLoginForm(1, this, false))
        card->hide();
    if (!LoginZekForm::loginPageReachable(this))
        return;
    auto* form = static_cast<LoginZekForm*>(getLoginForm(0, this, true));
    if (!form) {
        qInfo("TitleBarWithTab::clickUserBtn:: getLoginZekForm failed!");
        return;
    }
    form->loadUrl(g_serviceUrlMap.value(QStringLiteral("LoginPopupForm")));
    form->raiseAndCenter();
    form->show();
}

namespace {
// The account name is typed in Latin letters; a Chinese input method would catch the keys.
// Windows switches the layout itself; other desktops keep the user's input method.
void setInputMethodToEnglish() {
#ifdef Q_OS_WIN
    if (LoadKeyboardLayoutW(L"00000409", KLF_ACTIVATE))
        qDebug("Input method set to English (US).");
    else
        qDebug("Failed to set input method.");
#endif
}
} // namespace

void MainWindow::execLoginPopup(QWidget* parent) {
    if (!LoginZekForm::loginPageReachable(parent))
        return;
    auto* form = static_cast<LoginZekForm*>(getLoginForm(0, parent, true));
    if (!form)
        return;
    const QString url = g_serviceUrlMap.value(QStringLiteral("LoginPopupForm"));
    if (!form->isUrlLoaded(url))
        form->loadUrl(url);
    setInputMethodToEnglish();
    DialogSeam::exec(form);
}

QPoint MainWindow::getTitleBarUserBtnPos() {
    return m_titleBar ? m_titleBar->userBtnMenuPos() : QPoint();
}

QString MainWindow::userCardUrl() const {
    const AppEnvironment& env = AppEnvironment::instance();
    return env.useLocalHtml() ? env.startPageUrl() + QStringLiteral("#/memberZek")
                              : g_serviceUrlMap.value(QStringLiteral("HoveringForm"));
}

void MainWindow::showUserCard() {
    const QString url = userCardUrl();
    // Without the service's address the card would be an empty window.
    if (url.isEmpty())
        return;
    auto* form = static_cast<LoginZekForm*>(getLoginForm(1, this, true));
    if (form->isUrlLoaded(url))
        emit form->sigSendMessageToJS(QStringLiteral("toZekfetchUserinfo"), QString());
    else
        form->loadUrl(url);
    form->move(getTitleBarUserBtnPos() + QPoint(-299, 17));
    form->show();
    // Once per card (a process-wide flag would leave a later card without the reload).
    if (!form->property("reloadsOnAccountChange").toBool()) {
        form->setProperty("reloadsOnAccountChange", true);
        // A sign-in or sign-out changes what the card shows: reload it and bring the window up.
        connect(this, &MainWindow::uidValid, form, [this, url](bool) {
            static_cast<LoginZekForm*>(getLoginForm(1, this, true))->loadUrl(url);
            raise();
        });
    }
}

void MainWindow::initAccount() {
    m_userCardTimer = new QTimer(this);
    m_userCardTimer->setSingleShot(true);
    connect(m_userCardTimer, &QTimer::timeout, this, &MainWindow::showUserCard);
    connect(this, &MainWindow::cloudAuthAvailable, this, &MainWindow::loadLoginUserFromDb);
    connect(this, &MainWindow::uidValid, m_titleBar, &TitleBarWithTab::updateUserBtnUIStatus);
    connect(m_titleBar, &TitleBarWithTab::clickUserBtn, this, &MainWindow::onClickUserBtn);
    connect(m_titleBar, &TitleBarWithTab::enterUserBtn, this, [this] {
        m_userCardTimer->start(kUserCardDelayMs);
        static_cast<LoginZekForm*>(getLoginForm(1, this, true))->stopCloseTimer();
    });
    connect(m_titleBar, &TitleBarWithTab::leaveUserBtn, this, [this] {
        m_userCardTimer->stop();
        static_cast<LoginZekForm*>(getLoginForm(1, this, true))->startCloseTimer(kUserCardCloseMs);
    });
    connect(&m_ribbon->settingsCenter(), &SettingsCenter::accountCommand, this, [this](const QString& json) {
        static_cast<LoginZekForm*>(getLoginForm(1, this, true))->handleAccountCommand(json);
    });
    initModuleConfig();
    m_serverTimeReady = false;
    m_sysTimeUrl = getSysTimeUrl();
    requestServerTime(g_platformIndex == 0 || g_platformIndex == 5 || g_platformIndex == 6, true);
}
