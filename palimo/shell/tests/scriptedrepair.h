// A test's garbled-text repair worker: it records each start and reports only when the test
// emits jobDone.
#pragma once

#include <QObject>
#include <QStringList>

class ScriptedRepair : public QObject {
    Q_OBJECT
public:
    QStringList calls; // "<path>:<extra>:<enhanced>"
    Q_INVOKABLE void startFix(QString path, bool extra, bool enhanced) {
        calls << QString("%1:%2:%3").arg(path).arg(extra).arg(enhanced);
    }
signals:
    void jobDone(bool ok, int code);
};
