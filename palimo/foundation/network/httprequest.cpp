/*
 * Runs each HTTP request on its own QNetworkAccessManager and reports the outcome through signals.
 * requestToServer turns away what cannot be sent, then builds and sends the request, and watch
 * ties the reply to this object's signals. The end of the reply or the timer leads to settle,
 * which fills the request's Exchange, and deliver turns that into a signal. Headers and body stay
 * on the object, so a later call sends them again unless they are replaced.
 */
#include "foundation/network/httprequest.h"

#include "foundation/network/httpheaderpresets.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVector>

// The state of one request while it runs. `done` makes the first of finish and time-out win.
struct HttpRequest::Exchange {
    RequestPersonInfo info;
    QByteArray body;
    QJsonObject error;
    bool ok = false;
    bool done = false;
    // Kept so that settle can cut the handlers of the reply before it aborts or reads it.
    QVector<QMetaObject::Connection> connections;
};

void setRawHeaderKeepingEmpty(QNetworkRequest& request, const QByteArray& name,
                              const QByteArray& value) {
    request.setRawHeader(name, value.isNull() ? QByteArray("") : value);
}

HttpRequest::HttpRequest(QObject* parent) : QObject(parent) {
    // A queued signal delivery copies its arguments and needs their type registered; the static
    // does this once per process.
    static const int registered = qRegisterMetaType<RequestPersonInfo>("RequestPersonInfo");
    Q_UNUSED(registered)
}

HttpRequest::~HttpRequest() = default;

void HttpRequest::addHeader(const QString& name, const QString& value) {
    // The size is the next free key, as entries are only ever cleared all together, so the map's
    // key order is the order of adding. A name added twice stays twice here, but on the request
    // setRawHeader lets the later value replace the earlier one.
    m_headers.insert(m_headers.size(), qMakePair(name, value));
}

void HttpRequest::setHeaderPreset(int preset) {
    if (!isValidHeaderPreset(preset))
        return;
    m_headers.clear();
    for (const auto& pair : httpHeaderPreset(preset))
        addHeader(QString::fromUtf8(pair.first), QString::fromUtf8(pair.second));
}

QList<QPair<QString, QString>> HttpRequest::headers() const {
    return m_headers.values();
}

void HttpRequest::setBody(const QByteArray& body) {
    m_body = body;
}

void HttpRequest::setJsonBody(const QJsonObject& object) {
    m_jsonBody = object;
    // Writes the same m_body as setBody, so whichever of the two is called last decides what is
    // sent.
    m_body = QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QNetworkRequest HttpRequest::buildRequest(const QString& url) const {
    QNetworkRequest request;
    const QUrl parsed = QUrl::fromEncoded(url.toUtf8(), QUrl::TolerantMode);
    request.setUrl(parsed);
    // Some callers carry a token in the query; the log keeps only where the request goes.
    qDebug() << "HttpRequest::requestToServer "
             << parsed.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    for (const auto& header : m_headers) {
        if (header.first == QLatin1String("ContentType") ||
            header.first == QLatin1String("content-type"))
            request.setHeader(QNetworkRequest::ContentTypeHeader, header.second);
        else
            setRawHeaderKeepingEmpty(request, header.first.toLatin1(), header.second.toLatin1());
    }
    return request;
}

QNetworkReply* HttpRequest::send(QNetworkAccessManager* manager, const QNetworkRequest& request,
                                 int kind) const {
    // GET and DELETE leave m_body out. An unknown kind sends nothing and gives null, which
    // requestToServer turns into an error.
    switch (kind) {
    case Get:
        return manager->get(request);
    case Post:
        return manager->post(request, m_body);
    case Put:
        return manager->put(request, m_body);
    case Delete:
        return manager->deleteResource(request);
    case Patch:
        return manager->sendCustomRequest(request, "PATCH", m_body);
    default:
        return nullptr;
    }
}

void HttpRequest::watch(QNetworkReply* reply, const std::shared_ptr<Exchange>& exchange,
                        bool chunked) {
    // The handlers below hold a plain pointer. The Exchange stays alive through the waiting call's
    // frame or through the copies in the finish and time-out handlers, until settle cuts the
    // connections.
    Exchange* ex = exchange.get();
    ex->connections << connect(this, &HttpRequest::stopRequest, reply, &QNetworkReply::abort);
    // Upload and download share one signal, so done can climb to its total for the body sent and
    // then start again for the answer.
    auto progress = [this, ex](qint64 done, qint64 total) {
        emit on_response_progress(ex->info, done, total);
    };
    ex->connections << connect(reply, &QNetworkReply::uploadProgress, this, progress);
    ex->connections << connect(reply, &QNetworkReply::downloadProgress, this, progress);
    if (chunked) {
        ex->connections << connect(reply, &QNetworkReply::readyRead, this, [this, ex, reply] {
            // Each arrival replaces the one before; at the end settle stores the unread rest here,
            // which may be empty.
            ex->body = reply->readAll();
            emit on_response_readyRead(ex->body);
        });
    }
}

// Records the outcome once and cuts the reply off, so a late finish or time-out has no effect.
void HttpRequest::settle(QNetworkReply* reply, Exchange& exchange, bool timedOut) {
    exchange.done = true;
    // Must come before abort, which emits finished itself and would otherwise run the conclude
    // handler again inside this one.
    for (const auto& connection : qAsConst(exchange.connections))
        disconnect(connection);
    if (timedOut) {
        exchange.error.insert(QStringLiteral("ERRORNO"), 4);
        exchange.error.insert(QStringLiteral("ERRORMSG"),
                              QCoreApplication::translate("HttpRequest", "链接超时"));
        reply->abort();
    } else if (reply->error() != QNetworkReply::NoError) {
        exchange.error.insert(QStringLiteral("ERRORNO"), int(reply->error()));
        exchange.error.insert(QStringLiteral("ERRORMSG"), reply->errorString());
        // An aborted reply is closed already: there is nothing left to read.
        exchange.error.insert(QStringLiteral("RESULT"),
                              QString::fromUtf8(reply->isOpen() ? reply->readAll() : QByteArray()));
        qInfo() << "HttpRequest:" << reply->error();
    } else {
        exchange.body = reply->readAll();
        exchange.ok = true;
    }
}

void HttpRequest::deliver(const Exchange& exchange) {
    if (exchange.ok)
        emit on_response(exchange.info, exchange.body);
    else
        emit on_response_error(exchange.info, exchange.error);
}

// Serves the failures that have no reply to read, so the error object carries no "RESULT".
void HttpRequest::failAtOnce(const RequestPersonInfo& info, int number, const QString& message) {
    QJsonObject error;
    error.insert(QStringLiteral("ERRORNO"), number);
    error.insert(QStringLiteral("ERRORMSG"), message);
    emit on_response_error(info, error);
}

int HttpRequest::requestToServer(const RequestPersonInfo& info, const QString& url, int kind,
                                 int timeoutMs, bool wait, bool chunked) {
    // The manager is created below as a child of this object, and Qt requires parent and child to
    // live on the same thread.
    if (QThread::currentThread() != thread()) {
        qWarning() << "HttpRequest used on a thread it does not live on:" << url;
        failAtOnce(info, QNetworkReply::UnknownNetworkError, tr("请求对象不属于当前线程"));
        return 1;
    }
    // A service whose host is not configured leaves an address without one: nothing is sent
    // (not even set up) and the caller hears of it as of an unknown protocol, in the same turn
    // when it waits, else from the event loop as an answer would come.
    const QUrl target = QUrl::fromEncoded(url.trimmed().toUtf8(), QUrl::TolerantMode);
    const QString scheme = target.scheme().toLower();
    // A bare path such as "/odata/search" has neither scheme nor host and stops here. An address
    // of another scheme, such as a file address, may lack a host by nature and goes on.
    if (target.host().isEmpty() &&
        (scheme.isEmpty() || scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        const QString message = tr("服务地址未设置");
        if (wait)
            failAtOnce(info, QNetworkReply::ProtocolUnknownError, message);
        else
            QTimer::singleShot(0, this, [this, info, message] {
                // Runs with this object as the timer's context, so the call is dropped if the
                // object is destroyed first.
                failAtOnce(info, QNetworkReply::ProtocolUnknownError, message);
            });
        return 1;
    }
    // One manager per call keeps requests that run at the same time apart. As parent of the reply
    // and the timer it is the one thing to delete.
    auto* manager = new QNetworkAccessManager(this);
    QNetworkReply* reply = send(manager, buildRequest(url), kind);
    if (!reply) {
        delete manager;
        failAtOnce(info, QNetworkReply::ProtocolInvalidOperationError, tr("不支持的请求方法"));
        return 1;
    }
    auto exchange = std::make_shared<Exchange>();
    exchange->info = info;
    watch(reply, exchange, chunked);
    auto* timer = new QTimer(manager);
    timer->setSingleShot(true);

    if (!wait) {
        auto conclude = [this, manager, reply, exchange](bool timedOut) {
            if (exchange->done)
                return;
            settle(reply, *exchange, timedOut);
            // Deferred because this code runs inside a signal of the manager's own child, which
            // must survive until the handler returns.
            manager->deleteLater();
            deliver(*exchange); // last: a receiver may delete this object
        };
        exchange->connections << connect(reply, &QNetworkReply::finished, this,
                                         [conclude] { conclude(false); });
        exchange->connections << connect(timer, &QTimer::timeout, this,
                                         [conclude] { conclude(true); });
        // With 0 the timer never starts, so only the reply can end the request.
        if (timeoutMs > 0)
            timer->start(timeoutMs);
        return 1;
    }

    QEventLoop loop;
    // Captures by reference suffice here, as this frame stays until the loop has ended.
    auto conclude = [&](bool timedOut) {
        if (!exchange->done)
            settle(reply, *exchange, timedOut);
        loop.quit();
    };
    exchange->connections << connect(reply, &QNetworkReply::finished, &loop,
                                     [&] { conclude(false); });
    exchange->connections << connect(timer, &QTimer::timeout, &loop, [&] { conclude(true); });
    if (timeoutMs > 0)
        timer->start(timeoutMs);
    // Destroying this object during the wait (its window closed) ends the wait silently.
    QPointer<QNetworkAccessManager> alive(manager);
    // The manager is destroyed with this object as its child; without this connection the loop
    // would go on waiting for a reply that no longer exists.
    connect(manager, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    // In this case the object itself is gone, so no member may be touched and no signal emitted.
    if (!alive)
        return 1;
    // Direct deletion works here because the reply's handler has returned, and the outcome is
    // already in the Exchange. It precedes deliver because a receiver may destroy this object and
    // the manager with it.
    delete manager; // takes the reply and the timer with it
    deliver(*exchange);
    return 1;
}
