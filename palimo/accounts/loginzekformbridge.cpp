// LoginZekForm: the account pages' bridge messages, the request proxy and the SQL service.
#include "accounts/loginzekform.h"

#include "foundation/data/pagesql.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/network/httprequest.h"
#include "foundation/process/processstate.h"
#include "foundation/services/servicehosts.h"
#include "shell/window/mainwindow.h"
#include "web/bridgehost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {
// Serves the calls a web page makes by name. onInvokeMethod matches the name, the argument count
// and, for account commands, m_mode, and drops a call that fits no branch without a reply.
// requestToServer runs an HTTP request for the page and fills in stored tokens where the page left
// an empty placeholder; executeSql turns a JSON description into a restricted select or insert.
// Both end in one JSON object, sent through answer under the page's callback name. Page input goes
// through parseObject, where bad JSON becomes an empty object, so the checks that follow must cope
// with missing keys.
QJsonObject parseObject(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// A SQL literal of a page's insert: a quoted text ('' for a quote), an integer or a decimal
// number, or NULL. Anything else is undefined (refused).
QJsonValue sqlLiteralValue(const QString& literal) {
    const QString text = literal.trimmed();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.startsWith('\'') && text.endsWith('\'')) {
        const QString inner = text.mid(1, text.size() - 2);
        // Once the doubled quotes are removed, a quote still left would have ended the literal
        // early. 'it''s' leaves its and passes; 'a'b' leaves a'b and is refused.
        if (QString(inner).remove(QStringLiteral("''")).contains('\''))
            return QJsonValue(QJsonValue::Undefined);
        return QString(inner).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    if (text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return QJsonValue(QJsonValue::Null);
    bool ok = false;
    // Integers are tried before decimals so that 42 stays whole. Digits beyond the 64-bit range
    // fail here and fall through to the double below.
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return QJsonValue(whole);
    const double number = text.toDouble(&ok);
    if (ok && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return number;
    return QJsonValue(QJsonValue::Undefined);
}

// Shaped like a failed reply, so the page gets its answer through the same callback as a real one.
QJsonObject refusal(const QString& text) {
    return QJsonObject{{"ZekParseJsonErrorResponse", text}, {"code", 400}};
}
} // namespace

void LoginZekForm::onInvokeMethod(const QString& name, const QVariantList& args) {
    // QVariantList::value gives an invalid QVariant past the end, which reads as an empty string,
    // so an index beyond the list does no harm.
    const auto arg = [&args](int i) { return args.value(i).toString(); };
    const int n = args.size();
    if (name == QLatin1String("openURL") && n == 1) {
        if (BridgeHost* host = BridgeHost::instance())
            host->openUrlInBrowser(arg(0));
    } else if (name == QLatin1String("deliverLoginInfo") && n == 1) {
        onDeliverLoginInfo(arg(0));
    } else if (name == QLatin1String("requestToServer") && n >= 2) {
        requestToServer(arg(0), arg(1));
    } else if (name == QLatin1String("executeSql") && n >= 2) {
        // The SQL runs to its end before the answer is emitted; the second argument is only the
        // callback's name.
        answer(arg(1), executeSql(arg(0)));
    } else if (name == QLatin1String("thirdLogin") && n >= 1) {
        openThirdLoginPage(arg(0));
    } else if (name == QLatin1String("logoffUid") && n >= 2 && m_mode == 2) {
        handleLogoffCommand(arg(0), arg(1));
    } else if (name == QLatin1String("closeShowUrlForm") && m_mode == 2) {
        hide();
        // Clearing the flag lets handleLogoffCommand accept a new logoff the next time the form is
        // used.
        logoffPending = false;
    } else if (name == QLatin1String("requestLoginZek") && n >= 1 && m_mode == 1) {
        handleAccountCommand(arg(0));
    } else if (name == QLatin1String("zekPersonPopResize") && n == 1) {
        const QJsonObject size = parseObject(arg(0));
        const int w = size.value("width").toInt();
        const int h = size.value("height").toInt();
        // Keeps the horizontal centre and the top edge while the size changes. With x 100, width
        // 300 and a new w of 200, the new x is 100 + 150 - 100 = 150, and the centre stays at 250.
        setGeometry(x() + width() / 2 - w / 2, y(), w, h + 16);
    } else if (name == QLatin1String("zekPersonPopLogOut") && n >= 1 && m_mode == 1) {
        logoutFromPopup(arg(0));
    }
}

void LoginZekForm::requestToServer(const QString& json, const QString& callbackName) {
    const QJsonObject description = parseObject(json);
    // The text doubles as the go-ahead flag: a failed check replaces it, and the request is sent
    // only while it still reads Succeed.
    QString error = QStringLiteral("Succeed");
    QList<QPair<QString, QString>> headers;
    QJsonObject data;
    int method = HttpRequest::Get;
    const QJsonValue type = description.value("type");
    const QJsonValue urlValue = description.value("url");
    if (!type.isString()) {
        error = QStringLiteral("requestToServer::Type is not defined or parsed error!");
    } else {
        const QString t = type.toString().toLower();
        // Any type other than post or put, in any letter case, is sent as GET.
        method = t == "post" ? HttpRequest::Post : t == "put" ? HttpRequest::Put : HttpRequest::Get;
        if (!urlValue.isString())
            error = QStringLiteral("requestToServer::Url is not defined or parsed error!");
    }
    const QString url = urlValue.toString();
    if (error == QLatin1String("Succeed")) {
        const QJsonObject given = description.value("headers").toObject();
        for (auto it = given.begin(); it != given.end(); ++it) {
            // This branch must come before the plain string case, or the empty placeholder would
            // go out as an empty header. A cloudAuth header with a text of its own is passed on as
            // given.
            if (it.key().compare("cloudAuth", Qt::CaseInsensitive) == 0 &&
                it.value().toString().isEmpty()) {
                // The token itself never reaches the log.
                qInfo("requestToServer: the service token placeholder is filled");
                if (g_strCloudAuth.isEmpty()) {
                    error = QStringLiteral("requestToServer::g_strCloudAuth is empty!");
                    break;
                }
                headers.append({it.key(), g_strCloudAuth});
            } else if (!it.value().isString()) {
                error = QStringLiteral("Header %1's value parsed error!").arg(it.key());
                break;
            } else {
                headers.append({it.key(), it.value().toString()});
            }
        }
        // Only a POST takes the page's data. This loop runs even after a header error, so a bad
        // data value replaces the header's message.
        if (method == HttpRequest::Post) {
            const QJsonObject given = description.value("data").toObject();
            for (auto it = given.begin(); it != given.end(); ++it) {
                if (!it.value().isString()) {
                    error = QStringLiteral("DataKey %1's value parsed error!").arg(it.key());
                    break;
                }
                // As with cloudAuth, an empty zektoken asks for the stored one, while a filled one
                // is kept.
                const bool placeholder = it.key().compare("zektoken", Qt::CaseInsensitive) == 0 &&
                                         it.value().toString().isEmpty();
                data.insert(it.key(), placeholder ? g_loginInfo.zektoken : it.value().toString());
            }
        }
    }
    // The page's tokens go only to the maker's own hosts.
    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    // Runs after the placeholders are filled but before a request object exists, so a refused
    // address means no token was sent. An earlier error keeps its own message, because this check
    // needs Succeed.
    if (error == QLatin1String("Succeed") &&
        (!(scheme == "http" || scheme == "https") || !isTrustedServiceUrl(target)))
        error = QStringLiteral("requestToServer::Url is not a service address!");
    if (error != QLatin1String("Succeed")) {
        answer(callbackName, refusal(error));
        return;
    }
    HttpRequest request;
    for (const auto& header : headers)
        request.addHeader(header.first, header.second);
    request.setJsonBody(data);
    QJsonObject result;
    // Both handlers write to locals by reference. That holds only because the request below waits
    // and the HttpRequest itself dies with this scope.
    connect(&request, &HttpRequest::on_response, this,
            [&result, &url](RequestPersonInfo, QByteArray body) {
                QJsonParseError parse;
                const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
                if (parse.error != QJsonParseError::NoError) {
                    // A body that is not JSON is handed over as raw text, without the url that
                    // parsed replies carry and without the code 400 of a refusal.
                    result = QJsonObject{{"ZekParseJsonErrorResponse", QString::fromUtf8(body)}};
                    return;
                }
                // A reply that is valid JSON but not an object, such as an array, becomes an empty
                // object holding just the url.
                result = document.object();
                result.insert("url", url);
            });
    connect(&request, &HttpRequest::on_response_error, this,
            [&result, &url](RequestPersonInfo, QJsonObject failure) {
                result = failure;
                result.insert("url", url);
            });
    // The first flag makes the call wait, so result is filled before answer reads it. A timeout
    // that is missing or not a number becomes 5000 ms.
    request.requestToServer(RequestPersonInfo(), url, method,
                            description.value("timeout").toInt(5000), true, false);
    answer(callbackName, result);
}

QJsonObject LoginZekForm::executeSql(const QString& json) {
    QJsonObject request = parseObject(json);
    // Unreadable or empty input gives an empty object, which the page can tell apart from the
    // status 300 of a refused statement.
    if (request.isEmpty())
        return QJsonObject();
    const QJsonObject refused{{"status", 300}, {"sets", QJsonArray()}};
    const QString type = request.value("type").toString().toLower();
    const QJsonArray tables = request.value("tables").toArray();
    SqliteHelp* db = MainWindow::getSqliteHelp(MainWindow::instance());
    // Only selects of one table and inserts build a statement; a select over several tables
    // would read differently through the restricted form, so it is refused too.
    if (!db || (type != QLatin1String("select") && type != QLatin1String("insert")) ||
        (type == QLatin1String("select") && tables.size() != 1))
        return refused;
    // Writes the lower-cased type back, so the statement builder sees the same word that was
    // checked above.
    request.insert("type", type);
    if (type == QLatin1String("insert")) {
        // The page gives the row's SQL literals in column order: name the columns and turn
        // each literal into its value, so nothing of the page's text becomes SQL.
        QJsonArray values;
        for (const QJsonValue& literal : request.value("values").toArray()) {
            // Each value must arrive as a JSON string holding a literal. "5" becomes the number 5,
            // but a bare JSON 5 reads as an empty string and is refused.
            const QJsonValue value = sqlLiteralValue(literal.toString());
            if (value.isUndefined())
                return refused;
            values.append(value);
        }
        const QStringList columns = db->columnNames(tables.first().toString());
        // The values carry no names, so the counts must match exactly. "7", "'Ann'" and "NULL" fit
        // a table of three columns and are refused for one of four.
        if (columns.size() != values.size())
            return refused;
        request.insert("fields", QJsonArray::fromStringList(columns));
        request.insert("values", values);
    }
    // The table names the database reports now are passed along as the list for the restricted
    // statement.
    const PageSqlAnswer answer =
        runPageSql(*db, QString::fromUtf8(QJsonDocument(request).toJson()), db->tableNames());
    const int status = answer.reply.value("status").toInt();
    // An insert answers 300 even when the row was written: the page reads only selects.
    if (answer.refused || type != QLatin1String("select") || (status != 200 && status != 201))
        return refused;
    // Status 201 is folded into 200, so the page has one success value to test.
    return QJsonObject{{"status", 200},
                       {"sets", answer.reply.value("sets").toArray()}};
}
