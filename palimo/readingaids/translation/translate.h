// Translate: one whole-document translation of one document in one result version, through the
// maker's application service.
//
// The job records itself in "translate_files" of "public.db", asks the service for the state of
// the document, uploads it when the service lacks it, polls the progress, downloads the result
// archive into the translation folder (g_translateFileDir), unpacks it and prepares the result
// page. It reports only through its three signals and the rows it writes.
//
// Threads: the object lives on the thread that creates it (a translation pool thread) and
// startTranslate runs there synchronously; every wait is a nested event loop of that thread, so
// terminateTranslate, queued from the GUI thread, arrives while it waits. Termination is sticky:
// it aborts the request in flight and the job ends as failed.
//
// Versions: 2 enhanced (page "compare.html" in "<md5>_Enhanced"), 3 flowing
// ("flowing_translation_horizontal.html" and "translation_results.js" in "<md5>_Flow"), 1 basic
// (the state reply read like version 2's; the job gives up after three accepted uploads when the
// source is still missing). Requests verify the TLS peer. Nothing throws.
#pragma once

#include "foundation/data/sqlitehelp.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "savetarget.h"

class QNetworkReply;

// The category of the translation job and its result files.
const QLoggingCategory& lcTranslate();

// The object the records page shows for one row: {"result", "id", "filename" (the file name
// without its last suffix), "type" (that suffix; a name without a dot is both), "filemd5",
// "timest", "state", "progress", "isCloud" (kind 1)}. fileName is a file name or a path.
QJsonObject translateRowObject(const QString& id, const QString& fileName, const QString& md5,
                               qint64 timest, int state, int progress, int kind,
                               bool result = true);

// Makes (id, version) of translate_files valid again, or inserts it as finished when missing,
// and gives the object the records page lists ({"result", "id", "filename", "type", "filemd5",
// "timest", "state", "progress", "isCloud"}); empty when the row was already valid or the insert
// failed. fileName is the document's file name with suffix.
QJsonObject updateTranslateFileRecord(SqliteHelp* db, const QString& id, const QString& fileName,
                                      int kind, int version, const QString& md5);

class Translate : public QObject {
    Q_OBJECT
public:
    enum Step { Query = 1, Upload = 2, Download = 3, Finished = 4, Unpack = 5, Failed = 6 };

    // kind 1 is a cloud-drive document, 0 a local one. Opens the job's own connection to
    // "public.db"; a path that is no regular file sets error code 2 (the job still runs).
    Translate(const QString& path, const QString& md5, const QString& id, const QString& guid,
              int kind, int version);
    ~Translate() override;

    // True when a finished translation (state 1) of md5 exists in any version.
    bool hasFinishedTranslation(const QString& md5);
    // Runs the whole job; returns when it finished or failed. Always true.
    bool startTranslate();

    // The job's waits; the defaults are the service's (200 000 ms per request, 15 000 ms before a
    // retry, 1000 ms per second of the pause the service advises).
    void setWaits(int requestTimeoutMs, int retryDelayMs, int msPerAdvisedSecond);

    // ---- result files (translateresults.cpp) ----
    // Unpacks the archive (a name inside the translation folder) into the result folder of the
    // job's version and deletes it; sets step 4, or error code 8 and step 6 when nothing was
    // written. Entries that would leave the translation folder are skipped.
    bool unzipResult(const QString& archiveName);
    // Copies the folder source recursively into destination (created when missing).
    static bool CopyHTMLConfigFiles(const QString& destination, const QString& source);
    // Rewrites the version selector of a version-2 result page; false when the page lacks it.
    static bool replaceHtmlPart(const QString& sourcePage, const QString& destinationPage);
    // Writes "let FlowTitle = <title as a JSON string>;" and "let FlowData = <the JSON>;".
    static bool jsonToJsFile(const QString& title, const QString& jsonPath, const QString& jsPath);
    // Refreshes the user's copy of the shipped "TranslateCommon" when it is missing or older.
    // programFolder defaults to the executable's folder.
    static void initTranslate(const QString& programFolder = QString());

    // The archive name of the download address, reduced to a safe base name; empty when none.
    QString resultArchiveName() const;
    int step() const { return m_step; }
    int errorCode() const { return m_errorCode; }

signals:
    void addTranslateSig(QString json);
    // state 2 with a progress, 1 with 100 when finished, 0 with -1 when failed.
    void translateProgressChanged(QString id, int state, int progress, QString path);
    void decompressTranslateDone(QString path, QString page);

public slots:
    bool terminateTranslate();
    void on_upload_finished();
    void on_download_ready_read();
    void on_download_finished();

private:
    // ---- rows (translaterows.cpp) ----
    void addTranslateItem();
    void updateTranslateRow(int state, int progress);

    // ---- requests (translaterequests.cpp) ----
    bool sendRequestAndWait();
    bool sendQueryRequest();
    bool uploadFile();
    bool downloadFile();
    bool transferReply2JsonObj(QNetworkReply* reply, QJsonObject& object);
    void on_query_finished();
    void addServiceHeaders(class QNetworkRequest& request, bool withAuth) const;
    void takeReply(QNetworkReply* reply);

    void pause(int ms);
    void handleErrors();
    void writeDownloaded();
    void finishUnpack();
    QString suffix() const;
    QString resultFolder() const;

    QString m_downloadUrl;
    int m_step = Query;
    bool m_stepDone = false;
    // The result archive as it comes, put in place only when complete (savetarget.h).
    std::unique_ptr<savetarget::Save> m_outputFile;
    QFile m_documentFile;
    QString m_path;
    int m_kind = 0;
    QString m_id;
    QString m_fileName;
    QString m_md5;
    bool m_srcFileExist = false;
    bool m_translatedFileExist = false;
    int m_lastProgress = 1;
    int m_waitingTimeS = 10;
    int m_errorCode = 0;
    int m_timeouts = 0;
    int m_replyFailures = 0;
    int m_networkFailures = 0;
    int m_uploadRefusals = 0;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    int m_version = 2;
    std::unique_ptr<SqliteHelp> m_db;
    QEventLoop m_waitLoop;
    QString m_guid;

    QEventLoop* m_requestLoop = nullptr;
    bool m_terminated = false;
    int m_acceptedUploads = 0; // version 1 gives up after three
    int m_requestTimeoutMs = 200000;
    int m_retryDelayMs = 15000;
    int m_msPerAdvisedSecond = 1000;
};
