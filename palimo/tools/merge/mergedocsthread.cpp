/*
 * Merges page ranges of several documents into one output. run() creates a merger with docora_281,
 * adds each accepted row with docora_282, writes with docora_283 and releases with docora_284,
 * then sends one SigEndMergeFiles. A stop or time-out only raises g_mergeStopped, which run()
 * polls between steps and the conversion call-back hands to the engine. m_timedOut decides which
 * texts failAllRows() reports.
 */
#include "tools/merge/mergedocsthread.h"

#include "foundation/files/safepaths.h"
#include "tools/shared/savepages.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <docora.h>

std::atomic<bool> g_mergeStopped{false};

int mergeContinueCallback(int, int) {
    return g_mergeStopped.load() ? 0 : 1;
}

int (*g_mergeConversionCallback)(int, int) = &mergeContinueCallback;

namespace {
const QString kTimedOutRow = QStringLiteral("文档合并失败，合并超时！");
const QString kStoppedRow = QStringLiteral("文档合并失败，合并过程中被停止。");
// Differs from kStoppedRow only in its final mark; a time-out uses one text for both the rows and
// the run.
const QString kStoppedRun = QStringLiteral("文档合并失败，合并过程中被停止！");
const QString kFailedRun = QStringLiteral("文档合并失败！");
} // namespace

void MergeDocsThread::stopMergeFiles() {
    g_mergeStopped = true;
}

void MergeDocsThread::mergeTimeout() {
    // Set before the stop flag, so a worker that sees this stop also sees the time-out and does
    // not report a plain stop.
    m_timedOut = true;
    g_mergeStopped = true;
}

void MergeDocsThread::failAllRows() {
    // Read once so that the run's tip and the row texts agree. Every row is marked failed, even
    // one already reported as added, because no output will be written.
    const bool timedOut = m_timedOut.load();
    m_resultTip = timedOut ? kTimedOutRow : kStoppedRun;
    for (int i = 0; i < m_files.size(); ++i)
        emit SigTableRowMergeFailed(i, timedOut ? kTimedOutRow : kStoppedRow);
}

QString MergeDocsThread::convertToTempPdf(const QString& source, int row) {
    // The folder is made at the first conversion and reused by later rows, so a run without
    // conversions creates none.
    if (m_runFolder.isEmpty()) {
        const QString cache = zekCacheDir();
        if (cache.isEmpty())
            return QString();
        QTemporaryDir run(cache + QStringLiteral("/merge-XXXXXX"));
        if (!run.isValid())
            return QString();
        run.setAutoRemove(false); // the clean-up at exit removes the cache folder
        m_runFolder = run.path();
    }
    const QString folder = m_runFolder + "/" + QString::number(row);
    if (!QDir().mkpath(folder))
        return QString();
    const QFileInfo info(source);
    // baseName() cuts at the first dot: a.b.zek becomes a.pdf.
    const QString target = folder + "/" + info.baseName() + QStringLiteral(".pdf");
    SavePagesRequest request;
    request.source = source;
    request.sourceSuffix = "." + info.suffix();
    request.target = target;
    request.operation = 0x40000006;
    request.progress = g_mergeConversionCallback;
    return saveDocumentPages(request) ? target : QString();
}

void MergeDocsThread::run() {
    // Narrow paths are UTF-8 on this platform; the bytes live until the merger is released.
    const QByteArray output = m_outputPath.toUtf8();
    DocoraMergeCreate create{};
    create.size = sizeof create;
    create.flags = m_autoOutline ? 34 : 2;
    create.type = uint32_t(m_docType);
    create.path = output.constData();
    void* merger = docora_281(&create);

    int added = 0;
    for (int i = 0; i < m_files.size(); ++i) {
        if (g_mergeStopped) {
            failAllRows();
            break;
        }
        const MergeFileRecord& file = m_files.at(i);
        // The two range checks come before the checked test, so an unchecked row with a bad range
        // is reported as failed too.
        if (file.endPage < file.startPage) {
            emit SigTableRowMergeFailed(i, QStringLiteral("文档合并失败，起始页码必须小于等于结束页码。"));
            continue;
        }
        // Pages 1 to 1000 differ by 999 and pass; 1 to 1001 differ by 1000 and are refused.
        if (file.endPage - file.startPage >= 1000) {
            emit SigTableRowMergeFailed(i, QStringLiteral("文档合并失败，最多支持合并1000页。"));
            continue;
        }
        // These rows are passed over without any signal.
        if (!file.checked || file.status == LoadFailed)
            continue;
        QString input = file.path;
        if (m_docType == 3 && (file.docType == 1 || file.docType == 2))
            input = convertToTempPdf(file.path, i);
        // Checked again because a stop during the conversion can return an empty path, which would
        // otherwise be reported as a failed initialisation.
        if (g_mergeStopped) {
            failAllRows();
            break;
        }
        if (input.isEmpty()) {
            emit SigTableRowMergeFailed(i, QStringLiteral("文档初始化失败！"));
            continue;
        }
        // Named byte arrays keep the pointers valid during the docora_282 call. For a converted
        // row, path and suffix are those of the temporary PDF.
        const QByteArray path = input.toUtf8();
        const QByteArray suffix = ("." + QFileInfo(input).suffix()).toUtf8();
        const QByteArray range = QStringLiteral("%1-%2").arg(file.startPage).arg(file.endPage).toUtf8();
        int reserved = 0;
        if (docora_282(merger, path.constData(), suffix.constData(), range.constData(), &reserved) > 0) {
            emit SigTableRowMergeSucceed(i);
            ++added;
        } else {
            emit SigTableRowMergeFailed(i, QStringLiteral("未知错误！"));
        }
    }
    // The output is checked: a merge whose file was not written is no success.
    bool written = false;
    // A stopped run skips the write but still releases the merger below.
    if (!g_mergeStopped)
        written = docora_283(merger) != 0;
    docora_284(merger);

    // The flag is read again because a stop may arrive while the output is being written.
    if (added > 0 && !g_mergeStopped && written) {
        emit SigEndMergeFiles(true, m_resultTip);
        return;
    }
    // A tip set by failAllRows() is kept; other failures get the general text.
    if (m_resultTip.isEmpty())
        m_resultTip = kFailedRun;
    emit SigEndMergeFiles(false, m_resultTip);
}
