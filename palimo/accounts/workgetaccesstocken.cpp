#include "accounts/workgetaccesstocken.h"

#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"

#include <QTimer>

WorkGetAccessTocken::WorkGetAccessTocken(QObject* parent) : QThread(parent) {}

WorkGetAccessTocken::~WorkGetAccessTocken() {
    // A QThread destroyed while it runs ends the program.
    stop();
    wait();
}

void WorkGetAccessTocken::stop() {
    requestInterruption();
    quit();
}

void WorkGetAccessTocken::check(bool first) {
    const bool before = OperatorHWCloud::hasAccessToken();
    OperatorHWCloud::getAndRefreshAccessToken();
    if (isInterruptionRequested())
        return; // cut short by stop(): the result is no news about the account
    const bool after = OperatorHWCloud::hasAccessToken();
    if (first) {
        HWCloudState::setStartupCheckFinished();
        emit onCheckLoginFinishedForInit(after);
    }
    if (before != after)
        emit onLoginStateChange(after);
}

void WorkGetAccessTocken::run() {
    check(true);
    // The timer lives on this thread and so does its context object: every tick, and the
    // renewal's wait inside it, runs here, never on the window's thread. stop() also ends a
    // renewal's wait, so the thread ends promptly at close.
    m_timer = new QTimer;
    connect(m_timer, &QTimer::timeout, m_timer, [this] { check(false); });
    m_timer->start(m_tickMs);
    exec();
    m_timer->stop();
    delete m_timer;
    m_timer = nullptr;
}
