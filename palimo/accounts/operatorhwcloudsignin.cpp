// OperatorHWCloud: the drive's sign-in through the authorization page, the user-id step, the
// renewal of the access token from the stored refresh token, and the sign-out.
//
// Tokens and the client secret are secrets: they go only into the requests that need them and
// never into a log line or a page. Every statement binds its values.
#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"

#include "foundation/data/dbmana.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/jsontext.h"
#include "foundation/network/httprequest.h"
#include "foundation/services/clouddrivetables.h"
#include "foundation/services/servicehosts.h"
#include "qcefcontext.h"
#include "web/showurlform.h"

#include <QAtomicInt>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>
#include <QWidget>

namespace {
constexpr char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
constexpr char kTokenTable[] = "UserTokenTemp";
constexpr int kReuseSeconds = 59; // a renewal is due once more than this has passed
// Compared with a strict "more than" on calendar days: a row stamped 179 days ago is still used,
// one stamped 180 days ago is blanked.
constexpr int kRefreshTokenDays = 179;

// Milliseconds for one renewal: the first limits the HTTP request, the second the event loop that
// waits for it. The outer default is 1000 ms longer, so the request can report its own timeout
// before the loop gives up. They are atomic because setRenewalWaits() may change them while a
// renewal on another thread reads them.
QAtomicInt g_renewalRequestMs{5000};
QAtomicInt g_renewalOuterMs{6000};

void logFailure(const char* function, const char* text) {
    qInfo().noquote() << function << ":::::::" << QString::fromUtf8(text);
}

// Escapes everything but unreserved characters, so a value holding & or = cannot split the form
// body it is placed in: "a+b&c" becomes "a%2Bb%26c". The result is plain ASCII, so the Latin-1
// conversion loses nothing.
QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Empties the token and the time but keeps a row for the user. The lookup without a user in
// getAndRefreshAccessToken() demands both fields, so it passes over such a row.
bool blankTokenRow(const QString& userId) {
    return DBMana::exec(
        QStringLiteral("REPLACE INTO UserTokenTemp(userId,userRefreshToken,dateTime) "
                       "VALUES(?,'','')"),
        {userId}, HWCloudState::systemDbPath());
}

// Every value of the sign-in forgotten: the expired refresh token's rule.
void forgetSignIn() {
    HWCloudState::setAccessToken(QString());
    HWCloudState::setUserId(QString());
    HWCloudState::setUserReadInfoDbPath(QString());
    HWCloudState::setLocalFilesRoot(QString());
    HWCloudState::setRootFolderId(QString());
}

// One refresh request on its own request object; the new access token, or empty.
QString requestNewAccessToken(const QString& refreshToken) {
    // The local loop turns an asynchronous request into a blocking call. This thread goes on
    // handling events meanwhile, so other slots, even another call for a renewal, can run before
    // this returns.
    QEventLoop loop;
    QTimer outer;
    outer.setSingleShot(true);
    QObject::connect(&outer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QString token;
    HttpRequest request;
    request.addHeader(QStringLiteral("Content-Type"),
                      QStringLiteral("application/x-www-form-urlencoded"));
    // Queued on purpose: a reply signalled while requestToServer() is still running is then
    // handled inside loop.exec(). A direct quit() before exec() would have no effect, and the loop
    // would sit until the outer timer fires.
    QObject::connect(
        &request, &HttpRequest::on_response, &loop,
        [&](RequestPersonInfo, QByteArray body) {
            // A body that is not JSON, or has no access_token string, leaves the token empty,
            // which the caller takes as a failed renewal.
            const QJsonDocument document = QJsonDocument::fromJson(body);
            if (!document.isNull())
                token = document.object().value("access_token").toString();
            outer.stop();
            loop.quit();
        },
        Qt::QueuedConnection);
    // Ends the wait with the token still empty, so the caller cannot tell an error from a timeout.
    QObject::connect(
        &request, &HttpRequest::on_response_error, &loop,
        [&](RequestPersonInfo, QJsonObject) {
            outer.stop();
            loop.quit();
        },
        Qt::QueuedConnection);
    const QString body = QStringLiteral("grant_type=") + encoded(QStringLiteral("refresh_token")) +
                         QStringLiteral("&client_id=") + encoded(cloudClientId()) +
                         QStringLiteral("&client_secret=") +
                         encoded(serviceSetting(QStringLiteral("cloudClientSecret"))) +
                         QStringLiteral("&refresh_token=") + encoded(refreshToken);
    request.setBody(body.toUtf8());
    RequestPersonInfo info;
    info.type = OperatorHWCloud::KindTokenRefresh;
    request.requestToServer(
        info, OperatorHWCloud::driveUrl(ServiceHost::DriveOAuthHost, "/oauth2/v3/token"),
        HttpRequest::Post, g_renewalRequestMs.loadRelaxed(), true, false);
    // Backstop for the case that neither signal arrives: after 6000 ms by default the loop ends
    // and the empty token is returned.
    outer.start(g_renewalOuterMs.loadRelaxed());
    loop.exec();
    return token;
}
} // namespace

// Empty when no sign-in host is configured. That host serves twice: as the base of the page's
// address and as the prefix of the two drive scopes.
QString OperatorHWCloud::authorizeUrl() {
    const QString oauth = serviceBaseUrl(QString::fromLatin1(ServiceHost::DriveOAuthHost));
    if (oauth.isEmpty())
        return QString();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("access_type"), QStringLiteral("offline"));
    query.addQueryItem(QStringLiteral("client_id"), cloudClientId());
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUrl());
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid+") + oauth +
                                                    QStringLiteral("/auth/drive ") + oauth +
                                                    QStringLiteral("/auth/drive.appdata"));
    QUrl url(oauth + QStringLiteral("/oauth2/v3/authorize"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// Used both as redirect_uri in authorizeUrl() and as the address handed to the login form in
// showLoginPage(); take it from here in both places so that they agree.
QString OperatorHWCloud::redirectUrl() {
    return serviceUrl(QString::fromLatin1(ServiceHost::AppService),
                      QStringLiteral("/vozod/hmsredirect"));
}

void OperatorHWCloud::showLoginPage(ShowUrlForm* loginPage, QWidget* host,
                                    const QString& callbackName, bool fillHost) {
    if (!host || !loginPage)
        return;
    // Remembered for the user-id step, which runs after a later reply and then reads callbackName
    // from the form and hides it.
    m_loginPage = loginPage;
    loginPage->setParent(host);
    loginPage->setNamedValue(QStringLiteral("callbackName"), callbackName);
    loginPage->setUrlList({redirectUrl()});
    // The signals are connected before openUrl(), so a result that arrives while the page is
    // opening is not missed.
    connect(loginPage, &ShowUrlForm::responseResult, this, &OperatorHWCloud::responseFromLogIn);
    connect(loginPage, &ShowUrlForm::responseZekLogInResult, this,
            &OperatorHWCloud::responseFromLogInWithJson);
    // In the filling mode a change of parent counts as giving up the sign-in. This is connected
    // after setParent(host) above, so that call does not itself report a failure.
    if (fillHost)
        connect(loginPage, &ShowUrlForm::parentChange, this, [this, loginPage] {
            emit loginResult(1, false, loginPage->namedValue(QStringLiteral("callbackName")));
        });
    connect(loginPage, &ShowUrlForm::clickFrameClosBtn, this,
            [this] { emit loginResult(1, false, QString()); });
    loginPage->openUrl(authorizeUrl(), true, QString(), false);
    // Centres the form on the host. A 1000x800 host puts the 800x700 form at (100, 50); a host 600
    // wide gives x = -100, so the form sticks out on both sides. With fillHost the offsets are
    // zero.
    const QSize size = fillHost ? host->size() : QSize(800, 700);
    loginPage->setGeometry(QRect(QPoint(host->width() / 2 - size.width() / 2,
                                        host->height() / 2 - size.height() / 2),
                                 size));
    loginPage->raise();
    // setParent() above hides a widget even if it was visible, so it has to be shown again.
    loginPage->show();
}

// Cuts the object out of the surrounding text, from the first opening brace to the first closing
// one, so the reply has to be a flat object. In ok {"a":1} end the braces are at 3 and 9, and 7
// characters are taken. Text without such a pair is reported as a failed sign-in.
void OperatorHWCloud::responseFromLogIn(QString, QString strResult) {
    const int open = strResult.indexOf(QLatin1Char('{'));
    const int close = strResult.indexOf(QLatin1Char('}'));
    if (!strResult.isEmpty() && open >= 0 && close > open) {
        responseFromLogInWithJson(true, strResult.mid(open, close - open + 1));
        return;
    }
    emit loginResult(1, false, QString());
}

void OperatorHWCloud::responseFromLogInWithJson(bool bSuccess, QString strJsonResult) {
    if (bSuccess) {
        const QJsonObject reply = getJsonObjectFromString(strJsonResult);
        if (!reply.isEmpty()) {
            HWCloudState::setAccessToken(reply.value("access_token").toString());
            // Kept in the member because the database row is stored under the user id, which only
            // the next reply brings.
            m_refreshToken = reply.value("refresh_token").toString();
            if (hasAccessToken())
                getUserIDFromHWCloud();
        }
    }
    emit loginResult(1, false, QString());
}

void OperatorHWCloud::getUserIDFromHWCloud() {
    RequestPersonInfo info;
    info.type = KindUserId;
    const QByteArray body =
        QByteArrayLiteral("access_token=") + QUrl::toPercentEncoding(HWCloudState::accessToken());
    sendRequest(driveUrl(ServiceHost::DriveAccountHost, m_endpoints.userInfoCall), info,
                HttpRequest::Post, body);
}

void OperatorHWCloud::doWithGetUserIDFromHWCloudResult(const QJsonObject& reply) {
    const QString userId = reply.value("unionID").toString().trimmed();
    // A reply without unionID overwrites the remembered user with an empty id, while an empty
    // reply leaves it alone; both end as a failed sign-in.
    if (!reply.isEmpty())
        HWCloudState::setUserId(userId);
    if (reply.isEmpty() || userId.isEmpty()) {
        emit loginResult(1, false, QString());
        return;
    }
    const QString db = HWCloudState::systemDbPath();
    if (!checkUserTokenTable(db, QString::fromLatin1(kTokenTable)))
        showMessageBox(nullptr, QStringLiteral("异常"), QStringLiteral("登录异常"));
    // The fields run from year to second at fixed width, so text order equals time order. The
    // renewal's ORDER BY dateTime relies on that, and it parses the stamp with the same format.
    const QString now = HWCloudState::now().toString(QLatin1String(kTimeFormat));
    // A failed save is only logged and the sign-in still succeeds, since the access token is
    // already in HWCloudState. It is the later renewal that reads the refresh token from this row.
    if (!DBMana::exec(QStringLiteral("REPLACE INTO UserTokenTemp(userId,userRefreshToken,"
                                     "dateTime) VALUES(?,?,?)"),
                      {userId, m_refreshToken, now}, db))
        logFailure(Q_FUNC_INFO, "更新Token失败!");
    if (!HWCloudState::localRoot().isEmpty())
        setUserPaths(userId);
    const QString callback =
        m_loginPage ? m_loginPage->namedValue(QStringLiteral("callbackName")) : QString();
    if (m_loginPage)
        m_loginPage->hide();
    emit loginResult(1, true, callback);
}

// Applies from the next renewal request; a running one has already read its values. Keep outerMs
// above requestMs, or the loop gives up on a request that is still within its own limit.
void OperatorHWCloud::setRenewalWaits(int requestMs, int outerMs) {
    g_renewalRequestMs.storeRelaxed(requestMs);
    g_renewalOuterMs.storeRelaxed(outerMs);
}

// Decides whether a renewal is due, loads the stored refresh token, trades it for an access token
// and leaves either a usable token or none. It blocks while the request runs, and calls that
// arrive through the nested event loop meanwhile return at the check below.
void OperatorHWCloud::getAndRefreshAccessToken() {
    if (!HWCloudState::beginRenewal())
        return; // one renewal at a time; the running one settles the token
    // Ends the renewal on each return path below; an early return without it would leave the
    // renewal marked as running.
    struct Release {
        ~Release() { HWCloudState::endRenewal(); }
    } release;

    // Reuse window. A due renewal keeps the old token readable until it ends, then replaces or
    // clears it, so nobody sees a false "signed out" meanwhile.
    const QDateTime now = HWCloudState::now();
    const QDateTime last = HWCloudState::lastRenewal();
    const bool due = !last.isValid() || last.secsTo(now) > kReuseSeconds;
    // Stamped before the request, so a failed attempt opens the reuse window too. Inside the
    // window a missing token still leads to a request, because haveToken is then false.
    if (due)
        HWCloudState::setLastRenewal(now);
    bool haveToken = !due && hasAccessToken();
    QString user = HWCloudState::userId();
    QString refreshToken;

    const QString db = HWCloudState::systemDbPath();
    if (!db.isEmpty() && QFileInfo::exists(db)) {
        if (!checkUserTokenTable(db, QString::fromLatin1(kTokenTable))) {
            if (due)
                HWCloudState::setAccessToken(QString());
            return;
        }
        // Without a remembered user, as after a start, the most recent complete sign-in is picked.
        // With one, that user's row is read even if it is blanked; the refresh token is then empty
        // and no request follows.
        QSqlQuery* query =
            user.isEmpty()
                ? DBMana::select_MT(
                      QStringLiteral("SELECT userId,userRefreshToken,dateTime FROM UserTokenTemp "
                                     "where COALESCE(userRefreshToken, '') <> '' AND "
                                     "COALESCE(dateTime, '') <> '' ORDER BY dateTime DESC;"),
                      db)
                : DBMana::select_MT(QStringLiteral("SELECT userId,userRefreshToken,dateTime FROM "
                                                   "UserTokenTemp where userId=?"),
                                    {user}, db);
        QString stamp;
        if (query->next()) {
            user = query->value(0).toString();
            refreshToken = query->value(1).toString();
            stamp = query->value(2).toString();
        }
        // The three values are copied out first, because the query must not be used once released.
        DBMana::releaseQuery(query);
        const QDateTime signedIn = QDateTime::fromString(stamp, QLatin1String(kTimeFormat));
        // The stamp is the time of the sign-in and a renewal does not move it, so the days count
        // from the sign-in however often the token was renewed. An empty or unreadable stamp skips
        // this check.
        if (!stamp.isEmpty() && signedIn.isValid() && signedIn.daysTo(now) > kRefreshTokenDays) {
            if (!blankTokenRow(user))
                logFailure(Q_FUNC_INFO, "更新Token失败!");
            forgetSignIn();
            // The locals are cleared as well, so the request below is skipped.
            refreshToken.clear();
            user.clear();
            haveToken = false;
        }
    }

    if (!user.isEmpty() && !refreshToken.isEmpty() && !haveToken) {
        const QString token = requestNewAccessToken(refreshToken);
        if (!token.isEmpty()) {
            HWCloudState::setAccessToken(token);
            // The root folder id belongs to the previous user's drive, so it is dropped when the
            // user changes.
            if (HWCloudState::userId() != user) {
                HWCloudState::setUserId(user);
                HWCloudState::setRootFolderId(QString());
            }
            setUserPaths(user);
            return;
        }
    }
    // Reached when no new token came. A token still inside the reuse window stays; after a due
    // renewal that failed, the old one is dropped.
    if (due || !haveToken)
        HWCloudState::setAccessToken(QString());
}

void OperatorHWCloud::logOut(const QString& attach) {
    disableTocken(attach);
}

// Only sends the revocation; the stored and remembered values are cleared in
// doWithDisableTockenResult().
void OperatorHWCloud::disableTocken(const QString& attach) {
    RequestPersonInfo info;
    info.type = KindRevoke;
    info.tag4 = attach;
    const QByteArray body =
        QByteArrayLiteral("token=") + QUrl::toPercentEncoding(HWCloudState::accessToken());
    sendRequest(driveUrl(ServiceHost::DriveOAuthHost, m_endpoints.revokePath), info,
                HttpRequest::Post, body);
}

void OperatorHWCloud::doWithDisableTockenResult(const QString& attach) {
    const QString user = HWCloudState::userId();
    // The row is blanked before anything in memory. If that fails, the remembered sign-in stays as
    // it was and both signals report failure; otherwise a later renewal could sign the user in
    // again from the stored refresh token.
    if (!user.isEmpty() && !blankTokenRow(user)) {
        logFailure(Q_FUNC_INFO, "更新Token失败!");
        emit disableTockenResult(0, false, attach);
        emit logOutResult(0, false, attach);
        return;
    }
    HWCloudState::setAccessToken(QString());
    m_refreshToken.clear();
    HWCloudState::setUserId(QString());
    HWCloudState::setRootFolderId(QString());
    emit disableTockenResult(1, true, attach);
    emit logOutResult(1, true, attach);
    // Removes the browser's cookies for all sites, so a session of the authorization page does not
    // outlive the sign-out.
    if (QCefContext* context = QCefContext::instance())
        context->deleteAllCookies();
}
