// ConvertFileFormatUrlDialog: the page's "zekConvert*" bridge calls. A call whose argument count
// does not fit does nothing; every path and address from the page is checked first.
#include "tools/convertdialog/convertfileformaturldialog.h"

#include "foundation/dialogs/dialogseam.h"
#include "foundation/process/workerguard.h"
#include "tools/convert/converttask.h"
#include "tools/convert/downloadqueue.h"
#include "tools/convert/downloadtask.h"
#include "tools/convert/taskqueue.h"
#include "tools/convertdialog/convertreplies.h"
#include "tools/upload/uploadqueue.h"
#include "tools/upload/uploadtask.h"
#include "web/showurlform.h"

#include <QDebug>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent>
#include <QUuid>

namespace {
// QList::value() gives an invalid QVariant past the end, which converts to an empty string.
// Handlers can therefore read optional arguments without checking the count.
QString arg(const QVariantList& a, int i) { return a.value(i).toString(); }
} // namespace

// Compares the method name exactly, together with the argument count, and runs at most one branch.
// The names, including the spelling "Cancle", are the protocol shared with the page and must not
// be changed on this side alone. The two cancel-all calls accept any number of arguments. The
// queue pointers are tested here, so the handlers below use them unchecked.
void ConvertFileFormatUrlDialog::onTransmitInvokeMethod(int, qlonglong, const QString& method,
                                                        const QVariantList& a) {
    const int n = a.size();
    if (method == QLatin1String("zekConvertGetInitInfo") && n == 1)
        reply(arg(a, 0), convertInitInfo(m_defaults, m_convertType));
    else if (method == QLatin1String("zekConvertGetInitFileList") && n >= 1)
        getInitFileList(a);
    else if (method == QLatin1String("zekConvertGetFileList") && n == 2)
        getFileList(a);
    else if (method == QLatin1String("zekConvertUploadFile") && n == 4 && m_uploadQueue)
        uploadFile(a);
    else if (method == QLatin1String("zekConvertCancleUploadFile") && n == 2 && m_uploadQueue)
        m_uploadQueue->cancelTask(arg(a, 0), arg(a, 1));
    else if (method == QLatin1String("zekConvertCancleAllUploadFile") && m_uploadQueue)
        m_uploadQueue->cancelAll();
    else if (method == QLatin1String("zekConvertGetFileInfo") && n == 2)
        getFileInfo(a);
    else if (method == QLatin1String("zekConvertDownloadFile") && n == 3 && m_downloadQueue)
        downloadFile(a);
    else if (method == QLatin1String("zekConvertOpenFile") && n == 1) {
        // Opening is left to whoever is connected to the signal. A refused path gets no answer, as
        // this call carries no callback.
        if (m_access.isAllowedInput(arg(a, 0)))
            emit requestOpenFile(arg(a, 0));
    } else if (method == QLatin1String("zekConvertDeleteFile") && n == 2)
        deleteFile(a);
    else if (method == QLatin1String("zekConvertRunConvert") && n == 5 && m_downloadQueue)
        runConvert(a);
    else if (method == QLatin1String("zekConvertCancleRunConvert") && n == 3 && m_downloadQueue)
        cancelRunConvert(a);
    else if (method == QLatin1String("zekConvertCancleAllRunConvert") && m_downloadQueue)
        m_downloadQueue->cancelAll();
    else if (method == QLatin1String("zekConvertWorkRun") && n == 5 && m_taskQueue)
        workRun(a);
}

// Offers the current document, or an empty list when there is none. The second argument is an
// optional suffix filter: with "docx" and a current document report.pdf, the page receives "count"
// 0.
void ConvertFileFormatUrlDialog::getInitFileList(const QVariantList& a) {
    const QStringList paths =
        m_currentFilePath.isEmpty() ? QStringList() : QStringList{m_currentFilePath};
    reply(arg(a, 0), convertFileList(paths, arg(a, 1)));
}

// Each chosen file is registered before the reply goes out, because the page may ask for its
// details or upload it as soon as it has the list. An empty choice is answered too, with "count"
// 0, so the page is not left waiting.
void ConvertFileFormatUrlDialog::getFileList(const QVariantList& a) {
    const QString suffixes = arg(a, 0);
    const QString callback = arg(a, 1);
    if (suffixes.isEmpty() || callback.isEmpty())
        return;
    const QStringList chosen = DialogSeam::getOpenFileNames(
        this, QStringLiteral("选择文件"), QString(), convertChooserFilter(suffixes));
    for (const QString& path : chosen) {
        m_access.addChosen(path);
        // The host is tested again after the chooser has returned, since closeEvent may have
        // nulled it meanwhile.
        if (m_pageHost)
            m_pageHost->addChosenFile(path);
    }
    reply(callback, convertFileList(chosen));
}

// Arguments are the address, the local path, a value handed on to the task, and the callback. Both
// the file and the destination must pass; the destination is judged against the address the host
// shows now, or the last requested one when the host is gone. A refusal has the same shape as the
// answer of onUpLoadTaskFinished, so the page can handle both in one function.
void ConvertFileFormatUrlDialog::uploadFile(const QVariantList& a) {
    const QString url = arg(a, 0);
    const QString path = arg(a, 1);
    const QString callback = arg(a, 3);
    if (!m_access.isAllowedInput(path) ||
        !ConvertAccess::isAllowedUploadUrl(url, m_pageHost ? m_pageHost->url() : m_pageUrl)) {
        qWarning() << "conversion page: upload refused for" << url;
        reply(callback, {{"result", false}, {"fileUploadedUrl", url}, {"filePath", path}});
        return;
    }
    m_uploadQueue->addTask(new UploadTask(path, url, arg(a, 2), callback));
}

// A path that is not allowed and one that does not exist get the same answer, so the page cannot
// probe the disk for other files.
void ConvertFileFormatUrlDialog::getFileInfo(const QVariantList& a) {
    const QString path = arg(a, 0);
    const QString callback = arg(a, 1);
    if (!m_access.isAllowedInput(path) || !QFileInfo(path).isFile()) {
        reply(callback, convertMissingFileInfo(path), true);
        return;
    }
    // The answer carries the whole file's digest: read off this thread, answered once it is in.
    auto* watcher = new QFutureWatcher<QJsonObject>(this);
    // Connected before setFuture, so a result that is ready at once is not missed. With the dialog
    // as context the lambda does not run once the dialog is destroyed, and the callback is
    // captured by value because the argument list does not outlive the call.
    connect(watcher, &QFutureWatcher<QJsonObject>::finished, this, [this, watcher, callback] {
        reply(callback, watcher->result());
        watcher->deleteLater();
    });
    // What the thread throws would be thrown again here, on the window's thread, by result():
    // a file whose reading throws (no memory for it) is answered as one that cannot be read.
    watcher->setFuture(QtConcurrent::run([path] {
        // Runs on a pool thread: it works on its own copy of the path and must not touch members
        // of the dialog. If the guarded call fails, whatever info holds by then is replaced by the
        // missing-file form.
        QJsonObject info;
        if (!workerguard::run("file information", [&] { info = convertFileInfo(path); }))
            info = convertMissingFileInfo(path);
        return info;
    }));
}

// Has no callback argument, so a refusal is only logged. runConvert makes the same checks but does
// report back.
void ConvertFileFormatUrlDialog::downloadFile(const QVariantList& a) {
    const QString url = arg(a, 0);
    const QString target = arg(a, 2);
    if (!ConvertAccess::isAllowedDownloadUrl(url) || !m_access.isAllowedTarget(target)) {
        qWarning() << "conversion page: download refused for" << url;
        return;
    }
    m_downloadQueue->addTask(new DownloadTask(url, arg(a, 1), target));
}

// Only files that the dialog produced may be deleted; chosen files and the current document are
// refused with the same code and text that convertDeleteFile uses for missing permission. A path
// where nothing exists goes on to convertDeleteFile, which counts it as success. Without a
// callback nothing is deleted, since the page could not learn the outcome.
void ConvertFileFormatUrlDialog::deleteFile(const QVariantList& a) {
    const QString path = arg(a, 0);
    const QString callback = arg(a, 1);
    if (!m_pageHost || callback.isEmpty())
        return;
    const QFileInfo info(path);
    if (info.exists() && !m_access.isProduced(path)) {
        reply(callback, {{"errorNo", -2},
                         {"errorInfo", QStringLiteral("文件访问被拒绝，可能没有权限或被占用")}});
        return;
    }
    reply(callback, convertDeleteFile(path));
}

// Starts a remote conversion by downloading its result: the query JSON is merged into the address,
// and that combined address is what gets checked, queued and reported as "convertUrl". A refusal
// uses the same keys as onDownloadTaskFinished, with an empty "savePath".
void ConvertFileFormatUrlDialog::runConvert(const QVariantList& a) {
    const QString url = convertUrlWithQuery(arg(a, 0), arg(a, 1));
    const QString target = arg(a, 3);
    const QString callback = arg(a, 4);
    if (!ConvertAccess::isAllowedDownloadUrl(url) || !m_access.isAllowedTarget(target)) {
        qWarning() << "conversion page: download refused for" << url;
        reply(callback, {{"result", false},
                         {"convertUrl", url},
                         {"savePathRes", target},
                         {"savePath", QString()}});
        return;
    }
    m_downloadQueue->addTask(new DownloadTask(url, arg(a, 2), target, callback));
}

// The task was queued under the combined address, so the page must pass the same url and query
// JSON as in runConvert for the rebuilt address to match.
void ConvertFileFormatUrlDialog::cancelRunConvert(const QVariantList& a) {
    m_downloadQueue->cancelTask(convertUrlWithQuery(arg(a, 0), arg(a, 1)), arg(a, 2));
}

// Arguments are the type name, input, output, a value handed on to the task, and a list of
// callbacks with the final one first and the progress one second.
void ConvertFileFormatUrlDialog::workRun(const QVariantList& a) {
    const QString typeName = arg(a, 0);
    const QString input = arg(a, 1);
    const QString output = arg(a, 2);
    const QStringList callbacks = a.value(4).toStringList();
    int type = -1;
    // Finds the type by its name, ignoring case. The loop relies on the enum values being
    // contiguous and not negative, because -1 stands for "no match"; a new type must lie between
    // these two bounds to be reachable from the page.
    for (int t = TaskCommon::ZEK2PDF; t <= TaskCommon::VAVUROD2PDF; ++t)
        if (TaskCommon::typeName(t).compare(typeName, Qt::CaseInsensitive) == 0)
            type = t;
    // The first failing check decides the message. An unknown type is echoed as the page wrote it,
    // while a known one is reported in the spelling of TaskCommon::typeName.
    QString refusal;
    if (type < 0)
        refusal = QStringLiteral("未知错误");
    else if (!m_access.isAllowedInput(input))
        refusal = QStringLiteral("文件不存在");
    else if (!m_access.isAllowedTarget(output))
        refusal = QStringLiteral("没有权限");
    if (!refusal.isEmpty()) {
        reply(callbacks.value(0), {{"result", false},
                                   {"errorMessage", refusal},
                                   {"convertType", type < 0 ? typeName : TaskCommon::typeName(type)},
                                   {"resFilePath", input},
                                   {"dirFilePath", output}});
        return;
    }
    // A fresh id for each call keeps two requests with the same type and paths apart as tasks.
    m_taskQueue->addTask(new ConvertTask(QUuid::createUuid().toString(QUuid::WithoutBraces), type,
                                         input, output, arg(a, 3), callbacks));
}
