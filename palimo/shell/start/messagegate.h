#pragma once
// MessageGate: holds second-instance messages back until their receiver is connected.
//
// Before open() every delivered message waits; open() releases the waiting ones in arrival
// order and from then on each message is emitted at once. open() acts once; later calls do
// nothing. The open flag may be read from any thread; delivering and opening happen on the
// owner's thread. Nothing throws.
#include <QObject>
#include <QStringList>
#include <atomic>

class MessageGate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void deliver(const QString& message);
    void open();
    bool isOpen() const { return m_open.load(); }

signals:
    void messageAvailable(QString message);

private:
    std::atomic<bool> m_open{false};
    QStringList m_waiting;
};
