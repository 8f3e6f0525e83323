// WorkGetAccessTocken: the token thread. It keeps the cloud drive's access token alive for the
// life of the main window and says whether the drive is signed in.
//
// run() makes the first check on the thread itself and reports it once
// (onCheckLoginFinishedForInit, after setting HWCloudState::startupCheckFinished); then a timer of
// the thread ticks every 4,000 ms. The timer's slot belongs to this object, which lives on the
// thread that made it (the GUI thread), so every later check runs there. A check renews the
// token where due (OperatorHWCloud::getAndRefreshAccessToken) and emits onLoginStateChange when
// the signed-in state differs before and after.
//
// The destructor quits the thread and waits for it (the waits inside are bounded by the
// renewal's own time limit), so the object may be destroyed while the thread runs.
#pragma once

#include <QThread>

class QTimer;

class WorkGetAccessTocken : public QThread {
    Q_OBJECT
public:
    explicit WorkGetAccessTocken(QObject* parent = nullptr);
    ~WorkGetAccessTocken() override;

    // Interval of the periodic checks; 4,000 ms unless a test shortens it before start().
    void setTickInterval(int ms) { m_tickMs = ms; }

signals:
    void onLoginStateChange(bool isLogin);
    void onCheckLoginFinishedForInit(bool isLogin);

public slots:
    void timerTimeout();

protected:
    void run() override;

private:
    void check(bool first);

    QTimer* m_timer = nullptr;
    int m_tickMs = 4000;
};
