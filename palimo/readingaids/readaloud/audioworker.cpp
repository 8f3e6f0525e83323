/*
 * Turns the paragraphs of an XML file into speech files, one request after another. changeTextPath
 * parses the file and sends the first paragraph; after audioReady or errorOccurred the receiver
 * has to call startNextParagraph, which takes the rest of the page from m_paragraphs and then
 * loads the page after it. changeTextPath renews m_conversionId, and a late speech file or call
 * that carries another id goes no further. The chain ends with finishConversion or
 * serviceUnreachable.
 */
#include "readingaids/readaloud/audioworker.h"

#include "foundation/files/fileoperations.h"
#include "foundation/files/safepaths.h"
#include "foundation/network/httprequest.h"
#include "readingaids/services/readingaidsservices.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QUuid>

namespace {
constexpr int kParagraphTimeoutMs = kSpeechTimeoutMs;
} // namespace

QString readAloudFolder() {
    // An empty base must stay empty: with the suffix appended it would become /Vosk/ReadAloud at
    // the file system root.
    const QString temp = getPrivateTempDir();
    return temp.isEmpty() ? QString() : temp + QStringLiteral("/Vosk/ReadAloud");
}

void registerTextforAudioInfo() {
    // Queued signals between the worker and the dialog can carry the type only once it is
    // registered; the static makes that happen once per process.
    static const int id = qRegisterMetaType<TextforAudioInfo>("TextforAudioInfo");
    Q_UNUSED(id);
}

AudioWorker::AudioWorker(QObject* parent) : QObject(parent) {
    registerTextforAudioInfo();
}

void AudioWorker::changeTextPath(QString path, bool force, int pageIndex) {
    if (path == m_textPath && !force)
        return;
    m_conversionId = QUuid::createUuid().toString();
    m_textPath = path;
    m_paragraphs.clear();
    m_document.clear();
    // An empty list stands for a file that cannot be opened or parsed, so loadParagraphs finds no
    // page and the conversion ends at once.
    m_pages = QDomNodeList();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && m_document.setContent(&file))
        m_pages = m_document.documentElement().elementsByTagName(QStringLiteral("Paragraphs"));
    readFromPage(pageIndex);
}

void AudioWorker::startNextParagraph(int pageIndex, QString conversionId) {
    if (conversionId != m_conversionId)
        return;
    // With two paragraphs on page 0, changeTextPath sends the first, the first call here the
    // second, and the next call goes on to page 1.
    if (!m_paragraphs.isEmpty())
        takeFirstParagraph();
    else
        readFromPage(pageIndex + 1);
}

// The first page from page on that has a paragraph with text; its first paragraph is sent.
void AudioWorker::readFromPage(int page) {
    for (;; ++page) {
        if (!loadParagraphs(page)) {
            emit finishConversion();
            // Only a list without pages fails at index 0; a file whose pages are all empty fails
            // at the page count and just finishes.
            if (page == 0)
                emit noValidData();
            return;
        }
        if (!m_paragraphs.isEmpty()) {
            takeFirstParagraph();
            return;
        }
    }
}

void AudioWorker::takeFirstParagraph() {
    // Copied out of the list before the request, because a changeTextPath that runs while the
    // request waits clears m_paragraphs.
    const TextforAudioInfo first = m_paragraphs.takeFirst();
    processText(first, kParagraphTimeoutMs);
}

bool AudioWorker::loadParagraphs(int pageIndex) {
    m_paragraphs.clear();
    if (pageIndex < 0 || pageIndex >= m_pages.count())
        return false;
    const QDomElement page = m_pages.at(pageIndex).toElement();
    const int pageNum = page.attribute(QStringLiteral("pageNum")).toInt();
    const QDomNodeList paragraphs = page.elementsByTagName(QStringLiteral("Paragraph"));
    for (int i = 0; i < paragraphs.count(); ++i) {
        const QDomElement paragraph = paragraphs.at(i).toElement();
        const QDomElement text = paragraph.firstChildElement(QStringLiteral("text"));
        const QDomElement rect = paragraph.firstChildElement(QStringLiteral("rect"));
        if (text.isNull() || rect.isNull() || text.text().isEmpty())
            continue;
        // Attributes are scaled by 100, so 0.25 becomes 25; a missing one becomes 0.
        const auto coordinate = [&rect](const char* name) {
            return rect.attribute(QLatin1String(name)).toDouble() * 100;
        };
        TextforAudioInfo info;
        info.conversionId = m_conversionId;
        info.textPath = m_textPath;
        info.pageIndex = pageIndex;
        info.pageNum = pageNum;
        // Counts skipped paragraphs too: if the first has no text, the first one kept has index 1.
        info.paragraphIndex = i;
        info.rect = QRectF(QPointF(coordinate("xMin"), coordinate("yMin")),
                           QPointF(coordinate("xMax"), coordinate("yMax")));
        info.text = text.text();
        m_paragraphs.append(info);
    }
    return true;
}

void AudioWorker::processText(TextforAudioInfo paragraph, int timeoutMs) {
    const QString url = g_textToSpeechUrl.url();
    if (url.isEmpty()) {
        // No speech service is configured: nothing is sent to an empty address.
        if (paragraph.textPath == m_textPath)
            emit serviceUnreachable(paragraph);
        return;
    }
    HttpRequest request;
    request.addHeader(QStringLiteral("ContentType"), QStringLiteral("application/json"));
    request.setJsonBody(QJsonObject{{QStringLiteral("texts"), paragraph.text}});
    // Both handlers hold paragraph by reference, which works because requestToServer waits for the
    // answer while this frame is alive.
    connect(&request, &HttpRequest::on_response, this,
            [this, &paragraph](const RequestPersonInfo&, const QByteArray& body) {
                saveSpeech(paragraph, body);
            });
    connect(&request, &HttpRequest::on_response_error, this,
            [this, &paragraph](const RequestPersonInfo&, const QJsonObject& error) {
                if (paragraph.textPath != m_textPath)
                    return;
                // Connection-level failures (Qt's numbers below 200: refused, host not found,
                // time-out, proxy) mean the service cannot be reached at all; an answer with an
                // error status concerns this paragraph only.
                const int number = error.value(QStringLiteral("ERRORNO")).toInt();
                if (number > 0 && number < 200)
                    emit serviceUnreachable(paragraph);
                else
                    emit errorOccurred(paragraph, QString::fromUtf8(QJsonDocument(error).toJson(
                                                      QJsonDocument::Indented)));
            });
    request.requestToServer(RequestPersonInfo(), url, HttpRequest::Post, timeoutMs, true);
}

void AudioWorker::saveSpeech(const TextforAudioInfo& paragraph, const QByteArray& body) {
    // Ids are compared, not paths, since a forced restart of the same file keeps its path.
    const bool current = paragraph.conversionId == m_conversionId;
    const QString folder = readAloudFolder();
    const QString path =
        folder + QStringLiteral("/palimo_%1.wav").arg(QUuid::createUuid().toString());
    if (folder.isEmpty() || !QDir().mkpath(folder) || !saveFileWhole(path, body)) {
        if (current)
            emit errorOccurred(paragraph, QStringLiteral("Failed to open temporary file for writing."));
        return;
    }
    if (current)
        emit audioReady(paragraph, path);
}
