// LocalSearchThread: the local full-text index "localData.db" (its tables, statements, status
// rules) and how a document's pages get into it, through the engine's text or through OCR.
#include "search/local/localsearchthread.h"

#include "foundation/files/fileoperations.h"

#include "docora.h"
#include "extract/textops.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/files/fileidentity.h"
#include "search/ocr/ocrimagefile.h"
#include "search/ocr/ocrprogram.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {
Q_LOGGING_CATEGORY(lcLocalIndex, "localSearch")

const QString kConnectionName = QStringLiteral("search_thread_connection");
const QString kComplete = QStringLiteral("complete");
const QString kIncomplete = QStringLiteral("incomplete");
// Capacity of the page buffer in UTF-16 units: 262,144 units, or 512 KB. The same number is passed
// to the engine as the limit for one page.
constexpr int kPageUnits = 0x40000;

// The engine's lines (CR LF after each but the last) as one text: a blank where two words meet,
// as the layout analysis joins lines; none beside Chinese text.
QString joinedLines(const QString& text) {
    const QString lineEnd = QStringLiteral("\r\n");
    QString joined;
    joined.reserve(text.size());
    int from = 0;
    // For "ab", CR LF, "cd" the break is found at 2: "ab" is copied, from moves to 4, and a blank
    // is added if blankAtLineJoin wants one between "ab" and "cd". Text without a break skips the
    // loop and is copied whole after it.
    for (int at = text.indexOf(lineEnd); at >= 0; at = text.indexOf(lineEnd, from)) {
        joined += text.midRef(from, at - from);
        from = at + lineEnd.size();
        // Both views are made anew in each round, because appending to joined may move its
        // storage. They must not be used after the blank has been added.
        const std::u16string_view before(reinterpret_cast<const char16_t*>(joined.utf16()),
                                         size_t(joined.size()));
        const std::u16string_view after(reinterpret_cast<const char16_t*>(text.utf16()) + from,
                                        size_t(text.size() - from));
        if (tessel_extract::blankAtLineJoin(before, after))
            joined += QLatin1Char(' ');
    }
    joined += text.midRef(from);
    return joined;
}
} // namespace

void LocalSearchThread::initDatabasePath() {
    const QString folder = QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Vosk/palimo");
    // SQLite creates a missing database file, but not the folder it belongs in.
    QDir().mkpath(folder);
    m_databasePath = folder + QStringLiteral("/localData.db");
    m_errorList.clear();
    m_resultCount = 0;
}

bool LocalSearchThread::openDatabase() {
    m_db = std::make_unique<SqliteHelp>();
    if (!m_db->openConnection(m_databasePath, kConnectionName))
        return false;
    // Runs at each opening, which IF NOT EXISTS makes harmless for existing tables. A failed
    // statement is only logged and the method still returns true, so false means the connection
    // itself failed. The foreign key declares no cascade, which is why deletePageTextData removes
    // the pages itself.
    for (const char* sql :
         {"CREATE TABLE IF NOT EXISTS local_files (id TEXT PRIMARY KEY, file_name TEXT NOT NULL, "
          "created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, status TEXT, scan_file INTEGER);",
          "CREATE TABLE IF NOT EXISTS local_pages (id INTEGER PRIMARY KEY AUTOINCREMENT, "
          "file_id TEXT, page_number INTEGER, content TEXT, "
          "FOREIGN KEY (\"file_id\") REFERENCES \"local_files\"(\"id\"));",
          "CREATE INDEX IF NOT EXISTS idx_file_id ON local_pages (file_id);",
          "CREATE INDEX IF NOT EXISTS idx_page_number ON local_pages (page_number);"}) {
        if (!m_db->exec(QString::fromLatin1(sql)))
            qCWarning(lcLocalIndex) << "Create local index failed:" << m_db->lastErrorText();
    }
    return true;
}

void LocalSearchThread::closeDatabase() {
    // The prepared statement uses the connection, so it has to go before the connection is
    // removed.
    m_pageInsert.reset();
    m_db.reset(); // removes the connection
}

bool LocalSearchThread::insertFileInfo(const QString& id, const QString& path) {
    // An entry begins as "incomplete", so an indexing run that breaks off never leaves a document
    // looking finished. The id is the primary key: inserting one that is still present fails, and
    // saveFileInfoToDB then gives up before it reads a page.
    return m_db && m_db->exec(QStringLiteral("INSERT INTO local_files (id, file_name, status , "
                                             "scan_file) VALUES (?, ? ,?, ?);"),
                              {id, path, kIncomplete, 0});
}

bool LocalSearchThread::insertPageTextData(const QString& id, const QString& content, int page) {
    // Prepared once per run: a document's pages go in one after another.
    if (!m_pageInsert && m_db && m_db->database().isOpen()) {
        m_pageInsert = std::make_unique<QSqlQuery>(m_db->database());
        // If preparing fails, the query is dropped: this page ends in the warning below, and the
        // next page tries to prepare it again.
        if (!m_pageInsert->prepare(QStringLiteral("INSERT INTO local_pages (file_id, page_number, "
                                                  "content) VALUES (:file_id, :page_number, "
                                                  ":content)")))
            m_pageInsert.reset();
    }
    bool ok = false;
    if (m_pageInsert) {
        m_pageInsert->bindValue(QStringLiteral(":file_id"), id);
        m_pageInsert->bindValue(QStringLiteral(":page_number"), page);
        m_pageInsert->bindValue(QStringLiteral(":content"), content);
        ok = m_pageInsert->exec();
    }
    if (!ok)
        qCWarning(lcLocalIndex) << "INSERT Page To local_pages Failed";
    return ok;
}

bool LocalSearchThread::updateFileStatus(const QString& id, const QString& status, int scanned) {
    return m_db && m_db->exec(QStringLiteral(
                                  "UPDATE local_files SET status = ?,scan_file = ? WHERE id = ?;"),
                              {status, scanned, id});
}

void LocalSearchThread::deletePageTextData(const QString& id) {
    // Pages go first, since they refer to the file's row. The second statement is tried even when
    // the first one fails.
    if (!m_db || !m_db->exec(QStringLiteral("DELETE FROM local_pages WHERE file_id = ?;"), {id}))
        qCWarning(lcLocalIndex) << "DELETE Pages At local_pages Failed";
    if (!m_db || !m_db->exec(QStringLiteral("DELETE FROM local_files WHERE id = ?;"), {id}))
        qCWarning(lcLocalIndex) << "DELETE Pages At local_files Failed";
}

void LocalSearchThread::readEntry(const QString& id) {
    // Set before the query, so a missing database, a failed query and an unknown id all read as
    // NoEntry. A status text other than the two known ones also stays NoEntry, though its scan
    // flag is still loaded.
    m_status = NoEntry;
    m_scanned = 0;
    if (!m_db)
        return;
    std::unique_ptr<QSqlQuery> query(m_db->getQuery(
        QStringLiteral("SELECT status,scan_file FROM local_files WHERE id = ?;"), {id}));
    if (!query || !query->next())
        return;
    const QString status = query->value(0).toString();
    if (status == kComplete)
        m_status = Complete;
    else if (status == kIncomplete)
        m_status = Incomplete;
    m_scanned = query->value(1).toInt();
}

QString LocalSearchThread::getPageText(void* document, int page) {
    // Allocated for the first page and then reused, since a fresh half megabyte for each page
    // would be wasteful.
    if (m_pageBuffer.size() != size_t(kPageUnits))
        m_pageBuffer.assign(kPageUnits, 0);
    // The returned count, not a terminating zero, sets the length of the text. Zero or a negative
    // count gives an empty string, which textPass counts as an empty page.
    const int units = docora_17(document, page, m_pageBuffer.data(), kPageUnits);
    if (units <= 0)
        return QString();
    return joinedLines(QString::fromUtf16(m_pageBuffer.data(), units));
}

// The return value tells whether the page is settled, not whether it has text. True with an empty
// text means there was nothing to read; false means the attempt failed and the entry must stay
// "incomplete".
bool LocalSearchThread::ocrPageText(void* document, int page, QString* text) {
    text->clear();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                           QStringLiteral("/ocrFile");
    int width = 0, height = 0, stride = 0;
    unsigned char* pixels = docora_360(document, page, 40.0f, 300, 200, &width, &height, &stride);
    if (!pixels)
        return true; // a page the engine cannot draw has nothing to read, now or later
    // Named from the clock and the page, made unique so two runs in one second never share it.
    const QString imagePath = createOcrImageFile(
        folder,
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-")) +
            QString::number(page) + QLatin1Char('-'),
        QStringLiteral(".png"));
    bool saved = false;
    if (!imagePath.isEmpty() && stride > 0) {
        // QImage borrows the pixels without copying them, so the picture must be saved before they
        // are passed to docora_365. The stride is given because a row may be longer than width
        // times three bytes.
        const QImage image(pixels, width, height, stride, QImage::Format_RGB888);
        saved = savePictureWhole(image, imagePath, "PNG");
    }
    docora_365(0, pixels);
    if (!saved) {
        if (!imagePath.isEmpty())
            QFile::remove(imagePath);
        return false;
    }
    OcrLimits limits;
    limits.cpuMs = m_ocrTimeLimitMs;
    // The callback gives the run access to m_stop, so a stopped search need not sit out the time
    // limit.
    const OcrProgramRun run = runOcrProgram(ocrProgramPath(), {imagePath, QStringLiteral("1")},
                                            limits, [this] { return m_stop.load(); });
    // Removed before the result is checked, so a failed run leaves no picture behind either.
    QFile::remove(imagePath);
    if (!run.ok())
        return false;
    *text = run.output;
    return true;
}

// Returns the first page not dealt with. For 10 pages that is 11 after a full pass and 4 when the
// stop is seen before page 4 is read. Empty pages get no row and are only counted in emptyPages.
int LocalSearchThread::textPass(void* document, const QString& path, const QString& id,
                                int pageCount, int* emptyPages) {
    // One transaction for the document's pages, committed also when the pass is stopped.
    QSqlDatabase db = m_db ? m_db->database() : QSqlDatabase();
    // Without a transaction SQLite would commit after each insert, which is slow for long
    // documents. If none can be begun, the inserts still work one by one and the commit below is
    // skipped.
    const bool inTransaction = db.isOpen() && db.transaction();
    int page = 1;
    for (; page <= pageCount && !m_stop && !m_scanned; ++page) {
        emit LocalIndexingPageSignal(page, pageCount);
        // Asked again because a slot run by the signal may have set the flag meanwhile.
        if (m_stop)
            break;
        const QString text = getPageText(document, page);
        if (text.isEmpty()) {
            ++*emptyPages;
            continue;
        }
        if (!insertPageTextData(id, text, page))
            qCWarning(lcLocalIndex).noquote()
                << "WARNING : " + path + " Page:: " + QString::number(page) + " Insert Failed";
    }
    if (inTransaction && !db.commit())
        qCWarning(lcLocalIndex) << "Commit of page texts failed:" << path;
    return page;
}

void LocalSearchThread::saveFileInfoToDB(void* document, const QString& path, const QString& id) {
    if (!insertFileInfo(id, path))
        return;
    const int pageCount = docora_9(document);
    int emptyPages = 0;
    const int next = textPass(document, path, id, pageCount, &emptyPages);
    // A pass ended by the stop flag leaves the entry "incomplete", so it is rebuilt next time,
    // also when only the last page was missing.
    if (m_stop && next <= pageCount)
        return;
    // No page gave text, so the document is taken for a scan. This holds for a document of zero
    // pages too; it ends as "incomplete", because emptyTexts then equals pageCount.
    if (emptyPages == pageCount)
        m_scanned = 1;
    if (next < pageCount)
        return; // ended at once by a scanned flag from the old entry
    // One page with text is enough to get here: with 3 empty pages out of 10 the entry is
    // complete, and those 3 are not sent to OCR.
    if (!m_scanned) {
        updateFileStatus(id, kComplete, 0);
        return;
    }
    // Without the scan option the document is noted as scanned, but it stays "incomplete" because
    // none of its pages has been read.
    if (!(m_options.scope & LocalSearchOptions::ScanDocuments)) {
        updateFileStatus(id, kIncomplete, 1);
        return;
    }
    // A page the OCR program failed on (no start, a crash, an error, a time-out, a stop) gets no
    // row and leaves the entry "incomplete": the next pass rebuilds it instead of keeping the
    // page as read and empty for ever. The other pages are stored, so this search finds them.
    int emptyTexts = 0;
    int failedPages = 0;
    int page = 1;
    for (; page <= pageCount && !m_stop; ++page) {
        emit LocalIndexingPageSignal(page, pageCount);
        if (m_stop)
            break;
        QString text;
        if (!ocrPageText(document, page, &text)) {
            ++failedPages;
            continue;
        }
        if (text.isEmpty())
            ++emptyTexts;
        // Unlike in textPass, a page read as empty gets a row as well. The transaction is over by
        // now, so each page is stored at once and those read before a stop are kept.
        insertPageTextData(id, text, page);
    }
    // For 5 pages, four texts and one empty page make a complete entry. One failed page, five
    // empty ones or a stop before page 5 leave it "incomplete".
    const bool complete = page > pageCount && failedPages == 0 && emptyTexts != pageCount;
    updateFileStatus(id, complete ? kComplete : kIncomplete, 1);
}

QVector<QPair<int, QString>> LocalSearchThread::searchSelectTextInFile(const QString& id,
                                                                       const QString& keyword) {
    QVector<QPair<int, QString>> pages;
    // The pattern keeps its "%" and the keyword's own wildcards: the page query only preselects.
    const QString pattern = QLatin1Char('%') + keyword + QLatin1Char('%');
    // SQLite's LIKE ignores the case of ASCII letters by default, so rows that differ in case can
    // come back even with MatchCase. The exact rule is the one caseRule gives to occurrences.
    const QString sql =
        (m_options.match & LocalSearchOptions::MatchCase)
            ? QStringLiteral("SELECT page_number, content FROM local_pages WHERE file_id = ? AND "
                             "content LIKE ?;")
            : QStringLiteral("SELECT page_number, content FROM local_pages WHERE file_id = ? AND "
                             "content LIKE ? COLLATE NOCASE;");
    std::unique_ptr<QSqlQuery> query(m_db ? m_db->getQuery(sql, {id, pattern}) : nullptr);
    // A failed query returns the same empty list as a search without hits; only the log tells them
    // apart.
    if (!query) {
        qCWarning(lcLocalIndex).noquote() << "Search \"" + keyword + "\" From DB Failed!";
        return pages;
    }
    while (query->next())
        pages.append({query->value(0).toInt(), query->value(1).toString()});
    return pages;
}

void LocalSearchThread::ClearInvalidDatabaseData() {
    if (!m_db)
        return;
    QVector<QString> vanished;
    {
        // The ids are collected first and the query is destroyed at the end of this block, so no
        // read is open on the table when rows are deleted and VACUUM runs, which fails while
        // another statement is active.
        std::unique_ptr<QSqlQuery> query(
            m_db->getQuery(QStringLiteral("SELECT id,file_name FROM local_files;")));
        while (query && query->next())
            if (!QFileInfo::exists(query->value(1).toString()))
                vanished << query->value(0).toString();
    }
    // A path that cannot be reached at the moment, such as one on a detached drive, counts as
    // vanished too and loses its entry.
    for (const QString& id : vanished)
        deletePageTextData(id);
    // Deleting rows only marks their space as free inside the file; VACUUM rewrites the file
    // without it.
    if (!m_db->exec(QStringLiteral("VACUUM;")))
        qCWarning(lcLocalIndex) << "Failed to execute VACUUM:" << m_db->lastErrorText();
}
