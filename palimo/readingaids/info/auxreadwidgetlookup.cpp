// AuxReadWidget's bibliographic look-up: the order of the searches, the literature search and
// the semantic search with its reply parser, and the database-code table.
//
// Every search waits in a nested event loop; the panel may be destroyed meanwhile. The search
// therefore fills a copy of the record and copies it back only when a weak reference shows the
// panel still exists and is not closing; after a search nothing else may touch the panel
// unless that check passed.
#include "foundation/network/httprequest.h"
#include "foundation/network/literaturelookup.h"
#include "foundation/process/processstate.h"
#include "readingaids/info/auxreadwidget.h"
#include "readingaids/info/auxreadwidgetform.h"
#include "readingaids/services/readingaidsservices.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUrl>

// Compares the whole code and its case: "PRCI" gives 3, while "prci", an unknown code or an empty
// one falls through to 5.
int AuxReadWidget::documentTypeIndex(const QString& databaseCode) {
    static const struct {
        const char* code;
        int index;
    } table[] = {{"JNLA", 0}, {"JNLB", 0}, {"DSRT", 1}, {"MSTR", 2}, {"PRCD", 3},
                 {"PRCI", 3}, {"NWSP", 4}, {"NWSPX", 4}};
    for (const auto& row : table)
        if (databaseCode == QLatin1String(row.code))
            return row.index;
    return 5;
}

void AuxReadWidget::JsonParsingOfField(const QByteArray& reply, Field& record) {
    ::JsonParsingOfField(reply, record);
}

// Returns an empty string when no base address is set, which lookUp takes as no search. The title
// R&D becomes ?query=%27R%26D%27&start=0&length=20, quotes included.
QString AuxReadWidget::semanticSearchUrl(const QString& title) {
    const QString base = g_semanticSearchUrl.url();
    if (base.isEmpty())
        return QString();
    // One query value: an ampersand or a number sign in the title stays part of it.
    const QByteArray value = QUrl::toPercentEncoding(QLatin1Char('\'') + title + QLatin1Char('\''));
    return base + QStringLiteral("?query=") + QString::fromLatin1(value) +
           QStringLiteral("&start=0&length=20");
}

bool AuxReadWidget::sendHttpPostRequest(const QString& query, const QString& cloudAuth,
                                        Field& record) {
    // record may be a member of this very panel, as m_record is, so it must not be written once
    // the panel is gone. The search works on the local copy found instead.
    QPointer<AuxReadWidget> self(this);
    Field found = record;
    const bool answered = searchLiteratureByQuery(query, cloudAuth, found);
    // The order matters: closing is itself a member and may be read only after self has shown that
    // the panel exists.
    if (!self || closing)
        return false;
    if (answered)
        record = found;
    return answered;
}

// Sends a GET in spite of its name. True means that the panel is still there and no error was
// reported, not that the reply held a hit.
bool AuxReadWidget::sendHttpPostRequestBySemantic(const QString& url, const QString& cloudAuth,
                                                  Field& record) {
    QPointer<AuxReadWidget> self(this);
    HttpRequest request;
    request.addHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.addHeader(QString::fromLatin1(kLookupAuthHeader), cloudAuth);
    QByteArray body;
    QString error;
    bool failed = false;
    // Both handlers touch only locals of this call, so they may run even after the panel has been
    // destroyed; request, whose signals they serve, ends with the same call.
    connect(&request, &HttpRequest::on_response,
            [&](const RequestPersonInfo&, const QByteArray& reply) { body = reply; });
    connect(&request, &HttpRequest::on_response_error,
            [&](const RequestPersonInfo&, const QJsonObject& object) {
                failed = true;
                error = object.value(QStringLiteral("ERRORMSG")).toString();
            });
    request.requestToServer(RequestPersonInfo(), url, HttpRequest::Get, kLookupTimeoutMs, true,
                            false);
    if (!self || closing)
        return false;
    if (failed) {
        qWarning().noquote() << "Error:" << error;
        return false;
    }
    JsonParsingOfFieldBySematic(body, record);
    emit queryFileInfoFinished();
    return true;
}

// Without an authorization string no search is started and record stays as it is.
bool AuxReadWidget::queryLiterature(Field& record, const QString& query) {
    if (g_strCloudAuth.isEmpty())
        return false;
    return sendHttpPostRequest(query, g_strCloudAuth, record);
}

// A DOI takes precedence over the name from the file's properties. It is put into record before
// the search, so it stays there even when nothing is found.
void AuxReadWidget::queryByDoiOrId(Field& record) {
    QPointer<AuxReadWidget> self(this);
    if (!fileDoi.isEmpty()) {
        record.doi = fileDoi;
        queryLiterature(record, literatureQueryForDoi(fileDoi));
    } else {
        queryLiterature(record, literatureQueryForId(filePropertyName));
    }
    // self is tested first, since record and closing may both lie inside the panel.
    if (self && !closing && record.count > 0)
        emit queryFileInfoFinished();
}

void AuxReadWidget::queryByTitle(Field& record) {
    const QString title = ui->pte_title->toPlainText();
    if (title.isEmpty())
        return;
    QPointer<AuxReadWidget> self(this);
    // The first author narrows the search; value(0) gives an empty string when there are none,
    // where at(0) would fail.
    queryLiterature(record, literatureQueryForTitle(title, authors.value(0)));
    if (self && !closing && record.count > 0)
        emit queryFileInfoFinished();
}

// Picks one search per call and does not fall back to another when it finds nothing: by DOI, else
// by the name in the file's properties, else by title for Chinese documents, else the semantic
// search. That last one needs a title of at least two characters.
void AuxReadWidget::lookUp() {
    fileDoi = getFilePropertyDoi(documentPath);
    filePropertyName = fileDoi.isEmpty() ? getFilePropertyFileName(documentPath) : QString();
    if (!fileDoi.isEmpty() || !filePropertyName.isEmpty()) {
        queryByDoiOrId(m_record);
    } else if (isChinese) {
        queryByTitle(m_record);
    } else {
        const QString title = ui->pte_title->toPlainText();
        if (g_strCloudAuth.isEmpty() || title.size() <= 1)
            return;
        const QString url = semanticSearchUrl(title);
        if (!url.isEmpty())
            sendHttpPostRequestBySemantic(url, g_strCloudAuth, m_record);
    }
}

// Uses only the first entry of data. Everything before title leaves record untouched on a reply
// that is no object, has no positive total or has no usable hit. A field missing from the hit
// reads as an empty string and overwrites the old value.
void JsonParsingOfFieldBySematic(const QByteArray& reply, Field& record) {
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    if (!document.isObject())
        return;
    const QJsonObject top = document.object();
    if (top.value(QStringLiteral("total")).toInt() <= 0) {
        qWarning() << "sematic search failed";
        return;
    }
    const QJsonArray data = top.value(QStringLiteral("data")).toArray();
    if (data.isEmpty() || !data.first().isObject())
        return;
    const QJsonObject hit = data.first().toObject();
    record.title = hit.value(QStringLiteral("title")).toString();
    record.summary = hit.value(QStringLiteral("abstract")).toString();
    // Without an array of authors, source, DOI and date keep their values, while title and summary
    // are already set.
    const QJsonValue authors = hit.value(QStringLiteral("authors"));
    if (!authors.isArray())
        return;
    for (const QJsonValue& author : authors.toArray())
        if (author.isObject())
            record.authors << author.toObject().value(QStringLiteral("name")).toString();
    const QJsonValue journal = hit.value(QStringLiteral("journal"));
    if (journal.isObject())
        record.source = journal.toObject().value(QStringLiteral("name")).toString();
    const QJsonValue ids = hit.value(QStringLiteral("externalIds"));
    if (ids.isObject())
        record.doi = ids.toObject().value(QStringLiteral("DOI")).toString();
    record.date = hit.value(QStringLiteral("publicationDate")).toString();
}
