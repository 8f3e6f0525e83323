// SignalEmitter: carries the update library's skip-this-version choice to the main window.
// One process-wide instance, g_signalEmitter (processstate.h), without a parent.
#pragma once

#include <QObject>
#include <QString>

class SignalEmitter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void ignoreVersion(QString strVersion);
};
