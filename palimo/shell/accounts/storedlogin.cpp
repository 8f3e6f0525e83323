/*
 * Reads the signed-in row, posts its zektoken to the service, and writes the verdict back to the
 * same row. checkStoredLogin copies the row into a LoginInfo and hands it to verifyLogin only when
 * there is a token to ask about. Both open the database through openHere and return a record with
 * checkDone set, whatever the outcome.
 */
#include "shell/accounts/storedlogin.h"

#include "foundation/data/sqlitehelp.h"
#include "foundation/network/httprequest.h"
#include "foundation/services/serviceurlmap.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QThread>
#include <memory>


namespace {
constexpr int kVerifyTimeoutMs = 4000;

// A connection of this thread's own, removed when the object goes.
std::unique_ptr<SqliteHelp> openHere(const QString& dbPath) {
    auto db = std::make_unique<SqliteHelp>();
    // The name depends only on the thread, so two connections opened here on one thread would
    // share it; the first has to be gone before the second opens.
    const QString name = QStringLiteral("storedlogin-%1")
                             .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    if (!db->openConnection(dbPath, name))
        return nullptr;
    return db;
}
} // namespace

StoredLoginCheck verifyLogin(const QString& dbPath, const LoginInfo& info, const QString& cloudAuth) {
    StoredLoginCheck result;
    result.info = info;
    result.asked = true;
    HttpRequest request; // on this thread, without parent
    request.addHeader(QStringLiteral("cloudAuth"), cloudAuth);
    request.setJsonBody(QJsonObject{{QStringLiteral("zektoken"), info.zektoken}});
    QByteArray body;
    bool failed = false;
    // Both handlers write to locals by reference, and these are read right after requestToServer
    // returns, so the reply has to be delivered within that call.
    QObject::connect(&request, &HttpRequest::on_response,
                     [&](RequestPersonInfo, QByteArray reply) { body = reply; });
    QObject::connect(&request, &HttpRequest::on_response_error,
                     [&](RequestPersonInfo, QJsonObject) { failed = true; });
    request.requestToServer(RequestPersonInfo(), g_serviceUrlMap.value(QStringLiteral("uidVerify")),
                            HttpRequest::Post, kVerifyTimeoutMs, true);
    std::unique_ptr<SqliteHelp> db = openHere(dbPath);
    // isLogin is left alone in the row, so the next check still finds the account and asks again.
    if (failed) {
        // Unreachable: the row is marked unchecked, the record keeps its stored validity.
        if (db)
            db->exec(QStringLiteral("UPDATE user set isValid=? where uid=?;"), {0, info.uid});
    } else {
        result.answered = true;
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        // A body that is no JSON object, or has no numeric code, counts as a refusal: {"code":200}
        // gives isValid 1, while {"code":401} or an empty body gives isValid 0 and isLogin 0, and
        // the row no longer matches the isLogin=1 query.
        const bool valid = doc.isObject() && doc.object().value(QStringLiteral("code")).toInt() == 200;
        result.info.isValid = valid ? 1 : 0;
        if (!valid)
            result.info.isLogin = 0;
        // Without a database the outcome still reaches the caller in the result; only the row
        // stays as it was.
        if (db)
            db->exec(QStringLiteral("UPDATE user set isValid=?, isLogin=? WHERE uid=?;"),
                     {result.info.isValid, result.info.isLogin, result.info.uid});
    }
    result.info.checkDone = true;
    return result;
}

StoredLoginCheck checkStoredLogin(const QString& dbPath, const QString& cloudAuth) {
    LoginInfo info;
    {
        // This scope ends the query first, then its connection, before verifyLogin opens one under
        // the same name.
        std::unique_ptr<SqliteHelp> db = openHere(dbPath);
        std::unique_ptr<QSqlQuery> query(
            db ? db->getQuery(QStringLiteral("SELECT uid, username, token,zektoken, isValid, "
                                             "isLogin FROM user WHERE isLogin=1;"))
               : nullptr);
        if (query && query->isSelect() && query->next()) {
            info.uid = query->value(0).toInt();
            info.username = query->value(1).toString();
            info.token = query->value(2).toString();
            info.zektoken = query->value(3).toString();
            info.isValid = query->value(4).toInt();
            info.isLogin = query->value(5).toInt();
        }
    }
    // With no row found, info keeps an empty zektoken and the service is not asked.
    if (!info.zektoken.isEmpty() && info.isLogin != 0)
        return verifyLogin(dbPath, info, cloudAuth);
    StoredLoginCheck result;
    result.info = info;
    result.info.checkDone = true;
    return result;
}
