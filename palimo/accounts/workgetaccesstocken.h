// WorkGetAccessTocken: the token thread. It keeps the cloud drive's access token alive for the
// life of the main window and says whether the drive is signed in.
//
// run() makes the first check on the thread itself and reports it once
// (onCheckLoginFinishedForInit, after setting HWCloudState::startupCheckFinished); then a timer
// made on the thread ticks every 4,000 ms, and each later check runs on the thread too, so a
// renewal's wait for its answer never holds the window's thread. A check renews the token where
// due (OperatorHWCloud::getAndRefreshAccessToken) and emits onLoginStateChange when the
// signed-in state differs before and after; the signals reach the window queued.
//
// stop() leaves the thread's loop and ends a renewal's wait at once; a check it cuts short
// reports nothing (its outcome says nothing about the account). The destructor stops the thread
// and waits for it, so the object may be destroyed while the thread runs.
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
    // Asks the thread to end; returns at once. Safe from any thread.
    void stop();

signals:
    void onLoginStateChange(bool isLogin);
    void onCheckLoginFinishedForInit(bool isLogin);

protected:
    void run() override;

private:
    void check(bool first);

    QTimer* m_timer = nullptr;
    int m_tickMs = 4000;
};
