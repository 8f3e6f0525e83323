// LocalSearchThread: one run of the start page's local search.
//
// It walks the chosen folders (document files by name, then sub-folders depth first; symbolic
// links to folders are not followed, so a link cycle cannot recurse for ever) and matches the
// keyword against each document's file name, outline, annotations and page text. Page text is
// not read from the documents at every search: it is kept in the local full-text index
// "localData.db" (<Documents>/Vosk/palimo/), filled the first time a document's content is met,
// through the engine's text or, for picture-only documents with "COND_SCAN", through the OCR
// helper program. Its own connection "search_thread_connection" serves only this thread.
//
// Threads. Created without a parent on the GUI thread, configured, then started; everything
// else runs on the thread. The GUI thread may call stop() at any time; the walk looks at it
// between documents and folders, before each page it indexes and while the OCR program reads a
// page (the program is then killed). LocalSearchingFileSignal and
// LocalSearchResultSignal are meant for blocking queued connections; the finish signal is sent
// once, also after a stop, and the cleanup of vanished files may still run after it.
#pragma once

#include "search/local/localsearchtypes.h"

#include <QPair>
#include <QSqlDatabase>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <memory>

class QSqlQuery;
class SqliteHelp;
struct DocoraCatalogNode;

class LocalSearchThread : public QThread {
    Q_OBJECT
public:
    LocalSearchThread();
    ~LocalSearchThread() override;

    void setFolders(const QStringList& folders) { m_folders = folders; }
    void setKeyword(const QString& keyword) { m_keyword = keyword; }
    void setOptions(const LocalSearchOptions& options) { m_options = options; }
    // False: the entries of vanished files are removed at the end of the run.
    void setCleanupDone(bool done) { m_cleanupDone = done; }
    // How much processor time the OCR helper may use for one page (20 000 ms unless set); see
    // OcrLimits for the wall-clock ceiling above it.
    void setOcrTimeLimit(int ms) { m_ocrTimeLimitMs = ms; }
    void stop() { m_stop = true; }
    bool isStopped() const { return m_stop; }
    QString databasePath() const { return m_databasePath; }

    // ---- matching (any thread; they read only the options) ----
    // The text with U+3000 and U+FF01..U+FF5E folded to their half-width forms unless
    // "COND_FULLAndHALF" is on; the length never changes.
    QString foldWidth(const QString& text) const;
    bool matchText(const QString& text, const QString& keyword) const;
    // Up to width characters before position, the keyword's length at it in "<H>" "</H>", up
    // to width characters after; empty for position -1.
    static QString makeSnippet(const QString& text, const QString& keyword, int position,
                               int width);
    // Every occurrence in page order: (1-based ordinal, snippet of width characters).
    QVector<QPair<int, QString>> findAllInPage(const QString& content, const QString& keyword,
                                               int width = 10) const;
    // The text with every occurrence wrapped in "<H>" and "</H>".
    QString markMatches(const QString& text, const QString& keyword) const;

    // ---- the index (this thread only, between openDatabase and closeDatabase) ----
    bool openDatabase();
    void closeDatabase();
    bool insertFileInfo(const QString& id, const QString& path);
    bool insertPageTextData(const QString& id, const QString& content, int page);
    bool updateFileStatus(const QString& id, const QString& status, int scanned);
    void deletePageTextData(const QString& id);
    // Indexes one open document that has no entry.
    void saveFileInfoToDB(void* document, const QString& path, const QString& id);
    // The stored pages that may hold the keyword, as (page number, content).
    QVector<QPair<int, QString>> searchSelectTextInFile(const QString& id, const QString& keyword);
    // Removes the entries whose file no longer exists, then gives the space back.
    void ClearInvalidDatabaseData();

signals:
    void LocalSearchingFileSignal(QString fileName);
    void LocalSearchResultSignal(LocalSearchResult result);
    void LocalSearchFinishSignal(QStringList errorList, int LocalSearchResultCount);
    // Indexing progress of the current document: the page about to be read (text or OCR pass).
    void LocalIndexingPageSignal(int page, int pageCount);

protected:
    void run() override;

private:
    enum EntryStatus { NoEntry = 0, Complete = 1, Incomplete = 2 };

    void initDatabasePath();
    void searchFolder(const QString& folder);
    void searchDocument(const QString& path);
    void searchTitle(const QString& path);
    void searchCatalog(void* document);
    void searchNotes(const QString& path);
    void search_content(void* document, const QString& path);
    void addHit(int type, const QString& text, int page, int position, int fromScan = 0);
    // Every start position of the keyword in the text, after folding and with the case rule.
    QVector<int> occurrences(const QString& text, const QString& keyword) const;
    void readEntry(const QString& id);

    QString getPageText(void* document, int page);
    // The OCR program's reading of the page in *text; false when the page could not be read
    // now (its picture not written, the program failed or the run was stopped).
    bool ocrPageText(void* document, int page, QString* text);
    // The text pass; the first page it did not process (pageCount + 1 after a full pass).
    int textPass(void* document, const QString& path, const QString& id, int pageCount,
                 int* emptyPages);

    QString m_databasePath;
    std::unique_ptr<SqliteHelp> m_db;
    std::unique_ptr<QSqlQuery> m_pageInsert;
    QStringList m_errorList;
    std::atomic<bool> m_stop{false};
    int m_resultCount = 0;
    QStringList m_folders;
    QString m_keyword;
    LocalSearchOptions m_options;
    int m_status = NoEntry;
    int m_scanned = 0;
    bool m_cleanupDone = false;
    int m_ocrTimeLimitMs = 20000;
    LocalSearchResult m_current; // the document being searched
    std::vector<char16_t> m_pageBuffer;
};
