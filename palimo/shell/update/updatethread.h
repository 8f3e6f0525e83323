// UpdateThread: the own update check's worker. It fetches the appcast when it starts and then
// at every interval, and hands each answer on as updateXmlReady (emitted on this thread; the
// main window reads it there through a direct connection).
//
// Each fetch is one HttpRequest made, used and deleted on this thread (no parent), with a
// 1000 ms time-out; a failed or late answer ends the attempt silently until the next tick.
//
// Ownership: the main window owns the object and deletes it after stop() and wait(); the
// destructor stops and joins the thread itself when that was not done. stop() may be called
// from any thread.
#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class UpdateThread : public QThread {
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 3600000;

    explicit UpdateThread(const QString& appcastUrl, int intervalMs = kDefaultIntervalMs,
                          QObject* parent = nullptr);
    ~UpdateThread() override;

    int interval() const { return m_intervalMs; }
    bool stopRequested() const { return m_stop.load(); }
    // Sets the stop flag and tells the event loop to quit; the caller waits.
    void stop();

signals:
    void updateXmlReady(QString xml);

protected:
    void run() override;

private:
    void fetchAppcast();

    const QString m_appcastUrl;
    const int m_intervalMs;
    std::atomic<bool> m_stop{false};
};
