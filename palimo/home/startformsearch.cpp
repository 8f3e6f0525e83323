// The start page's local search: the page's request to the search front, the front's notices
// to the page, the hits kept for opening, and the folder chooser.
#include "home/startform.h"

#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/jsontext.h"
#include "search/local/localdocumentsearch.h"
#include "search/local/localsearchthread.h"
#include "shell/window/mainwindow.h"
#include "web/showurlform.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_DECLARE_LOGGING_CATEGORY(lcStartForm)

namespace {
// Ties one condition key of the page to one bit. firstWord chooses the word that receives it: true
// for options.scope, false for options.match.
struct ConditionBit {
    const char* key;
    bool firstWord;
    uint32_t bit;
};
// The keys are looked up exactly as written, mixed case included, so their spelling has to stay
// equal to what the page sends. A new condition needs only a new row here, with the word its bit
// belongs to.
const ConditionBit kConditions[] = {
    {"COND_SCAN", true, LocalSearchOptions::ScanDocuments},
    {"COND_ONLY_NOTE", true, LocalSearchOptions::OnlyNotes},
    {"COND_CASE", false, LocalSearchOptions::MatchCase},
    {"COND_FULLAndHALF", false, LocalSearchOptions::KeepWidth},
    {"COND_ONLY_Title", false, LocalSearchOptions::OnlyTitle},
    {"COND_CATALOG", false, LocalSearchOptions::IncludeCatalog},
    {"COND_NOTE", false, LocalSearchOptions::IncludeNotes},
};
} // namespace

// A request that does not start a search returns early, with folders, keyword and options still at
// their defaults; callers have to test start before using them.
LocalSearchRequest parseLocalSearchRequest(const QString& request) {
    LocalSearchRequest parsed;
    const QJsonObject object = getJsonObjectFromString(request);
    const QJsonValue search = object.value(QStringLiteral("search"));
    parsed.start = search.isBool() && search.toBool();
    if (!parsed.start)
        return parsed;
    // The bits of all groups are combined with OR, so a later group cannot clear what an earlier
    // one set: COND_CASE true in the first and false in the second still leaves MatchCase on.
    for (const QJsonValue& group : object.value(QStringLiteral("conditions")).toArray()) {
        const QJsonObject conditions = group.toObject();
        for (const ConditionBit& condition : kConditions) {
            // Only a JSON true counts; 1 or "true" set nothing.
            if (!conditions.value(QLatin1String(condition.key)).toBool())
                continue;
            (condition.firstWord ? parsed.options.scope : parsed.options.match) |= condition.bit;
        }
    }
    // Empty parts are kept, so a missing searchPath yields a list holding one empty string, not an
    // empty list.
    parsed.folders = object.value(QStringLiteral("searchPath")).toString().split(QLatin1Char(','));
    // Names are replaced in place and only on an exact match: "下载,/data" becomes the download
    // folder and "/data", while a name with a space beside it stays as it was.
    for (QString& folder : parsed.folders) {
        if (folder == QStringLiteral("文档"))
            folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        else if (folder == QStringLiteral("下载"))
            folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        else if (folder == QStringLiteral("桌面"))
            folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
    // Only the ends are trimmed and spaces between words stay. A keyword of blanks alone becomes
    // empty and is passed on like that.
    parsed.keyword = object.value(QStringLiteral("keyWords")).toString().trimmed();
    return parsed;
}

// Handles both start and stop. A stop sends no answer and leaves the stored hits and the search
// number alone, so results already listed can still be opened.
void StartForm::localDocumentSearch(const QString& request, const QString& callbackName) {
    const LocalSearchRequest parsed = parseLocalSearchRequest(request);
    if (!parsed.start) {
        m_search->stopLocalSearch();
        return;
    }
    // Has to happen before the new search reports: onSearchResult keeps the first hit stored under
    // an id, so an old hit left here would win over the new one for the same document.
    m_searchHits.clear();
    // The page numbers its searches; every notice names the search it belongs to, so the page
    // drops what an older search had already sent on its way before this request arrived. The
    // front passes on only the newest search's reports.
    m_searchId = getJsonObjectFromString(request).value(QStringLiteral("searchId"));
    // Started only after the new number is stored, so that a notice raised during this call
    // already carries it.
    m_search->startLocalSearch(parsed.folders, parsed.keyword, parsed.options);
    // Tells the page that the request was taken, not that the search is done. Results and the end
    // of the search follow as separate notices.
    emit m_page->sigSendMessageToJS(callbackName,
                                    getStringFromJsonObject({{QStringLiteral("status"), 200},
                                                             {QStringLiteral("message"),
                                                              QStringLiteral("succeed")}}));
}

// An empty path from the chooser counts as failure. The page is answered either way, with status
// "failed" and an empty folderPath in that case.
void StartForm::selectSearchPath(const QString& callbackName) {
    const QString folder = getWritableDirectory(MainWindow::instance(),
                                                QStringLiteral("选择文件夹"), QString(),
                                                QFileDialog::ShowDirsOnly);
    emit m_page->sigSendMessageToJS(
        callbackName,
        getStringFromJsonObject(
            {{QStringLiteral("status"), folder.isEmpty() ? QStringLiteral("failed")
                                                         : QStringLiteral("succeed")},
             {QStringLiteral("folderPath"), folder}}));
}

// Takes apart the id made in onSearchResult. The last hyphen is the one that counts, because the
// path may contain others: "/d/a-b.pdf-3" gives "/d/a-b.pdf". With no hyphen at all, left(-1)
// returns the whole text.
void StartForm::jumpToResultDetail(const QString& id) {
    const QString path = id.left(id.lastIndexOf(QLatin1Char('-')));
    // An id the last search did not give opens the document at its start.
    const LocalSearchHit hit = m_searchHits[id];
    m_search->jumpToResultDetail(path, hit);
}

void StartForm::onSearchingFile(const QString& path) {
    emit m_page->sigSendMessageToJS(
        QStringLiteral("toZekUpdateSearchingItem"),
        getStringFromJsonObject({{QStringLiteral("filename"), QFileInfo(path).fileName()},
                                 {QStringLiteral("searchId"), m_searchId}}));
}

// Sends one message for one document and stores its hits for jumpToResultDetail. The id joins the
// path and the hit's index, so the first hit in "/d/a.pdf" is "/d/a.pdf-0"; the page hands this id
// back to open the hit.
void StartForm::onSearchResult(const LocalSearchResult& result) {
    QJsonArray items;
    for (int n = 0; n < result.hits.size(); ++n) {
        const LocalSearchHit& hit = result.hits[n];
        const QString id = result.path + QLatin1Char('-') + QString::number(n);
        // Numbering restarts at 0 with each call, so a second report on the same path repeats ids.
        // The hit stored first is kept, and an id the page already holds does not change its
        // meaning.
        if (!m_searchHits.contains(id))
            m_searchHits.insert(id, hit);
        items.append(QJsonObject{{QStringLiteral("surroundingText"), hit.surroundingText},
                                 {QStringLiteral("type"), hit.type},
                                 {QStringLiteral("page"), hit.page},
                                 {QStringLiteral("id"), id}});
    }
    const QFileInfo info(result.path);
    // The count is taken from the result as given and not from the items listed, so neither should
    // be derived from the other. The timestamp is the file's modification time in seconds, read
    // from disk at this moment.
    const QJsonObject message{
        {QStringLiteral("count"), result.count},
        {QStringLiteral("location"), info.absolutePath()},
        {QStringLiteral("timestamp"), info.lastModified().toSecsSinceEpoch()},
        {QStringLiteral("filename"), info.fileName()},
        {QStringLiteral("filetype"), info.suffix()},
        {QStringLiteral("instanceItems"), items},
        {QStringLiteral("searchId"), m_searchId}};
    emit m_page->sigSendMessageToJS(QStringLiteral("toZekupdateSearchResult"),
                                    getStringFromJsonObject(message));
}

// The list is logged at the end of every search, even when empty, so the log line alone does not
// mean that something failed.
void StartForm::onSearchFinish(const QStringList& errorList) {
    qCInfo(lcStartForm) << "search error with filename list:" << errorList;
    QJsonArray errors;
    for (const QString& path : errorList) {
        const QFileInfo info(path);
        errors.append(QJsonObject{{QStringLiteral("title"), info.fileName()},
                                  {QStringLiteral("location"), info.absolutePath()}});
    }
    emit m_page->sigSendMessageToJS(
        QStringLiteral("toZekfinishSearching"),
        getStringFromJsonObject({{QStringLiteral("errorList"), errors},
                                 {QStringLiteral("errorCount"), errors.size()},
                                 {QStringLiteral("searchId"), m_searchId}}));
}
