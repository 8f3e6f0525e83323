// NetworkThread: one connectivity probe off the GUI thread. run asks isNetworkOnline once (a
// request of at most 1.5 s to the probe site) and reports the answer; a thread is made per
// probe and released by whoever receives the report. Nothing throws.
#pragma once

#include <QThread>

class NetworkThread : public QThread {
    Q_OBJECT
public:
    using QThread::QThread;

signals:
    void networkStatusChanged(bool online);

protected:
    void run() override;
};
