/*
 * Reads an article's DOI or file name from the XML block at the end of a document and asks the
 * search service for the matching record. lastLines reads the tail, propertyBlock cuts the block
 * out, propertyElement picks one element, and a query builder quotes its value.
 * searchLiteratureByQuery posts the query and hands the answer to JsonParsingOfField, which fills
 * the caller's Field. queryLiteratureByFileProperty runs these steps in order and gives up when
 * one it depends on yields nothing.
 */
#include "foundation/network/literaturelookup.h"

#include "foundation/network/httprequest.h"
#include "foundation/network/networkcalls.h"
#include "foundation/process/processstate.h"
#include "foundation/services/servicehosts.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVector>
#include <markup.h>

namespace {

constexpr int kSearchTimeoutMs = 5000;
constexpr int kTailLines = 20;
const QByteArray kPackageMarker("<FileProperty-Package>");
const QByteArray kPropertyMarker("<FileProperty>");

// The end of the file from just after its 20th-last line feed (a feed at the very first byte
// does not count), or the whole file when it has fewer. Read backwards in blocks.
QByteArray lastLines(QFile& file) {
    constexpr qint64 kBlock = 64 * 1024;
    QByteArray tail;
    qint64 start = file.size();
    int feeds = 0;
    while (start > 0 && feeds < kTailLines) {
        // A file of 102400 bytes gives bytes 36864 to 102399 first, then 0 to 36863 if too few
        // feeds were found. The result starts at a block boundary and can hold far more than 20
        // lines, so propertyBlock counts the feeds again for the exact limit.
        const qint64 from = qMax<qint64>(0, start - kBlock);
        file.seek(from);
        const QByteArray block = file.read(start - from);
        for (qint64 i = block.size() - 1; i >= 0; --i) {
            if (block.at(int(i)) == '\n' && from + i > 0)
                ++feeds;
        }
        tail.prepend(block);
        start = from;
    }
    return tail;
}

// The property block's XML text: found after one of the last 20 line feeds, from its marker to
// the end of the file.
QByteArray propertyBlock(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray tail = lastLines(file);
    const bool tailIsWholeFile = tail.size() == file.size();
    // lastIndexOf gives -1 for a missing marker, so the maximum is the position of the later
    // marker present, or -1 when there is neither.
    const int marker = qMax(tail.lastIndexOf(kPackageMarker), tail.lastIndexOf(kPropertyMarker));
    if (marker < 0)
        return QByteArray();
    int feeds = 0;
    int after = -1;
    // Walks back to the nearest line feed before the marker. With 19 feeds after the marker, the
    // 20th is the one before it and the block is found; with 20 after it the walk ends first and
    // the result is empty. A marker with no countable feed before it is not found either.
    for (int i = tail.size() - 1; i >= 0 && feeds < kTailLines; --i) {
        if (tail.at(i) != '\n' || (tailIsWholeFile && i == 0))
            continue;
        ++feeds;
        if (i < marker) {
            after = i + 1;
            break;
        }
    }
    if (after < 0)
        return QByteArray();
    const QByteArray candidate = tail.mid(after);
    // The candidate starts on the marker's own line, so one of the two searches succeeds; text
    // before the marker on that line is dropped.
    int from = candidate.indexOf(kPackageMarker);
    if (from < 0)
        from = candidate.indexOf(kPropertyMarker);
    return candidate.mid(from);
}

QString propertyElement(const QString& path, const QStringList& names) {
    const QByteArray block = propertyBlock(path);
    if (block.isEmpty())
        return QString();
    CMarkup xml;
    if (!xml.SetDoc(block.constData(), size_t(block.size())))
        return QString();
    if (!xml.FindElem("FileProperty-Package")) {
        // The second search has to start from the top again, whatever position the failed one
        // left.
        xml.ResetPos();
        if (!xml.FindElem("FileProperty"))
            return QString();
    }
    xml.IntoElem();
    for (const QString& name : names) {
        // Each name is searched from the first child, so the order of names decides, not the order
        // of the elements. An element that is present but empty ends the search with an empty
        // text.
        xml.ResetMainPos();
        if (xml.FindElem(name.toStdString()))
            return QString::fromStdString(xml.GetData());
    }
    return QString();
}

// Values taken from a document go between single quotes in the service's query language.
QString quoted(QString value) {
    // O'Neil becomes 'O''Neil'; a lone quote would end the literal early.
    return QLatin1Char('\'') + value.replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

void appendPieces(const QString& text, QStringList& list) {
    // "Li;Wang;" gives two pieces, as the empty one after the last semicolon is skipped. Spaces
    // around a piece are kept.
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        if (!piece.isEmpty())
            list << piece;
    }
}

QJsonObject searchRequestBody(const QString& query) {
    QJsonObject body;
    body.insert(QStringLiteral("query"), query);
    body.insert(QStringLiteral("type"), serviceSetting(QStringLiteral("literatureTypes")));
    body.insert(
        QStringLiteral("fields"),
        QStringLiteral("Title,Creator,KeyWords,Highlights,Summary,Date,Source,Year,IssueNo,Issue,"
                       "PageCount,PageRange,Country,Language,DOI,ISSN,ISBN,Database,URL"));
    body.insert(QStringLiteral("order"), QStringLiteral("relevant"));
    return body;
}

} // namespace

QString getFilePropertyDoi(const QString& documentPath) {
    return propertyElement(documentPath, {QStringLiteral("DOI"), QStringLiteral("Doi")});
}

QString getFilePropertyFileName(const QString& documentPath) {
    return propertyElement(documentPath, {QStringLiteral("FileName")});
}

QString literatureQueryForDoi(const QString& doi) {
    return QStringLiteral("DOI=%1 or RegisteredDOI=%1").arg(quoted(doi));
}

QString literatureQueryForId(const QString& fileName) {
    return QStringLiteral("id=%1").arg(quoted(fileName));
}

QString literatureQueryForTitle(const QString& title, const QString& creator) {
    if (creator.isEmpty())
        return QStringLiteral("Title=%1").arg(quoted(title));
    // The two-argument arg replaces both places in one pass, so a "%2" inside the title is not
    // taken for the creator's place.
    return QStringLiteral("Title=%1 and Creator=%2").arg(quoted(title), quoted(creator));
}

void JsonParsingOfField(const QByteArray& json, Field& record) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject()) {
        qDebug() << "Invalid JSON data.";
        return;
    }
    const QJsonObject reply = document.object();
    // Set before the check of "datas", so a reply without entries still updates the count and
    // leaves the other fields as they were.
    record.count = reply.value(QStringLiteral("count")).toInt();
    const QJsonArray datas = reply.value(QStringLiteral("datas")).toArray();
    if (datas.isEmpty() || !datas.first().isObject())
        return;
    const QJsonObject d = datas.first().toObject();
    auto text = [&d](const char* key) { return d.value(QLatin1String(key)).toString(); };
    // A key that is missing or not a string gives an empty text, which overwrites what the record
    // held.
    record.type = text("type");
    record.title = text("title");
    record.source = text("source");
    record.date = text("date");
    record.issueno = text("issueno");
    record.issue = text("issue");
    record.language = text("language");
    record.summary = text("summary");
    if (record.doi.isEmpty())
        record.doi = text("doi");
    // A second look-up into the same record adds its names after those already there, duplicates
    // included.
    appendPieces(text("creator"), record.authors);
    appendPieces(text("keywords"), record.keywords);
}

bool searchLiteratureByQuery(const QString& query, const QString& cloudAuth, Field& record) {
    const QString url = serviceUrl(QString::fromLatin1(ServiceHost::LiteratureHost),
                                   QStringLiteral("/dededeziz/odata/search"));
    if (url.isEmpty())
        return false;
    HttpRequest request;
    request.addHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.addHeader(QStringLiteral("CloudAuth"), cloudAuth);
    request.setJsonBody(searchRequestBody(query));
    bool answered = false;
    // The handler refers to local variables, which holds only because the request below is sent
    // with the wait flag and emits its outcome before it returns.
    QObject::connect(&request, &HttpRequest::on_response,
                     [&](const RequestPersonInfo&, const QByteArray& body) {
                         // Set for any successful reply, even one without hits or with invalid
                         // JSON; callers tell hits by the record's count.
                         answered = true;
                         JsonParsingOfField(body, record);
                     });
    request.requestToServer(RequestPersonInfo(), url, HttpRequest::Post, kSearchTimeoutMs, true,
                            false);
    return answered;
}

bool queryLiteratureByFileProperty(const QString& documentPath, Field& record) {
    if (!isNetworkOnline())
        return false;
    QString query;
    // The DOI is preferred; only without one is the file read a second time for its "FileName".
    const QString doi = getFilePropertyDoi(documentPath);
    if (!doi.isEmpty()) {
        query = literatureQueryForDoi(doi);
    } else {
        const QString name = getFilePropertyFileName(documentPath);
        if (name.isEmpty())
            return false;
        query = literatureQueryForId(name);
    }
    // Checked last, so a missing token still costs the reading of the document but sends nothing.
    if (g_strCloudAuth.isEmpty())
        return false;
    return searchLiteratureByQuery(query, g_strCloudAuth, record);
}
