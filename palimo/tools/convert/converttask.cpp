/*
 * Runs one export and reports its outcome through finished(). run() settles cancelled, service and
 * unknown tasks without touching the input; local types go on to runLocalExport(), which prepares
 * the output folder, opens the document and hands it to a FileOutputWorker. The worker's signals
 * come back as progress, a list of unrecognised pages and a success flag, from which
 * onWorkerFinished() picks the final message and code. The engine handles stay in m_doc and
 * m_context from opening until releaseDocument().
 */
#include "tools/convert/converttask.h"

#include "docora.h"
#include "foundation/files/engineopen.h"
#include "foundation/widgets/frame/screenhelpers.h"
#include "tools/convert/fileoutputworker.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

// Doubles as the test for service types: run() takes null to mean an unknown type.
const char* serviceTypeLog(int type) {
    switch (type) {
    case TaskCommon::ZEK2PDF:
        return "ZEK -> PDF 转换";
    case TaskCommon::PDF2Word:
        return "PDF -> Word 转换";
    case TaskCommon::Word2PDF:
        return "Word -> PDF 转换";
    default:
        return nullptr;
    }
}

bool isLocalExport(int type) {
    return type == TaskCommon::ZEK2TXT || type == TaskCommon::ZEK2Image ||
           type == TaskCommon::PDF2Image || type == TaskCommon::PDF2TXT;
}

} // namespace

ConvertTask::ConvertTask(const QString& taskId, int type, const QString& inputPath,
                         const QString& outputPath, const QString& pageRange,
                         const QStringList& extra, QObject* parent)
    : QObject(parent), m_taskId(taskId), m_type(type), m_inputPath(inputPath),
      m_outputPath(outputPath), m_pageRange(pageRange), m_extra(extra),
      m_dpi(firstScreenRenderDpi()) {}

ConvertTask::~ConvertTask() { releaseDocument(); }

QVector<qint32> ConvertTask::parsePageRange(const QString& range) {
    QVector<qint32> pages;
    for (const QString& part : range.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!part.contains(QLatin1Char('-'))) {
            bool ok = false;
            const int page = part.toInt(&ok);
            if (ok)
                pages << page;
            continue;
        }
        // Empty parts are dropped, so "-5" and "5-" leave one end and "1-2-3" leaves three; all
        // are skipped below.
        const QStringList ends = part.split(QLatin1Char('-'), Qt::SkipEmptyParts);
        bool okFirst = false;
        bool okLast = false;
        if (ends.size() != 2)
            continue;
        const qint32 first = ends[0].toInt(&okFirst);
        // The cap bounds the list and also lets the loop end: with last at the qint32 maximum,
        // ++page would overflow. "1-2147483647" lists 1 to 1000000.
        const qint32 last = qMin(ends[1].toInt(&okLast), kMaxListedPage);
        if (!okFirst || !okLast)
            continue;
        for (qint32 page = first; page <= last; ++page)
            pages << page;
    }
    return pages;
}

void ConvertTask::cancel() { m_cancelled = true; }

void ConvertTask::run() {
    // Catches a cancel that came before the task's turn, before any folder is made or document
    // opened.
    if (m_cancelled) {
        emit finished(this, QStringLiteral("任务已取消: %1").arg(m_inputPath),
                      TaskCommon::Cancelled);
        return;
    }
    if (isLocalExport(m_type)) {
        runLocalExport();
        return;
    }
    if (const char* what = serviceTypeLog(m_type)) {
        qDebug().noquote() << QString::fromUtf8(what) << m_inputPath << "->" << m_outputPath;
        emit finished(this, QStringLiteral("任务失败"), TaskCommon::ConversionFailed);
        return;
    }
    qDebug().noquote() << QStringLiteral("未知任务类型") << m_type;
    emit finished(this, QStringLiteral("未知任务类型"), TaskCommon::Unknown);
}

void ConvertTask::runLocalExport() {
    const QFileInfo input(m_inputPath);
    if (!input.exists()) {
        emit finished(this, QStringLiteral("任务失败"), TaskCommon::InvalidFormat);
        return;
    }
    const QFileInfo output(m_outputPath);
    QString folder = m_outputPath;
    // A path that is not an existing folder but has a suffix is taken as a file, so "out/a.txt"
    // creates "out", while "out/pics" is created itself. The folder test comes first so that an
    // existing folder named "v1.0" is not mistaken for a file.
    if (!(output.exists() && output.isDir()) && !output.suffix().isEmpty())
        folder = output.absolutePath();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        emit finished(this, QStringLiteral("任务失败"), TaskCommon::InvalidFormat);
        return;
    }
    m_pages = parsePageRange(m_pageRange);

    const EngineOpen opened = openEngineDocument(m_inputPath);
    m_doc = opened.document;
    m_context = opened.context;
    // A failed open may still have left a context, so the release runs here too.
    if (!m_doc) {
        releaseDocument();
        emit finished(this, QStringLiteral("任务失败"), TaskCommon::InvalidFormat);
        return;
    }

    // Only the four local types get this far, so anything that is not a picture export is a text
    // export.
    const bool pictures = m_type == TaskCommon::ZEK2Image || m_type == TaskCommon::PDF2Image;
    auto* worker = new FileOutputWorker(
        m_doc, input.baseName(), m_outputPath,
        pictures ? FileOutputWorker::PictureMode : FileOutputWorker::TextMode, m_pages, m_dpi,
        this);
    connect(worker, &FileOutputWorker::progress, this,
            [this](int percent) { emit progress(this, percent); });
    m_unrecognised.clear();
    connect(worker, &FileOutputWorker::pageNotRecognised, this,
            [this](int page) { m_unrecognised << QString::number(page); });
    // Connected before process() starts, so that no report is missed. The worker is still emitting
    // when this runs, hence deleteLater() instead of a direct delete.
    connect(worker, &FileOutputWorker::finished, this, [this, worker](bool success) {
        worker->deleteLater();
        onWorkerFinished(success);
    });
    worker->process();
}

void ConvertTask::onWorkerFinished(bool success) {
    // The handles go back before finished() is emitted, so listeners never run while the task
    // still holds the document.
    releaseDocument();
    if (success && m_unrecognised.isEmpty()) {
        emit finished(this, QStringLiteral("任务完成"), TaskCommon::None);
    } else if (success) {
        // The file holds the other pages; the task still fails, so the page says so.
        const QString msg = QStringLiteral("任务失败：第 %1 页的文字识别失败，其余页面已导出")
                                .arg(m_unrecognised.join(QStringLiteral("、")));
        qWarning().noquote() << msg << m_inputPath;
        emit finished(this, msg, TaskCommon::ConversionFailed);
    } else if (m_cancelled) {
        // The flag is read only after the worker reports failure; an export that succeeds despite
        // a late cancel() is still reported by its result.
        emit finished(this, QStringLiteral("任务已取消"), TaskCommon::Cancelled);
    } else {
        emit finished(this, QStringLiteral("任务失败"), TaskCommon::ConversionFailed);
    }
}

// Gives back the document first, then its context. Clearing both pointers makes repeated calls
// harmless, which the destructor relies on when it runs after a finished export.
void ConvertTask::releaseDocument() {
    if (m_doc)
        docora_7(m_doc);
    if (m_context)
        docora_8(m_context);
    m_doc = nullptr;
    m_context = nullptr;
}
