/*
 * Fetches the appcast from run()'s own event loop, first at the start and then on each timer tick,
 * and emits every answer's body as text. Stopping sets m_stop and then quits the loop, so a tick
 * that still arrives starts no new fetch.
 */
#include "shell/update/updatethread.h"

#include "foundation/network/httprequest.h"

#include <QTimer>

namespace {
constexpr int kRequestTimeoutMs = 1000;
constexpr int kRequestTag = 1000;
} // namespace

UpdateThread::UpdateThread(const QString& appcastUrl, int intervalMs, QObject* parent)
    : QThread(parent), m_appcastUrl(appcastUrl), m_intervalMs(intervalMs) {}

UpdateThread::~UpdateThread() {
    m_stop = true;
    // Twice: a fetch may be waiting in its own loop inside the thread's loop.
    quit();
    quit();
    wait();
}

void UpdateThread::stop() {
    m_stop = true;
    quit();
}

void UpdateThread::run() {
    QTimer timer;
    timer.setInterval(m_intervalMs);
    // The timer is the context object because it lives on this thread; the UpdateThread object
    // belongs to its creator's thread, where the tick would otherwise be queued.
    connect(&timer, &QTimer::timeout, &timer, [this] {
        if (m_stop)
            quit();
        else
            fetchAppcast();
    });
    timer.start();
    if (!m_stop)
        fetchAppcast();
    exec();
}

void UpdateThread::fetchAppcast() {
    auto* request = new HttpRequest();
    connect(request, &HttpRequest::on_response, request,
            [this, request](RequestPersonInfo, QByteArray body) {
                emit updateXmlReady(QString::fromUtf8(body));
                request->deleteLater();
            });
    connect(request, &HttpRequest::on_response_error, request, &QObject::deleteLater);
    RequestPersonInfo info;
    info.type = kRequestTag;
    request->requestToServer(info, m_appcastUrl, HttpRequest::Get, kRequestTimeoutMs, true, false);
}
