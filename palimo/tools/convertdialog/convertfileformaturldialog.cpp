/*
 * Hosts the conversion page and connects it to three queues for uploads, downloads and local
 * conversions. A page call arrives through onTransmitInvokeMethod and becomes a task that carries
 * the name of the page function to answer; when the task ends, its queue's signal reaches a
 * handler here, and the handler answers through reply(). Successful downloads and conversions are
 * also recorded in m_access, which lets the page use those files as inputs afterwards. Closing
 * relies on m_pageHost: closeEvent nulls it before it cancels transfers, and from then on reply()
 * drops what still arrives.
 */
#include "tools/convertdialog/convertfileformaturldialog.h"

#include "foundation/widgets/frame/decoratedtitlebar.h"
#include "foundation/widgets/themehelper.h"
#include "tools/convert/converttask.h"
#include "tools/convert/downloadqueue.h"
#include "tools/convert/downloadtask.h"
#include "tools/convert/taskqueue.h"
#include "tools/convertdialog/convertreplies.h"
#include "tools/upload/uploadqueue.h"
#include "tools/upload/uploadtask.h"
#include "web/showurlform.h"

#include <QCloseEvent>
#include <QDebug>
#include <QJsonArray>
#include <QVBoxLayout>

// Builds the widgets and queues but opens no address. That is left to switchConvertType, so the
// default folders can be registered through addFile before the page asks for them.
ConvertFileFormatUrlDialog::ConvertFileFormatUrlDialog(QWidget* parent, const QString& typeName,
                                                       const QString& currentFilePath)
    : QDialog(parent), m_convertType(typeName) {
    setMinimumSize(1040, 640);
    setWindowTitle(QStringLiteral("格式转换"));
    setStyleSheet(ThemeHelper::isDarkTheme() ? QStringLiteral("QDialog { background: #2b2b2b; }")
                                             : QStringLiteral("QDialog { background: #ffffff; }"));
    m_pageHost = new ShowUrlForm(this, false, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pageHost);
    // Closed by a button of its own where no window manager draws a frame.
    attachOwnTitleBar(*this);
    connect(m_pageHost, &ShowUrlForm::transmitInvokeMethod, this,
            &ConvertFileFormatUrlDialog::onTransmitInvokeMethod);

    // The queues are children of the dialog, yet the destructor deletes them itself, because their
    // order relative to the page host matters.
    m_uploadQueue = new UploadQueue(this);
    m_uploadQueue->setMaxConcurrent(3);
    connect(m_uploadQueue, &UploadQueue::taskFinished, this,
            &ConvertFileFormatUrlDialog::onUpLoadTaskFinished);
    connect(m_uploadQueue, &UploadQueue::taskProgress, this,
            &ConvertFileFormatUrlDialog::onUpLoadTaskProgress);
    m_downloadQueue = new DownloadQueue(this);
    m_downloadQueue->setMaxConcurrent(2);
    connect(m_downloadQueue, &DownloadQueue::taskFinished, this,
            &ConvertFileFormatUrlDialog::onDownloadTaskFinished);
    connect(m_downloadQueue, &DownloadQueue::taskProgress, this,
            &ConvertFileFormatUrlDialog::onDownloadTaskProgress);
    connect(m_downloadQueue, &DownloadQueue::allTasksFinished, this,
            &ConvertFileFormatUrlDialog::onAllDownloadTasksFinished);
    m_taskQueue = new TaskQueue(this);
    connect(m_taskQueue, &TaskQueue::taskFinished, this,
            &ConvertFileFormatUrlDialog::onConvertTaskFinished);
    connect(m_taskQueue, &TaskQueue::progress, this,
            &ConvertFileFormatUrlDialog::onConvertTaskProgress);
    // Goes through the setter because m_access must learn the path too; assigning the member alone
    // would leave the document outside the allowed inputs.
    setCurrentFilePath(currentFilePath);
}

// Deleting a child takes it out of its parent's child list, so the later cleanup of children does
// not delete the queues twice.
ConvertFileFormatUrlDialog::~ConvertFileFormatUrlDialog() {
    // The queues go before the page host: their last reports find no page to reach.
    delete m_downloadQueue;
    delete m_uploadQueue;
    delete m_taskQueue;
    m_downloadQueue = nullptr;
    m_uploadQueue = nullptr;
    m_taskQueue = nullptr;
}

// Returned by reference so that whoever creates the dialog can store it here. The QPointer turns
// null by itself when the dialog is destroyed, so callers must test it before each use.
QPointer<ConvertFileFormatUrlDialog>& ConvertFileFormatUrlDialog::instance() {
    static QPointer<ConvertFileFormatUrlDialog> dialog;
    return dialog;
}

// The pair feeds the list that convertInitInfo gives the page, and the folder becomes a place
// where the page may have files written. Both records are needed: a folder known only to the list
// would be offered to the page and then refused as a target.
void ConvertFileFormatUrlDialog::addFile(const QString& typeName, const QString& defaultFolder) {
    m_defaults.append({typeName, defaultFolder});
    m_access.addDefaultFolder(defaultFolder);
}

// The path is held twice, for the initial file list and for the input check. If the two differed,
// the page would be offered a document that its next call reads as missing.
void ConvertFileFormatUrlDialog::setCurrentFilePath(const QString& path) {
    m_currentFilePath = path;
    m_access.setCurrentDocument(path);
}

// Set the type with setConvertType first, since the page is told m_convertType as it stands now.
// The single quotes make the name a JavaScript string literal, so it must contain neither quotes
// nor backslashes; reply() needs none because it passes a JSON object.
void ConvertFileFormatUrlDialog::switchConvertType(const QString& url) {
    const QString typeArgument = QStringLiteral("'%1'").arg(m_convertType);
    // Compares with the address last asked for, so a repeated request keeps the loaded page and
    // its state even if the host now reports another address. An empty url does not match here and
    // opens the offline page again.
    if (!url.isEmpty() && url == m_pageUrl) {
        ShowUrlForm::sendMessageToJS(m_pageHost, QStringLiteral("switchConvertType"), typeArgument);
    } else {
        m_pageUrl = url;
        if (url.isEmpty())
            m_pageHost->openUrl(ShowUrlForm::offlinePageUrl(), false, QString(), false);
        else if (m_pageHost->url() == url)
            ShowUrlForm::sendMessageToJS(m_pageHost, QStringLiteral("switchConvertType"),
                                         typeArgument);
        else
            m_pageHost->openUrl(url, false, QString(), false);
    }
    if (!isVisible())
        show();
}

// An empty callback means that the page wants no answer, and a null host means that the dialog has
// been closed; both are dropped silently, so the handlers need no checks of their own.
void ConvertFileFormatUrlDialog::reply(const QString& callback, const QJsonObject& object,
                                       bool compact) {
    if (!m_pageHost || callback.isEmpty())
        return;
    ShowUrlForm::sendMessageToJS(m_pageHost, callback, convertJsonText(object, compact));
}

// task->extra() is the callback list that workRun received: entry 0 is called at the end, entry 1
// on progress. A missing entry reads as an empty string, which reply() ignores. The output is
// recorded before the reply, so a page that uploads it at once passes the input check.
void ConvertFileFormatUrlDialog::onConvertTaskFinished(ConvertTask* task, QString,
                                                       TaskCommon::ErrorCode code) {
    if (code == TaskCommon::None)
        m_access.addProduced(task->outputPath());
    // "resFilePath" holds the input and "dirFilePath" the output, here and in the progress and
    // refusal replies.
    QJsonObject result{{"result", code == TaskCommon::None},
                       {"convertType", TaskCommon::typeName(task->type())},
                       {"resFilePath", task->inputPath()},
                       {"dirFilePath", task->outputPath()}};
    if (code != TaskCommon::None)
        result.insert("errorMessage", convertErrorMessage(code));
    reply(task->extra().value(0), result);
}

void ConvertFileFormatUrlDialog::onConvertTaskProgress(ConvertTask* task, int percent) {
    reply(task->extra().value(1), {{"convertType", TaskCommon::typeName(task->type())},
                                   {"resFilePath", task->inputPath()},
                                   {"dirFilePath", task->outputPath()},
                                   {"percent", percent}});
}

// The file may end up at another path than the one requested, so finalPath is what gets recorded
// and sent as "savePath". "savePathRes" repeats the requested target, by which the page can match
// the answer to its call. The file is recorded even when no callback was given.
void ConvertFileFormatUrlDialog::onDownloadTaskFinished(DownloadTask* task, bool success,
                                                        QString err, QString finalPath) {
    if (success) {
        m_access.addProduced(finalPath);
        qDebug().noquote() << QStringLiteral("下载完成:") << finalPath;
    } else {
        qDebug().noquote() << QStringLiteral("下载失败:") << task->targetPath() << err;
    }
    reply(task->resultCallback(), {{"result", success},
                                   {"convertUrl", task->url()},
                                   {"savePathRes", task->targetPath()},
                                   {"savePath", success ? finalPath : QString()}});
}

void ConvertFileFormatUrlDialog::onDownloadTaskProgress(DownloadTask* task, qlonglong received,
                                                        qlonglong total) {
    qDebug().noquote() << QStringLiteral("进度:") << task->url() << received << "/" << total;
}

void ConvertFileFormatUrlDialog::onAllDownloadTasksFinished() {
    qDebug().noquote() << QStringLiteral("所有任务完成!");
}

// The address and path are sent back so that the page can tell parallel uploads apart; the error
// text is not passed on.
void ConvertFileFormatUrlDialog::onUpLoadTaskFinished(UploadTask* task, bool success, QString) {
    reply(task->resultCallback(),
          {{"result", success}, {"fileUploadedUrl", task->url()}, {"filePath", task->filePath()}});
}

void ConvertFileFormatUrlDialog::onUpLoadTaskProgress(UploadTask* task, int percent) {
    qDebug().noquote() << "Task" << task->filePath() << "progress:" << percent;
}

// QDialog's own reject() would only hide the dialog and leave transfers running. close() leads to
// closeEvent, which calls the base version by its qualified name and so does not come back here.
void ConvertFileFormatUrlDialog::reject() {
    close();
}

// The order matters: the page is cut off first, then the transfers are cancelled, so that reports
// caused by the cancelling find no page. The null checks let the event arrive a second time
// without harm.
void ConvertFileFormatUrlDialog::closeEvent(QCloseEvent* event) {
    // Removes every connection from the host's signals, so calls still coming from the page no
    // longer reach the bridge. The host object stays a child of the dialog.
    if (m_pageHost)
        QObject::disconnect(m_pageHost, nullptr, nullptr, nullptr);
    m_pageHost = nullptr; // nothing more reaches the page
    if (m_downloadQueue)
        m_downloadQueue->cancelAll();
    if (m_uploadQueue)
        m_uploadQueue->cancelAll();
    // QDialog's own close would call reject(), which closes: its work (hidden, the result, the
    // finished signal) is done here.
    QDialog::reject();
    event->accept();
}
