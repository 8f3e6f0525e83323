#include "accounts/workgetaccesstocken.h"

#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"

#include <QTimer>

WorkGetAccessTocken::WorkGetAccessTocken(QObject* parent) : QThread(parent) {}

WorkGetAccessTocken::~WorkGetAccessTocken() {
    // A QThread destroyed while it runs ends the program.
    quit();
    wait();
}

void WorkGetAccessTocken::check(bool first) {
    const bool before = OperatorHWCloud::hasAccessToken();
    OperatorHWCloud::getAndRefreshAccessToken();
    const bool after = OperatorHWCloud::hasAccessToken();
    if (first) {
        HWCloudState::setStartupCheckFinished();
        emit onCheckLoginFinishedForInit(after);
    }
    if (before != after)
        emit onLoginStateChange(after);
}

void WorkGetAccessTocken::timerTimeout() {
    check(false);
}

void WorkGetAccessTocken::run() {
    check(true);
    m_timer = new QTimer;
    // This object lives on the thread that made it: each tick is queued there.
    connect(m_timer, &QTimer::timeout, this, &WorkGetAccessTocken::timerTimeout);
    m_timer->start(m_tickMs);
    exec();
    m_timer->stop();
    delete m_timer;
    m_timer = nullptr;
}
