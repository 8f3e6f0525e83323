#pragma once
// MergeDocsThread: the worker of one merge run. It creates one merger in the engine, adds the
// page range of every checked row in row order (maker-format inputs of a PDF output are first
// converted into temporary PDFs), writes the output once and reports every row and the whole
// run through its signals. It never touches the table.
//
// The merge dialog creates one worker per run, fills the members, clears g_mergeStopped and
// starts it. The worker object lives on the GUI thread (where stopMergeFiles and mergeTimeout
// run); run() executes on the worker thread. The stop flag is process-wide and stays set after a
// stopped run until the next start. Nothing throws.
#include "tools/merge/mergefilerecord.h"

#include <QList>
#include <QThread>
#include <atomic>

// Set by a stop or a time-out; read by the worker and by the engine's conversion call-back.
extern std::atomic<bool> g_mergeStopped;

// The conversion call-back: non-zero while g_mergeStopped is clear, 0 once it is set.
int mergeContinueCallback(int total, int done);
// The call-back placed in every conversion record; mergeContinueCallback unless a test puts a
// probe in its place.
extern int (*g_mergeConversionCallback)(int total, int done);

class MergeDocsThread : public QThread {
    Q_OBJECT
public:
    explicit MergeDocsThread(QObject* parent = nullptr) : QThread(parent) {}

    bool m_autoOutline = true;      // one first-level outline entry per file name
    int m_docType = 3;              // output type: 1 Zek, 3 PDF
    std::atomic<bool> m_timedOut{false};
    QString m_outputPath;           // never an existing file at the start
    QList<MergeFileRecord> m_files; // snapshot of all rows in row order
    QString m_resultTip;

signals:
    void SigTableRowMergeSucceed(int row);
    void SigTableRowMergeFailed(int row, QString statusTip);
    // result: at least one row was added, the run was not stopped and the output was written.
    void SigEndMergeFiles(bool result, QString resultTip);

public slots:
    void stopMergeFiles();
    void mergeTimeout();

protected:
    void run() override;

private:
    // A temporary PDF of a maker-format source, in a folder of this run inside zekCacheDir()
    // (one sub-folder per row, so equal base names never share a file); empty on failure.
    QString convertToTempPdf(const QString& source, int row);
    void failAllRows();

    QString m_runFolder;
};
