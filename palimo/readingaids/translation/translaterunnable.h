// TranslateRunnable: one translation job of a document window, run on the translation pool.
//
// Made on the GUI thread from the document window, it keeps copies of what the job needs (path,
// MD5, id, file kind, version) and the window only as a guarded pointer, so a window closed
// before or while the job runs is never touched: the job goes on and reports through the main
// window, which finds the document's window (if any) by its path. The window's
// terminateTranslate() and the pool's stop both reach the job as a queued call.
//
// The object belongs to the GUI thread; run() executes on a pool thread and the object then
// deletes itself on the GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRunnable>
#include <QString>

class MdiChild;

// What a job needs of its document window.
struct TranslateJobSpec {
    QString path;
    QString md5;
    QString id;
    int kind = 0; // 1 a cloud-drive document
    int version = 2;
};

class TranslateRunnable : public QObject, public QRunnable {
    Q_OBJECT
public:
    TranslateRunnable(const QString& id, MdiChild* window, const QString& guid, int version);
    TranslateRunnable(const TranslateJobSpec& spec, const QString& guid);

    QString id() const { return m_spec.id; }
    const TranslateJobSpec& spec() const { return m_spec; }
    void run() override;

signals:
    void translateDone(QString id, int status);
    // Ends the running job (queued to its thread).
    void stopRequested();

public slots:
    void stop();

private:
    TranslateJobSpec m_spec;
    QString m_guid;
    QPointer<MdiChild> m_window;
};

// The job routine of the document window, on the pool thread: makes the job, wires it to the
// main window (the home list only hears of documents without a finished translation) and to
// stopSource's stopRequested, and runs it to its end. Always true.
bool runTranslateJob(const TranslateJobSpec& spec, const QString& guid,
                     TranslateRunnable* stopSource);
