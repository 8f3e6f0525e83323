// ConvertTask: one conversion the online conversion page asks the program to do locally.
//
// Text exports (ZEK2TXT, PDF2TXT) write the chosen pages' text into one file; picture exports
// (ZEK2Image, PDF2Image) save each chosen page as a JPG into a folder. Every other type is done
// by the maker's service and ends here at once as failed (ConversionFailed for the types the
// service converts, Unknown for the rest), so a queue waiting on finished() never stalls.
//
// Created on the GUI thread (it reads the screen's resolution there), moved to the conversion
// thread and run once with run(); finished() is emitted exactly once per run(). cancel() may be
// called from any thread. The task owns the document it opens and closes it (and releases its
// open context) once the worker has reported. A text export whose picture pages could not all
// be recognised ends as ConversionFailed with a message naming them; its file keeps the other
// pages.
#pragma once

#include "tools/convert/taskcommon.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>

class ConvertTask : public QObject {
    Q_OBJECT
public:
    // Pages past this number are never listed: a range such as "1-2147483647" from the page
    // would otherwise ask for gigabytes before the document is even opened.
    static constexpr qint32 kMaxListedPage = 1000000;

    ConvertTask(const QString& taskId, int type, const QString& inputPath,
                const QString& outputPath, const QString& pageRange,
                const QStringList& extra = QStringList(), QObject* parent = nullptr);
    ~ConvertTask() override;

    QString taskId() const { return m_taskId; }
    int type() const { return m_type; }
    QString inputPath() const { return m_inputPath; }
    QString outputPath() const { return m_outputPath; }
    QString pageRange() const { return m_pageRange; }
    QStringList extra() const { return m_extra; }
    bool isCancelled() const { return m_cancelled.load(); }

    // "3,1-2" -> 3, 1, 2: parts split at ",", a number appended, "a-b" expanded ascending
    // (nothing when a > b); order and duplicates kept; parts that do not read are skipped.
    static QVector<qint32> parsePageRange(const QString& range);

public slots:
    void run();
    void cancel();

signals:
    void finished(ConvertTask* task, QString msg, TaskCommon::ErrorCode errorCode);
    void progress(ConvertTask* task, int percent);

private:
    void runLocalExport();
    void onWorkerFinished(bool success);
    void releaseDocument();

    const QString m_taskId;
    const int m_type;
    const QString m_inputPath;
    const QString m_outputPath;
    std::atomic<bool> m_cancelled{false};
    const QString m_pageRange;
    QVector<qint32> m_pages;
    QStringList m_unrecognised; // picture pages of this run whose recognition failed
    const QStringList m_extra;
    const int m_dpi;
    void* m_doc = nullptr;
    void* m_context = nullptr;
};
