// A transfer the tests drive by hand: every state the rows read is a plain field.
#pragma once

#include <QUrl>
#include <qcefdownloaditem.h>

class FakeDownload : public QCefDownloadItem {
public:
    QUrl url() const override { return address; }
    QString fullPath() const override { return path; }
    QString suggestedFileName() const override { return suggested; }
    qint64 totalBytes() const override { return total; }
    qint64 receivedBytes() const override { return received; }
    int percentComplete() const override {
        return total > 0 ? int(received * 100 / total) : -1;
    }
    bool isInProgress() const override { return inProgress; }
    bool isComplete() const override { return complete; }
    bool isCanceled() const override { return canceled; }
    int saveError() const override { return error; }
    bool start(const QString& target, bool) override {
        startedWith = target;
        return true;
    }
    void cancel() override {
        ++cancels;
        inProgress = false;
        canceled = true;
    }

    // Running with part of the bytes.
    void run(qint64 got, qint64 of) {
        received = got;
        total = of;
        inProgress = true;
    }
    // Finished at the given path.
    void finish(const QString& at) {
        path = at;
        received = total;
        inProgress = false;
        complete = true;
    }
    // Received whole, but its save at the given path failed with error.
    void failSave(const QString& at, int why) {
        path = at;
        received = total;
        inProgress = false;
        canceled = true;
        error = why;
    }

    QUrl address{"https://files.example.org/d/paper.pdf"};
    QString path;
    QString suggested{"paper.pdf"};
    qint64 total = -1;
    qint64 received = 0;
    bool inProgress = false;
    bool complete = false;
    bool canceled = false;
    int error = 0;
    QString startedWith;
    int cancels = 0;
};
