// The translation job's requests to the application service and the handlers of their replies.
#include "readingaids/translation/translate.h"

#include "foundation/files/fileoperations.h"
#include "foundation/files/jsontext.h"
#include "foundation/files/safepaths.h"
#include "foundation/network/httprequest.h"
#include "foundation/process/processstate.h"
#include "foundation/services/servicehosts.h"
#include "foundation/services/translationtables.h"
#include "readingaids/services/readingaidsservices.h"

#include <QDir>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <cerrno>
#include <climits>

namespace {
// The version's entry of one of the three address tables; empty when the version is unknown or
// the host is not configured.
QString tableUrl(const QVector<ServiceAddress>& table, int version) {
    // Versions count from 1 and table positions from 0, so version 2 reads entry 1. Version 0, or
    // one past the table's end, gives an empty address, which the senders treat as not configured.
    return version >= 1 && version <= table.size() ? table.at(version - 1).url() : QString();
}

// The service token, empty before the first one is made: the header goes out either way.
void setTranslationAuthHeader(QNetworkRequest& request) {
    setRawHeaderKeepingEmpty(request, kTranslationAuthHeader, g_strCloudAuth.toUtf8());
}

int pauseMs(int seconds, int msPerSecond) {
    // The product is formed in 64 bits and then clamped to the range of int. At 1000 ms per
    // second, 10 gives 10000, a negative advice gives 0, and 3000000 would give 3000000000 and is
    // cut to INT_MAX.
    return int(qBound<qint64>(0, qint64(seconds) * msPerSecond, INT_MAX));
}
} // namespace

// "zektoken" and "guid" for versions 2 and 3, then (with withAuth) "cloudAuth". Tokens go only
// to the maker's configured hosts: a download address comes from the server's reply.
void Translate::addServiceHeaders(QNetworkRequest& request, bool withAuth) const {
    if (!isTrustedServiceUrl(request.url()))
        return;
    if (m_version == 2 || m_version == 3) {
        request.setRawHeader(kLoginTokenHeader, g_loginInfo.zektoken.toUtf8());
        request.setRawHeader(kGuidHeader, m_guid.toUtf8());
    }
    if (withAuth)
        setTranslationAuthHeader(request);
}

void Translate::takeReply(QNetworkReply* reply) {
    m_reply = reply;
}

// Asks for the document's state under a name made of md5 and suffix: "ab12" and a PDF give
// "ab12.pdf". Version 2 posts the name in a JSON body; the others append it to the address and use
// GET. True means only that a request is under way; sendRequestAndWait then waits for m_reply.
bool Translate::sendQueryRequest() {
    QString address = tableUrl(g_translateStateUrls, m_version);
    if (address.isEmpty()) {
        qCWarning(lcTranslate()) << "the translation service's address is not configured";
        // A missing address counts as a network failure, so handleErrors gives up at the third
        // attempt instead of looping.
        ++m_networkFailures;
        m_errorCode = 6;
        return false;
    }
    const QString source = m_md5 + QLatin1Char('.') + suffix();
    if (m_version != 2)
        address += QString::fromLatin1(QUrl::toPercentEncoding(source));
    QNetworkRequest request(QUrl::fromUserInput(address));
    if (m_version == 2) {
        // The service reads the members in this order; a QJsonObject would sort them.
        const QString body = QStringLiteral("{\n    \"src\": %1,\n    \"zektoken\": %2,\n    "
                                            "\"guid\": %3\n}")
                                 .arg(jsonStringLiteral(source),
                                      jsonStringLiteral(g_loginInfo.zektoken),
                                      jsonStringLiteral(m_guid));
        setTranslationAuthHeader(request);
        takeReply(m_network.post(request, body.toUtf8()));
        return true;
    }
    setTranslationAuthHeader(request);
    if (m_version == 3) {
        request.setRawHeader(kLoginTokenHeader, g_loginInfo.zektoken.toUtf8());
        request.setRawHeader(kGuidHeader, m_guid.toUtf8());
    }
    takeReply(m_network.get(request));
    return true;
}

bool Translate::uploadFile() {
    // The file stays open across retries. It is a member because the post reads from it
    // asynchronously: the device has to live and stay open until the reply has finished.
    if (!m_documentFile.isOpen() && !m_documentFile.open(QIODevice::ReadOnly)) {
        m_errorCode = 4;
        return false;
    }
    // A second upload after a refusal sends the whole file again.
    m_documentFile.seek(0);
    const QString address = tableUrl(g_translateUploadUrls, m_version);
    if (address.isEmpty()) {
        qCWarning(lcTranslate()) << "the translation service's address is not configured";
        ++m_networkFailures;
        m_errorCode = 5;
        return false;
    }
    QNetworkRequest request(QUrl::fromUserInput(address));
    // A header value should stay plain ASCII, so the name is percent-encoded: a space becomes %20,
    // and each UTF-8 byte of a Chinese character becomes its own % group.
    request.setRawHeader("filename", QUrl::toPercentEncoding(m_fileName));
    request.setRawHeader("md5", m_md5.toUtf8());
    if (m_version == 2 || m_version == 3) {
        request.setRawHeader(kLoginTokenHeader, g_loginInfo.zektoken.toUtf8());
        request.setRawHeader(kGuidHeader, m_guid.toUtf8());
    }
    setTranslationAuthHeader(request);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/octet-stream"));
    // Streamed from the file, never read whole.
    takeReply(m_network.post(request, &m_documentFile));
    return true;
}

// Derives the name from m_downloadUrl on each call, so downloadFile and finishUnpack arrive at the
// same file without storing it. The part after the last "?src=" is used, or the whole address
// without that marker. If toSafeFileName leaves the plain name alone, "ab.zip" becomes
// "ab_Enhanced.zip" for version 2 and "ab_Flow.zip" for version 3.
QString Translate::resultArchiveName() const {
    const QString marker = QStringLiteral("?src=");
    const int at = m_downloadUrl.lastIndexOf(marker);
    QString name = toSafeFileName(at < 0 ? m_downloadUrl : m_downloadUrl.mid(at + marker.size()));
    if (name.isEmpty())
        return QString();
    if (m_version == 2) {
        const int zip = name.lastIndexOf(QStringLiteral(".zip"));
        if (zip >= 0)
            name.truncate(zip);
        name += QStringLiteral("_Enhanced.zip");
    } else {
        // Here whatever suffix comes last is dropped, while version 2 cuts only at ".zip":
        // "ab.pdf" gives "ab_Flow.zip" here but "ab.pdf_Enhanced.zip" there.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            name.truncate(dot);
        name += QStringLiteral("_Flow.zip");
    }
    return toSafeFileName(name);
}

bool Translate::downloadFile() {
    const QString name = resultArchiveName();
    const QString target = name.isEmpty() ? QString() : g_translateFileDir + QDir::separator() + name;
    qCInfo(lcTranslate()) << target;
    std::unique_ptr<savetarget::Save> file;
    const QUrl url = QUrl::fromUserInput(m_downloadUrl);
    // The address comes from a reply, and fromUserInput can turn a local path into a file address,
    // which QNetworkAccessManager would read. Any scheme but http and https therefore ends without
    // a request.
    const bool webAddress = url.scheme() == QLatin1String("https") ||
                            url.scheme() == QLatin1String("http");
    if (!target.isEmpty() && webAddress) {
        QDir().mkpath(g_translateFileDir);
        file = std::make_unique<savetarget::Save>();
        if (!file->open(QFile::encodeName(target).toStdString())) {
            qCWarning(lcTranslate()).noquote() << "Open " + target + " failed!";
            file.reset();
        }
    }
    m_outputFile = std::move(file);
    if (!m_outputFile) {
        // Without a usable name, address or output file the step is set to Failed directly;
        // handleErrors leaves that alone, so there is no pause and no retry.
        m_errorCode = 7;
        m_step = Failed;
        return false;
    }
    QNetworkRequest request(url);
    addServiceHeaders(request, true);
    takeReply(m_network.get(request));
    // Connecting after get() loses no data, because the reply's signals arrive only once
    // sendRequestAndWait runs its event loop.
    connect(m_reply.data(), &QNetworkReply::readyRead, this, &Translate::on_download_ready_read);
    return true;
}

void Translate::on_download_ready_read() {
    if (!m_outputFile) {
        qCWarning(lcTranslate()) << "download translate result error.";
        m_errorCode = 7;
        m_step = Failed;
        return;
    }
    if (m_reply)
        writeDownloaded();
}

void Translate::writeDownloaded() {
    // A failed write abandons the file; the download's end then finds nothing to commit.
    const QByteArray chunk = m_reply->readAll();
    // The chunk has already been taken from the reply, so its buffer is emptied even when the file
    // is no longer open.
    if (m_outputFile->isOpen())
        m_outputFile->write(chunk.constData(), size_t(chunk.size()));
}

// Settles the file first and the step afterwards. A network error leaves the step at Download with
// code 7, so handleErrors can start the download again; an archive that came whole but could not
// be saved goes straight to Failed. Only a committed file leads to Unpack.
void Translate::on_download_finished() {
    bool written = false;
    int saveError = 0;
    if (m_outputFile) {
        // Put in place only when the whole archive came; otherwise nothing is left behind.
        if (m_reply && m_reply->error() == QNetworkReply::NoError) {
            // Takes the bytes that arrived after the last readyRead; without them the archive
            // could lack its end.
            writeDownloaded();
            written = m_outputFile->commit();
            // errno is read at once, before another call can overwrite it.
            saveError = errno;
        }
        m_outputFile.reset();
    }
    if (!m_reply)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        qCWarning(lcTranslate()).noquote()
            << "NetworkError error : " +
                   QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(
                       m_reply->error()));
        m_reply->deleteLater();
        ++m_networkFailures;
        qCWarning(lcTranslate()) << "networkFailures:" << m_networkFailures;
        m_errorCode = 7;
        return;
    }
    m_reply->deleteLater();
    if (!written) {
        qCWarning(lcTranslate()) << "the translation result could not be saved:"
                                 << saveErrorText(saveError);
        m_errorCode = 7;
        m_step = Failed;
        return;
    }
    m_documentFile.close();
    m_step = Unpack;
    m_stepDone = true;
    m_errorCode = 0;
}

// Gives the reply's JSON object, or false after counting the failure. Transport errors and any
// status but 200 go to m_networkFailures; a body that is not JSON, or one that reports a failure,
// goes to m_replyFailures. The caller sets the error code, since only it knows which step failed.
bool Translate::transferReply2JsonObj(QNetworkReply* reply, QJsonObject& object) {
    if (!reply)
        return false;
    const QByteArray body = reply->readAll();
    const QString address = reply->url().toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The deletion waits for the event loop, so reply can still be read for the rest of this
    // method.
    reply->deleteLater();
    QString message;
    if (reply->error() != QNetworkReply::NoError) {
        ++m_networkFailures;
        message = QStringLiteral("Network::%1 failed with replyErrorString:%2; with "
                                 "QNetworkReply::NetworkError:%3!")
                      .arg(address, reply->errorString(), QString::number(int(reply->error())));
    } else if (status != 200) {
        ++m_networkFailures;
        message = QStringLiteral("Reply::%1 failed with QNetworkRequest::HttpStatusCodeAttribute:%2!")
                      .arg(address, QString::number(status));
    } else {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (document.isNull()) {
            qCDebug(lcTranslate()) << "jsonDoc is null";
            ++m_replyFailures;
            message = QStringLiteral("Parse::%1 jsonObject of reply failed with %2!")
                          .arg(address, error.errorString());
        } else if (document.object().contains(QStringLiteral("result")) &&
                   document.object().value(QStringLiteral("result")) != QJsonValue(true)) {
            // A "result" member must be the boolean true: 1 or the string "true" counts as a
            // failure, while a reply without the member is accepted.
            ++m_replyFailures;
            message =
                QStringLiteral("Reply::%1 failed with QNetworkRequest::HttpStatusCodeAttribute:%2!")
                    .arg(address, QStringLiteral("200"));
        } else {
            object = document.object();
            return true;
        }
    }
    qCWarning(lcTranslate()).noquote() << message;
    return false;
}

// Chooses the next step from two facts in the reply. A missing source leads to Upload, a finished
// translation to Download, and otherwise the step stays at Query: the method reports progress and
// pauses, and the loop in startTranslate sends the next poll.
void Translate::on_query_finished() {
    QJsonObject reply;
    if (!transferReply2JsonObj(m_reply, reply)) {
        qCDebug(lcTranslate()) << "transferReply2JsonObj error";
        m_errorCode = 6;
        qCWarning(lcTranslate()) << "Error:" << m_errorCode;
        return;
    }
    qCDebug(lcTranslate()).noquote() << "on_query_finished:" << getStringFromJsonObject(reply);
    const QJsonObject info = reply.value(QStringLiteral("translateInfo")).toObject();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (m_version == 3) {
        const QString address = data.value(QStringLiteral("translatedAddr")).toString();
        // A result address proves that the source was there, so it outweighs a missing or false
        // "srcfileexist" and prevents a needless upload.
        m_srcFileExist = !address.isEmpty() || data.value(QStringLiteral("srcfileexist")).toBool();
        m_translatedFileExist = !address.isEmpty();
    } else {
        m_srcFileExist = reply.value(QStringLiteral("srcFileExist")).toBool();
        m_translatedFileExist = reply.value(QStringLiteral("translatedFileExist")).toBool();
    }
    // Clearing the code keeps handleErrors from adding a retry pause after an answered query.
    m_errorCode = 0;
    if (!m_srcFileExist) {
        // Version 1's service may never report the source: it is not uploaded forever.
        if (m_version == 1 && m_acceptedUploads >= 3) {
            qCWarning(lcTranslate()).noquote()
                << m_fileName + " is still missing after three uploads.";
            m_step = Failed;
            return;
        }
        qCInfo(lcTranslate()).noquote() << m_fileName + " has not uploaded.";
        m_step = Upload;
        m_stepDone = true;
        return;
    }
    if (m_translatedFileExist) {
        m_downloadUrl = (m_version == 3 ? data : info)
                            .value(QStringLiteral("translatedAddr"))
                            .toString();
        m_step = Download;
        m_stepDone = true;
        return;
    }
    const int previous = m_lastProgress;
    // Going through a string accepts the percentage as a number or as text: 42 and "42.7" both
    // give 42, and an absent member gives 0. The other branch takes whole JSON numbers only and
    // gives 0 for the rest.
    if (m_version == 3)
        m_lastProgress = int(data.value(QStringLiteral("translatedProgressPercent"))
                                 .toVariant()
                                 .toString()
                                 .toDouble());
    else
        m_lastProgress = info.value(QStringLiteral("translatedProgressPercent")).toInt(0);
    // m_lastProgress starts at 1, so a first answer of 0 or 1 sends no signal and writes no row,
    // while 30 does both.
    if (previous < m_lastProgress) {
        qCDebug(lcTranslate()) << "preProgress:" << previous << "curProgress:" << m_lastProgress;
        emit translateProgressChanged(m_id, 2, m_lastProgress, m_path);
        updateTranslateRow(2, m_lastProgress);
    }
    m_waitingTimeS = info.value(QStringLiteral("waitingTimeS")).toInt(10);
    pause(pauseMs(m_waitingTimeS, m_msPerAdvisedSecond));
}

// Only statusCode 10 counts as accepted. Any other value, or none, keeps the step at Upload with
// code 5, and handleErrors pauses before the whole file is sent again.
void Translate::on_upload_finished() {
    qCDebug(lcTranslate()) << "enter on_upload_finished.";
    QJsonObject reply;
    if (!transferReply2JsonObj(m_reply, reply)) {
        m_errorCode = 5;
        return;
    }
    const int status = reply.value(QStringLiteral("statusCode")).toInt(0);
    if (status != 10) {
        m_errorCode = 5;
        ++m_uploadRefusals;
        qCDebug(lcTranslate()) << "uploadState : " << status << " Error:" << m_errorCode;
        return;
    }
    m_waitingTimeS = reply.value(QStringLiteral("waitingTimeS")).toInt(10);
    // The upload's reply does not say whether a translation exists, so the job queries again. The
    // step is set before the pause, so a termination arriving during it is not overwritten.
    m_step = Query;
    m_stepDone = true;
    m_errorCode = 0;
    // Unlike the failure counters, this one is not reset between steps, so it covers the whole
    // job.
    ++m_acceptedUploads;
    pause(pauseMs(m_waitingTimeS, m_msPerAdvisedSecond));
}
