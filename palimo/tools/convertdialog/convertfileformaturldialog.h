// ConvertFileFormatUrlDialog "格式转换": the maker's conversion page in a page host, and the
// program's side of its "zekConvert*" bridge calls.
//
// The page describes, chooses, deletes and opens local files, uploads and downloads through the
// dialog's queues, and runs the local conversions; results go back as calls of the page
// functions it named. The page is remote, so every path and address it passes is checked
// (ConvertAccess): files it never got from the user or the dialog read as missing, written paths
// stay in the dialog's folders, uploads go only to the configured hosts.
//
// One dialog at a time (instance()); the main window makes it, reuses it with a new document and
// type, and it deletes itself when closed. Closing cuts the page host's signals and cancels every
// transfer; a running local conversion is waited for when the task queue is destroyed. GUI
// thread only; nothing throws.
#pragma once

#include "tools/convert/taskcommon.h"
#include "tools/convertdialog/convertaccess.h"

#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QVariantList>

class ConvertTask;
class DownloadQueue;
class DownloadTask;
class ShowUrlForm;
class TaskQueue;
class UploadQueue;
class UploadTask;

class ConvertFileFormatUrlDialog : public QDialog {
    Q_OBJECT
public:
    ConvertFileFormatUrlDialog(QWidget* parent, const QString& typeName,
                               const QString& currentFilePath);
    ~ConvertFileFormatUrlDialog() override;

    // The one conversion dialog of the process; null when none is open.
    static QPointer<ConvertFileFormatUrlDialog>& instance();

    void addFile(const QString& typeName, const QString& defaultFolder);
    // Shows the conversion page at url for the current type: loads it, or tells a page already
    // shown the type through its function "switchConvertType". An empty url (the service host
    // unset) shows the page host's offline page.
    void switchConvertType(const QString& url);
    void setConvertType(const QString& typeName) { m_convertType = typeName; }
    QString convertType() const { return m_convertType; }
    void setCurrentFilePath(const QString& path);
    QString currentFilePath() const { return m_currentFilePath; }

    ShowUrlForm* pageHost() const { return m_pageHost; }
    DownloadQueue* downloadQueue() const { return m_downloadQueue; }
    UploadQueue* uploadQueue() const { return m_uploadQueue; }
    TaskQueue* taskQueue() const { return m_taskQueue; }

public slots:
    void onTransmitInvokeMethod(int browserId, qlonglong frameId, const QString& method,
                                const QVariantList& arguments);
    void onConvertTaskFinished(ConvertTask* task, QString msg, TaskCommon::ErrorCode code);
    void onConvertTaskProgress(ConvertTask* task, int percent);
    void onDownloadTaskFinished(DownloadTask* task, bool success, QString err, QString finalPath);
    void onDownloadTaskProgress(DownloadTask* task, qlonglong received, qlonglong total);
    void onAllDownloadTasksFinished();
    void onUpLoadTaskFinished(UploadTask* task, bool success, QString errorString);
    void onUpLoadTaskProgress(UploadTask* task, int percent);
    // Escape and every other way out take the one closing path (closeEvent).
    void reject() override;

signals:
    void requestOpenFile(QString strFilePath);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The bridge methods (convertfileformaturldialogbridge.cpp).
    void getInitFileList(const QVariantList& a);
    void getFileList(const QVariantList& a);
    void uploadFile(const QVariantList& a);
    void getFileInfo(const QVariantList& a);
    void downloadFile(const QVariantList& a);
    void deleteFile(const QVariantList& a);
    void runConvert(const QVariantList& a);
    void cancelRunConvert(const QVariantList& a);
    void workRun(const QVariantList& a);

    void reply(const QString& callback, const QJsonObject& object, bool compact = false);

    DownloadQueue* m_downloadQueue = nullptr;
    QList<QPair<QString, QString>> m_defaults;
    UploadQueue* m_uploadQueue = nullptr;
    QString m_currentFilePath;
    QString m_convertType;
    ShowUrlForm* m_pageHost = nullptr;
    QString m_pageUrl;
    TaskQueue* m_taskQueue = nullptr;
    ConvertAccess m_access;
};
