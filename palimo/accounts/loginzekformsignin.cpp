// LoginZekForm: the maker's account sign-in, sign-out from the pop-up and by command, and the
// account cancellation. Requests go to the application service; they wait synchronously, except
// the sign-out by command, whose outcome follows from the event loop.
#include "accounts/loginzekform.h"

#include "foundation/data/sqlitehelp.h"
#include "foundation/files/fileidentity.h"
#include "foundation/network/httprequest.h"
#include "foundation/process/processstate.h"
#include "foundation/services/serviceurlmap.h"
#include "foundation/services/webpageurls.h"
#include "shell/window/mainwindow.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {
// Runs the account's life cycle against the application service: sign-in, sign-out and
// cancellation. A page's login result stores a user token, requestUidLogin exchanges it for the
// account data, and onUidLoginReply writes that to g_loginInfo and the user table. Sign-out sends
// the stored zektoken and, once accepted, clears the flags in both places; cancellation deletes
// the row and resets g_loginInfo. The methods share g_loginInfo, so the token must be set before a
// request is built and the uid must still be there when the row is changed. Waiting requests run a
// nested event loop, so other calls can arrive in the middle of a method.
constexpr int kAccountTimeoutMs = 10000;
constexpr char kVersion[] = "9.7.0.26013";

struct Outcome {
    // Failed is the default, so an Outcome that no reply has filled in reads as a failure.
    bool failed = true;
    QByteArray body;
    QJsonObject error;
};

// One POST to the application service with the service token. With `wait` the outcome reaches
// `done` before the call returns (a nested event loop runs meanwhile); without it, from the event
// loop once the reply ends, and nothing if `context` goes first. A key without an address fails
// at once.
void postToService(const QString& key, const QByteArray& body, bool wait, QObject* context,
                   const std::function<void(const Outcome&)>& done) {
    const QString url = g_serviceUrlMap.value(key);
    if (url.isEmpty()) {
        done(Outcome());
        return;
    }
    // Lives on the heap because without wait it outlasts this call. As a child of context it is
    // destroyed with it, and its handlers then never run; with a null context only the deleteLater
    // calls below free it.
    auto* request = new HttpRequest(context);
    request->setHeaderPreset(7);
    request->addHeader(QStringLiteral("cloudAuth"), g_strCloudAuth);
    request->setBody(body);
    QObject::connect(request, &HttpRequest::on_response,
                     [request, done](RequestPersonInfo, QByteArray reply) {
                         Outcome outcome;
                         outcome.failed = false;
                         outcome.body = reply;
                         // The handler runs inside the request's own signal, so the object may
                         // only be deleted later, not here.
                         request->deleteLater();
                         done(outcome);
                     });
    QObject::connect(request, &HttpRequest::on_response_error,
                     [request, done](RequestPersonInfo, QJsonObject error) {
                         Outcome outcome;
                         outcome.error = error;
                         request->deleteLater();
                         done(outcome);
                     });
    request->requestToServer(RequestPersonInfo(), url, HttpRequest::Post, kAccountTimeoutMs, wait,
                             false);
}

Outcome postToService(const QString& key, const QByteArray& body) {
    Outcome outcome;
    // Capturing the local by reference is sound only because wait is true and done has run by the
    // time the call returns. No context is needed for the same reason.
    postToService(key, body, true, nullptr, [&outcome](const Outcome& end) { outcome = end; });
    return outcome;
}

// Reads the token at the moment of the call, so the body has to be built before g_loginInfo is
// reset.
QByteArray zekTokenBody() {
    return QJsonDocument(QJsonObject{{"zektoken", g_loginInfo.zektoken}})
        .toJson(QJsonDocument::Compact);
}

QString failureJson(int code, const QJsonObject& detail) {
    const QJsonObject failure{
        {"code", code},
        {"status", "failed"},
        {"verboseInfo", QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact))}};
    return QString::fromUtf8(QJsonDocument(failure).toJson(QJsonDocument::Compact));
}

MainWindow* mainWindow() {
    // The cast gives null when there is no instance or it is of another class, so callers test the
    // result before use.
    return qobject_cast<MainWindow*>(MainWindow::instance());
}

bool runOnAppDatabase(const QString& sql, const QVariantList& binds = QVariantList()) {
    SqliteHelp* db = MainWindow::getSqliteHelp(MainWindow::instance());
    // A missing database and a failed statement both come back as false.
    return db && db->exec(sql, binds);
}
} // namespace

void LoginZekForm::answer(const QString& callbackName, const QJsonObject& object) {
    emit sigSendMessageToJS(callbackName,
                            QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

void LoginZekForm::onDeliverLoginInfo(const QString& json) {
    const QJsonObject info = QJsonDocument::fromJson(json.toUtf8()).object();
    // A page result with another code, or text that is not JSON, is ignored and leaves the stored
    // token as it was.
    if (info.value("code").toInt() != 200)
        return;
    // What the page calls uid is the user token sent as usertoken. The numeric g_loginInfo.uid
    // comes later, from the service's reply.
    g_loginInfo.token = info.value("uid").toString();
    requestUidLogin();
}

// Takes no arguments so that the retry timer can call it again. Each attempt rebuilds the body
// from the current g_loginInfo.
void LoginZekForm::requestUidLogin() {
    const QString platform = platformNames().value(g_platformIndex);
    const QJsonObject body{
        {"usertoken", g_loginInfo.token},
        {"version", platform + "_" + QLatin1String(kVersion)},
        {"platform", platform},
        {"clientid", g_installationId},
        {"deviceinfo", QString::fromLatin1(QUrl::toPercentEncoding(getComputerName()))},
        {"os", QSysInfo::productType() + QSysInfo::productVersion()}};
    const Outcome outcome =
        postToService(QStringLiteral("uidLogin"), QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (outcome.failed)
        retryOrReportLoginFailure(failureJson(300, outcome.error));
    else
        onUidLoginReply(outcome.body);
}

void LoginZekForm::onUidLoginReply(const QByteArray& bytes) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return;
    const QJsonObject reply = document.object();
    if (reply.value("code").toInt() != 200) {
        // A refusal by the service uses up the same retries as a network failure.
        retryOrReportLoginFailure(failureJson(reply.value("code").toInt(), reply));
        return;
    }
    const QJsonObject data = reply.value("data").toObject();
    // The globals are filled first because the insert below binds its values from them.
    g_loginInfo.uid = data.value("userid").toInt();
    g_loginInfo.isValid = 1;
    g_loginInfo.isLogin = 1;
    g_loginInfo.checkDone = true;
    g_loginInfo.username = data.value("username").toString();
    g_loginInfo.zektoken = data.value("zektoken").toString();
    // The seven binds follow the order of the column list, so a column added to one must be added
    // at the same place in the other.
    const bool stored = runOnAppDatabase(
        QStringLiteral("INSERT OR REPLACE INTO user (uid, username, token,zektoken, timest, "
                       "isValid, isLogin ) VALUES(?,?,?,?,?,?,?);"),
        {g_loginInfo.uid, g_loginInfo.username, g_loginInfo.token, g_loginInfo.zektoken, now,
         g_loginInfo.isValid, g_loginInfo.isLogin});
    // A modal form needs accept to end its exec loop with a result; a plain window is just hidden.
    if (isModal())
        accept();
    else
        hide();
    // The window closes and the retries are refilled whether or not the row was written. The
    // success signals below are sent only once it is stored.
    loginRetriesLeft = 3;
    if (!stored)
        return;
    emit loginZekSucceed();
    if (MainWindow* window = mainWindow())
        emit window->uidValid(true);
}

void LoginZekForm::retryOrReportLoginFailure(const QString& failure) {
    // The old value decides. Starting from 3, the failures see 3, 2 and 1 and each schedules
    // another try, then 0 reports: four requests before the page hears of it.
    const int left = loginRetriesLeft--;
    if (left != 0) {
        // With this as the timer's receiver, a pending retry is dropped if the form is destroyed.
        QTimer::singleShot(m_retryDelayMs, this, &LoginZekForm::requestUidLogin);
        return;
    }
    // Refilled before reporting, so the next sign-in starts with a full set of retries.
    loginRetriesLeft = 3;
    emit sigSendMessageToJS(QStringLiteral("syncLoginInfoToJs"), failure);
    if (MainWindow* window = mainWindow())
        emit window->uidValid(false);
}

LoginZekForm::LogoutOutcome LoginZekForm::logoutOutcome(bool failed, const QByteArray& body) {
    if (failed)
        return LogoutOutcome::Failed;
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    // A body that is not a JSON object has no code, reads as 0 and so counts as Refused, not
    // Failed.
    return reply.value("code").toInt() == 200 ? LogoutOutcome::Succeeded : LogoutOutcome::Refused;
}

LoginZekForm::LogoutOutcome LoginZekForm::sendLogout() {
    const Outcome end = postToService(QStringLiteral("logout"), zekTokenBody());
    return logoutOutcome(end.failed, end.body);
}

void LoginZekForm::sendLogoutLater() {
    // Passing this as context ties the request to the form, so the handler cannot run on a
    // destroyed one. If the address is unset, the handler runs at once, before this call returns.
    postToService(QStringLiteral("logout"), zekTokenBody(), false, this,
                  [this](const Outcome& end) {
                      const LogoutOutcome outcome = logoutOutcome(end.failed, end.body);
                      if (outcome == LogoutOutcome::Succeeded)
                          markSignedOut();
                      // A refusal leaves the window open because the account is still signed in.
                      // Success and a failed request both hide it.
                      if (outcome != LogoutOutcome::Refused)
                          hide();
                  });
}

// Expects the service to have accepted the sign-out. The uid and the user row are kept with their
// flags at 0, unlike cancellation, which deletes the row.
void LoginZekForm::markSignedOut() {
    g_loginInfo.isValid = 0;
    g_loginInfo.isLogin = 0;
    g_loginInfo.checkDone = true;
    runOnAppDatabase(
        QStringLiteral("UPDATE user SET isLogin=0, isValid=0 WHERE uid=%1;").arg(g_loginInfo.uid));
    page = NotLogin;
    if (MainWindow* window = mainWindow()) {
        window->closeLoginForm(0);
        emit window->uidValid(false);
    }
}

void LoginZekForm::logoutFromPopup(const QString& callbackName) {
    // Blocks until the service replies or the request fails. Each outcome answers the page exactly
    // once, and only a refusal leaves the pop-up visible.
    switch (sendLogout()) {
    case LogoutOutcome::Succeeded:
        markSignedOut();
        emit logoutSucceed();
        hide();
        answer(callbackName, QJsonObject{{"result", true}});
        break;
    case LogoutOutcome::Refused: answer(callbackName, QJsonObject{{"result", false}}); break;
    case LogoutOutcome::Failed:
        answer(callbackName, QJsonObject{{"result", false}});
        hide();
        break;
    }
}

void LoginZekForm::handleAccountCommand(const QString& json) {
    const QJsonObject command = QJsonDocument::fromJson(json.toUtf8()).object();
    const QString op = command.value("op").toString().toLower();
    MainWindow* window = mainWindow();
    if (op == QLatin1String("login")) {
        hide();
        // The cast assumes that getLoginForm returns a LoginZekForm for this index. A null window
        // or form just ends the command.
        auto* form = window ? static_cast<LoginZekForm*>(window->getLoginForm(0, window, true))
                            : nullptr;
        if (form) {
            form->loadLoginPage();
            form->raiseAndCenter();
            form->show();
        }
    } else if (op == QLatin1String("logout")) {
        // Answered from the event loop: the command comes from a menu pick whose notice must
        // show, and the window answer, while the service takes its time.
        sendLogoutLater();
    } else if (op == QLatin1String("show")) {
        const QString state = command.value("state").toString().toUpper();
        if (state == QLatin1String("NOT_LOGIN"))
            page = NotLogin;
        else if (state == QLatin1String("LOGINED"))
            page = Logined;
        else if (state == QLatin1String("VIP_LOGINED"))
            page = VipLogined;
        // Comes last so that it overrides the requested state: VIP_LOGINED while isValid is 0
        // still shows NotLogin. An unknown state keeps the current page.
        if (g_loginInfo.isValid == 0)
            page = NotLogin;
    } else if (op == QLatin1String("profile")) {
        hide();
        auto* form = window ? static_cast<LoginZekForm*>(window->getLoginForm(2, window, true))
                            : nullptr;
        if (form) {
            // The address is looked up at each command, so a changed service map takes effect
            // without a restart.
            form->loadUrl(g_serviceUrlMap.value(QStringLiteral("logoffUI")));
            form->raiseAndCenter();
            form->show();
        }
    }
}

void LoginZekForm::handleLogoffCommand(const QString& json, const QString& callbackName) {
    // The op is compared with its exact letter case here, unlike in handleAccountCommand, which
    // lowers it first.
    const QString op = QJsonDocument::fromJson(json.toUtf8()).object().value("op").toString();
    if (op == QLatin1String("accountInfo")) {
        hide();
        answer(callbackName, QJsonObject{{"status", "succeed"}, {"code", 200}});
        return;
    }
    // The request below waits in a nested event loop, where the page can send logoff again; the
    // flag drops that second command. It stays set after this method returns, until
    // closeShowUrlForm clears it.
    if (op != QLatin1String("logoff") || logoffPending)
        return;
    logoffPending = true;
    const Outcome outcome = postToService(QStringLiteral("logoff"), zekTokenBody());
    if (outcome.failed) {
        answer(callbackName, QJsonObject{{"status", "failed"}, {"code", 300}});
        return;
    }
    // A reply that names a code other than 200 is the service refusing the cancellation: the
    // account stays as it is.
    const QJsonObject reply = QJsonDocument::fromJson(outcome.body).object();
    if (reply.contains("code") && reply.value("code").toInt() != 200) {
        answer(callbackName, QJsonObject{{"status", "failed"}, {"code", 300}});
        return;
    }
    // Must run before g_loginInfo is reset, since it needs the uid. Code 400 tells the page that
    // the local delete failed, while 300 stands for a failed or refused request.
    if (!runOnAppDatabase(QStringLiteral("DELETE FROM user WHERE uid=%1;").arg(g_loginInfo.uid))) {
        answer(callbackName, QJsonObject{{"status", "failed"}, {"code", 400}});
        return;
    }
    // Drops the token and uid along with the flags, so nothing of the cancelled account stays in
    // memory here.
    g_loginInfo = LoginInfo();
    if (MainWindow* window = mainWindow()) {
        // The pop-up is a separate form with its own page value, so it has to be switched to the
        // signed-out page explicitly.
        if (auto* popup = static_cast<LoginZekForm*>(window->getLoginForm(1, window, true)))
            popup->page = NotLogin;
        window->closeLoginForm(0);
        emit window->uidValid(false);
    }
    answer(callbackName, QJsonObject{{"status", "succeed"}, {"code", 200}});
}
