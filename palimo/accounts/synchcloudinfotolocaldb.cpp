/*
 * Rebuilds the local hwcloudinfo table from the drive's file listing, for one folder or without a
 * folder limit, and then adds the edit times of the notes. startSynch() fetches and writes one
 * page after another, following nextCursor. Before the first page is written, the old rows' local
 * values are put aside in m_kept and the rows deleted; each listed id then gets its values back.
 * Notes come last because they are matched against rows already written. Callers learn the outcome
 * through stateChange: negative codes are failures, 0 is progress and 1 is the end.
 */
#include "accounts/synchcloudinfotolocaldb.h"

#include "foundation/data/databaselock.h"
#include "foundation/data/dbdeclaration.h"
#include "foundation/data/dbmana.h"
#include "foundation/files/fileidentity.h"
#include "foundation/network/httprequest.h"

#include <QUrl>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <limits>

namespace {
// Both kinds select the URL, query and cursor in requestPage() and go along as the request's type.
constexpr int kFilePage = 3;
constexpr int kNotePage = 4;

// Names and types alternate, 13 columns in all. The INSERT in writeFilePage() names no columns, so
// its values must follow this order; change both together.
const QVector<QString>& mirrorColumns() {
    static const QVector<QString> columns{
        "id", "varchar PRIMARY KEY", "fileName", "varchar", "parentFolder", "varchar",
        "size", "varchar", "editedByMeTime", "varchar", "sha256", "varchar",
        "description", "varchar", "mimeType", "varchar", "type", "varchar",
        "filePath", "varchar", "noteID", "varchar", "editedNoteByMeTime", "varchar",
        "lastReadPosInfo", "varchar"};
    return columns;
}

bool rowExists(const QString& id, const QString& db) {
    QSqlQuery* query =
        DBMana::select_MT(QStringLiteral("SELECT * FROM hwcloudinfo WHERE id=?"), {id}, db);
    const bool exists = query->next();
    DBMana::releaseQuery(query);
    return exists;
}

// Holds the database lock and one transaction for the rows of a page; what was written is
// committed whatever happens after.
class PageTransaction {
public:
    // The lock is taken before BEGIN and given back after COMMIT, so the whole transaction lies
    // inside it. If BEGIN fails, m_open stays false, the rows are written one by one and no COMMIT
    // is sent.
    explicit PageTransaction(const QString& db) : m_db(db) {
        DatabaseLock::instance().lock();
        m_open = DBMana::exec(QStringLiteral("BEGIN"), m_db);
    }
    ~PageTransaction() {
        if (m_open)
            DBMana::exec(QStringLiteral("COMMIT"), m_db);
        DatabaseLock::instance().unlock();
    }

private:
    QString m_db;
    bool m_open = false;
};
} // namespace

SynchCloudInfoToLocalDB::SynchCloudInfoToLocalDB(const QString& filesUrl, const QString& notesUrl,
                                                 const QString& dbPath,
                                                 const QString& accessToken,
                                                 const QString& folderId, QObject* parent)
    : QObject(parent), m_filesUrl(filesUrl), m_notesUrl(notesUrl), m_accessToken(accessToken),
      m_dbPath(dbPath), m_folderId(folderId) {
    // Limits the file query to one folder: id F1 puts 'F1'in parentFolder and before the other
    // conditions. The note query has no such limit, so it can return notes of documents outside
    // the folder.
    const QString restriction =
        folderId.isEmpty() ? QString() : "'" + folderId + "'in parentFolder and ";
    m_fileQuery =
        QStringLiteral(
            "fields=nextCursor,files/id,files/fileName,files/parentFolder,files/size,"
            "files/editedByMeTime,files/sha256,files/description,files/mimeType&queryParam=\"%1"
            "recycled = false and (mimeType='application/vnd.vozari-apps.folder' or "
            "mimeType='application/pdf' or mimeType='application/zek' or "
            "mimeType='application/epub' or mimeType='application/wem' or "
            "mimeType='application/zq' or mimeType='application/vri' or "
            "mimeType='application/octet-stream')\"")
            .arg(restriction);
    m_noteQuery = QStringLiteral(
        "fields=nextCursor,files/id,files/fileName,files/parentFolder,files/size,"
        "files/editedByMeTime,files/sha256,files/description,files/mimeType&containers="
        "applicationData&queryParam=\"directlyRecycled = false and mimeType='text/plain'\"");
}

// Gives 0 for anything but a whole number that fits an int: 1.5, the string "12" and 3000000000
// all become 0. The range is tested before the cast because converting an out-of-range double to
// int is undefined.
int SynchCloudInfoToLocalDB::sizeOf(const QJsonObject& file) {
    const QJsonValue size = file.value("size");
    if (!size.isDouble())
        return 0;
    const double value = size.toDouble();
    if (std::floor(value) != value || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return 0;
    return int(value);
}

// Fetches one page and returns it directly. The request and the page live only during this call,
// so the response has to arrive before requestToServer() returns. Only a response sets failed to
// false.
SynchCloudInfoToLocalDB::Page SynchCloudInfoToLocalDB::requestPage(int kind, bool first) {
    HttpRequest request;
    request.setHeaderPreset(4);
    request.addHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + m_accessToken);
    RequestPersonInfo info;
    info.type = kind;
    info.index = first ? 1 : 0;
    const bool files = kind == kFilePage;
    const QString cursor = files ? m_fileCursor : m_noteCursor;
    QString url = (files ? m_filesUrl : m_notesUrl) + "?" + (files ? m_fileQuery : m_noteQuery);
    if (!cursor.isEmpty())
        url += "&cursor=" + QString::fromLatin1(QUrl::toPercentEncoding(cursor));
    Page page;
    connect(&request, &HttpRequest::on_response, this,
            [&page](RequestPersonInfo, QByteArray body) {
                const QJsonDocument document = QJsonDocument::fromJson(body);
                page.failed = false;
                // A body that is not a JSON object becomes an empty one, which startSynch() treats
                // like a failed request for file pages.
                page.object = document.isObject() ? document.object() : QJsonObject();
            });
    if (url.startsWith('?')) // no drive host configured
        return page;
    request.requestToServer(info, url, HttpRequest::Get, m_pageTimeoutMs, true, false);
    return page;
}

void SynchCloudInfoToLocalDB::startSynch() {
    if (!checkTableAndCreate(m_dbPath, QStringLiteral("hwcloudinfo"), mirrorColumns())) {
        emit stateChange(-1, 0);
        return;
    }
    // The pages are driven by this loop rather than from each reply's handler, so a long listing
    // does not deepen the stack.
    bool first = true;
    for (;;) {
        const Page page = requestPage(kFilePage, first);
        // A failure on a later page ends the run with -2, but the rows of the earlier pages are
        // already committed and stay.
        if (page.failed || page.object.isEmpty()) {
            emit stateChange(-2, 0);
            return;
        }
        if (!writeFilePage(page.object, first))
            return;
        const QString next = page.object.value("nextCursor").toString();
        if (next.isEmpty())
            break;
        // requestPage() reads the cursor from this member, so it must be set before the loop goes
        // round.
        m_fileCursor = next;
        first = false;
    }
    if (m_notesUrl.isEmpty()) {
        emit stateChange(1, 100);
        return;
    }
    emit stateChange(0, 80);
    // A failed notes request does not fail the run: the file rows are complete, their note times
    // just stay empty, and the end is still reported as 1.
    const Page notes = requestPage(kNotePage, first);
    if (!notes.failed && !notes.object.isEmpty())
        applyNotes(notes.object);
    emit stateChange(1, 100);
}

bool SynchCloudInfoToLocalDB::clearForSync() {
    // What only this machine knows about a file (its local copy, its note, where the reader
    // stopped) outlives the rebuild for every id the drive lists again.
    QString where = m_folderId.isEmpty() ? QString() : QStringLiteral(" WHERE parentFolder=?");
    // The same condition and values serve the SELECT and the DELETE, so the rows put aside are the
    // ones removed. With a folder id that covers only rows whose parentFolder equals it.
    QVariantList binds;
    if (!m_folderId.isEmpty())
        binds << m_folderId;
    QSqlQuery* query = DBMana::select_MT(
        QStringLiteral("SELECT id,filePath,noteID,lastReadPosInfo FROM hwcloudinfo") + where, binds,
        m_dbPath);
    while (query->next())
        m_kept.insert(query->value(0).toString(),
                      {query->value(1).toString(), query->value(2).toString(),
                       query->value(3).toString()});
    DBMana::releaseQuery(query);
    if (!DBMana::exec(QStringLiteral("DELETE FROM hwcloudinfo") + where, binds, m_dbPath))
        return false;
    // Only a rebuild without a folder limit asks for the local folder to be cleared; a
    // single-folder run leaves it alone.
    if (m_folderId.isEmpty())
        emit requestClearLocalHWCFolder();
    return true;
}

bool SynchCloudInfoToLocalDB::writeFilePage(const QJsonObject& page, bool first) {
    // Clearing waits until the first page has arrived, so a failed first request leaves the old
    // table as it was. It runs before the page's transaction opens and is not part of it.
    if (first && !clearForSync()) {
        emit stateChange(-1, 0);
        return false;
    }
    const QJsonArray files = page.value("files").toArray();
    const int n = files.size();
    int written = 0;
    PageTransaction transaction(m_dbPath);
    for (const QJsonValue& entry : files) {
        const QJsonObject file = entry.toObject();
        const QString id = file.value("id").toString();
        // Skips an id listed twice, or one that a single-folder run left in the table under
        // another parent. Inserting it again would violate the primary key and end the run.
        if (rowExists(id, m_dbPath))
            continue;
        // Counts inserted rows, not skipped ones: with four new files the values are 0, 25, 50 and
        // 75. n cannot be zero inside the loop.
        const int progress = qMin(100, 100 * written / n);
        const QString name = file.value("fileName").toString();
        const QString mime = file.value("mimeType").toString();
        // An id that was not in the table before gets an empty Kept, so its path, note id and
        // reading position start out blank.
        const Kept kept = m_kept.value(id);
        // The two literal empty strings are description and editedNoteByMeTime; applyNotes() fills
        // the second later.
        const bool ok = DBMana::exec(
            QStringLiteral("INSERT INTO hwcloudinfo VALUES(?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, '', ?);"),
            {id, name, file.value("parentFolder").toArray().first().toString(),
             QString::number(sizeOf(file)), file.value("editedByMeTime").toString(),
             file.value("sha256").toString(), mime, getCloudFileType(mime, name), kept.filePath,
             kept.noteId, kept.lastReadPosInfo},
            m_dbPath);
        if (!ok) {
            emit stateChange(-1, progress);
            return false;
        }
        emit stateChange(0, progress);
        ++written;
    }
    return true;
}

// Pairs a note with its document by file name: the part before the last dot is the document's id,
// so A1.xml updates row A1. A name without a dot is used whole, and a note without a matching row
// is ignored.
void SynchCloudInfoToLocalDB::applyNotes(const QJsonObject& page) {
    const QJsonArray notes = page.value("files").toArray();
    const int n = notes.size();
    for (int i = 0; i < n; ++i) {
        const QJsonObject note = notes.at(i).toObject();
        const QString name = note.value("fileName").toString();
        const int dot = name.lastIndexOf('.');
        const QString base = dot < 0 ? name : name.left(dot);
        if (rowExists(base, m_dbPath))
            DBMana::exec(QStringLiteral("UPDATE  hwcloudinfo set editedNoteByMeTime=? where id=?"),
                         {note.value("editedByMeTime").toString(), base}, m_dbPath);
        // Notes take up the last fifth of the progress: five of them report 80, 84, 88, 92 and 96,
        // and startSynch() then reports 100.
        emit stateChange(0, 80 + qMin(20, 20 * i / n));
    }
}
