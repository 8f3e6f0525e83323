// The translation job's construction, its step machine, pauses, retries and termination.
#include "readingaids/translation/translate.h"

#include "foundation/data/publicdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>

#include <climits>

// Runs one translation job as a loop over m_step: a pass sends the current step's request, waits
// for it in a nested event loop and lets a handler choose the next step. The normal path is query,
// upload if the service lacks the source, query until a result exists, download, unpack. Senders
// and handlers share m_step, m_errorCode and the failure counters, which handleErrors turns into a
// pause before a retry or into Failed. setWaits belongs before startTranslate.
Q_LOGGING_CATEGORY(translateCategory, "translate")

const QLoggingCategory& lcTranslate() {
    return translateCategory();
}

Translate::Translate(const QString& path, const QString& md5, const QString& id,
                     const QString& guid, int kind, int version)
    : m_path(path), m_kind(kind), m_id(id), m_md5(md5), m_version(version), m_guid(guid) {
    m_documentFile.setFileName(path);
    // The pool may run one id twice at once: each job needs a connection name of its own.
    const QString connection = QStringLiteral("translate_%1_%2_%3")
                                   .arg(id, guid, QUuid::createUuid().toString(QUuid::Id128));
    m_db = std::make_unique<SqliteHelp>();
    m_db->openConnection(PublicDatabase::defaultFolder() + QStringLiteral("/public.db"),
                         connection);
    if (QFileInfo(path).isFile()) {
        m_fileName = QFileInfo(path).fileName();
    } else {
        // Code 2 lasts until a query is answered or another error replaces it. The file name stays
        // empty, so suffix() gives an empty string too.
        m_errorCode = 2;
        qCWarning(lcTranslate()) << "Error:" << m_errorCode;
    }
}

Translate::~Translate() {
    if (m_reply)
        m_reply->abort();
}

void Translate::setWaits(int requestTimeoutMs, int retryDelayMs, int msPerAdvisedSecond) {
    m_requestTimeoutMs = requestTimeoutMs;
    m_retryDelayMs = retryDelayMs;
    m_msPerAdvisedSecond = msPerAdvisedSecond;
}

bool Translate::startTranslate() {
    qCInfo(lcTranslate()).noquote() << QStringLiteral("start to translate %1.").arg(m_path);
    addTranslateItem();
    while (m_step != Finished) {
        // Nothing a handler decided outlives a termination.
        if (m_terminated)
            m_step = Failed;
        switch (m_step) {
        case Query:
            // The handler runs only for a reply that finished in time. handleErrors runs either
            // way, since a failed send records its error without a handler.
            if (sendRequestAndWait())
                on_query_finished();
            handleErrors();
            break;
        case Upload:
            if (sendRequestAndWait())
                on_upload_finished();
            handleErrors();
            break;
        case Download:
            if (sendRequestAndWait())
                on_download_finished();
            handleErrors();
            break;
        case Unpack:
            finishUnpack();
            break;
        case Failed:
            if (m_outputFile) {
                // A download cut short leaves nothing half-written behind.
                m_outputFile.reset();
            }
            emit translateProgressChanged(m_id, 0, -1, m_path);
            updateTranslateRow(0, -1);
            m_step = Finished;
            break;
        default:
            m_step = Failed;
            break;
        }
    }
    return true;
}

bool Translate::terminateTranslate() {
    qCInfo(lcTranslate()) << "Translate::terminateTranslate() is called!";
    // The flag stays set, so code resumed by either quit sees it even if a handler has since
    // chosen another step.
    m_terminated = true;
    m_step = Failed;
    m_waitLoop.quit();
    if (m_requestLoop)
        m_requestLoop->quit();
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
    return true;
}

void Translate::pause(int ms) {
    // A quit sent before exec() has no effect, so a pause begun after termination would last its
    // full time.
    if (m_terminated)
        return;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this] {
        qCInfo(lcTranslate()) << "Exec QTimer event in translate.";
        m_waitLoop.quit();
    });
    timer.start(qMax(0, ms));
    m_waitLoop.exec();
    // A pause ended by termination must not end a later one.
    timer.stop();
}

void Translate::handleErrors() {
    if (m_errorCode == 0 || m_step == Failed)
        return;
    // The limits differ: the third network or reply failure ends the job, while upload refusals
    // end it at the fourth. A query that keeps failing on the network goes count 1, pause; count
    // 2, pause; count 3, Failed.
    if (m_replyFailures < 3 && m_networkFailures < 3 && m_timeouts <= 3 &&
        m_uploadRefusals <= 3) {
        pause(m_retryDelayMs);
        return;
    }
    qCWarning(lcTranslate()).noquote()
        << QStringLiteral("Retry failed for %1 times on translateFileState.translateErrno:%2!!!")
               .arg(3)
               .arg(m_errorCode);
    m_step = Failed;
}

bool Translate::sendRequestAndWait() {
    QTimer timer(this);
    timer.setSingleShot(true);
    QEventLoop loop;
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The counters restart only after a step has completed, so failed attempts at one step add up.
    if (m_stepDone) {
        m_timeouts = m_replyFailures = m_networkFailures = m_uploadRefusals = 0;
        m_stepDone = false;
    }
    bool sent = false;
    if (m_step == Query)
        sent = sendQueryRequest();
    else if (m_step == Upload)
        sent = uploadFile();
    else if (m_step == Download)
        sent = downloadFile();
    if (!sent || !m_reply)
        return false;
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_requestTimeoutMs);
    m_requestLoop = &loop;
    // A reply that has already finished may send no further signal, and waiting for it would last
    // until the timeout.
    if (!reply->isFinished() && !m_terminated)
        loop.exec();
    m_requestLoop = nullptr;
    if (m_terminated) {
        if (m_reply && m_reply->isRunning())
            m_reply->abort();
        return false;
    }
    // The single-shot timer is inactive here only when it fired, which tells a timeout from a
    // finished reply.
    if (!timer.isActive()) {
        ++m_timeouts;
        reply->abort();
        return false;
    }
    timer.stop();
    return true;
}

void Translate::finishUnpack() {
    if (!unzipResult(resultArchiveName()))
        return;
    emit translateProgressChanged(m_id, 1, 100, m_path);
    updateTranslateRow(1, 100);
    const QString folder = resultFolder() + QDir::separator();
    if (m_version == 2) {
        const QString page = folder + QStringLiteral("compare.html");
        replaceHtmlPart(page, page);
        emit decompressTranslateDone(m_path, page);
    } else if (m_version == 3) {
        // The page's files and its data script are written before the signal, so that a receiver
        // can open the page at once.
        CopyHTMLConfigFiles(folder, QCoreApplication::applicationDirPath() +
                                        QStringLiteral("/TranslateConfig/Flow"));
        jsonToJsFile(m_md5, folder + QStringLiteral("translation_results.json"),
                     folder + QStringLiteral("translation_results.js"));
        emit decompressTranslateDone(m_path,
                                     folder + QStringLiteral("flowing_translation_horizontal.html"));
    }
}

QString Translate::suffix() const {
    // Only the last dot counts: "a.tar.gz" gives "gz", and a name without a dot gives an empty
    // string.
    const int dot = m_fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : m_fileName.mid(dot + 1);
}
